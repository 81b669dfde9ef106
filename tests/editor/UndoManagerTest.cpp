// Undo and redo: grouping by event id, the dirty count across the clean point, the saved point,
// the disabled
// manager, records pushed while undoing, failures inside an action, and what undoing a deletion
// or a replacement gives back to a field (text with mixed line endings, line attributes, caret).
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using edtest::TestField;
using edtest::tableMatchesText;

namespace {

// An action that logs its calls.
struct LoggedAction : UndoableAction {
    LoggedAction(QStringList &log, QString name, qint64 id) : log(log), name(std::move(name)), id(id) {}
    qint64 EventID() const override { return id; }
    void setEventID(qint64 v) override { id = v; }
    void Undo() override
    {
        log << "undo " + name;
        if (onUndo)
            onUndo();
    }
    void Redo() override { log << "redo " + name; }
    QStringList &log;
    QString name;
    qint64 id;
    std::function<void()> onUndo;
};

struct Manager {
    UndoManager undo;
    QStringList log;
    int menuUpdates = 0;
    Manager()
    {
        undo.menusChanged = [this] { ++menuUpdates; };
    }
    std::shared_ptr<LoggedAction> push(const QString &name, qint64 id)
    {
        auto a = std::make_shared<LoggedAction>(log, name, id);
        undo.Push(a);
        return a;
    }
};

} // namespace

TEST(UndoManager, UndoesAndRedoesGroupsOfOneEventId)
{
    Manager m;
    m.push("a", 5);
    m.push("b", 7);
    m.push("c", 7);
    m.push("d", 7);
    m.undo.Undo();
    EXPECT_EQ(m.log, (QStringList{"undo d", "undo c", "undo b"})); // stops at the id-5 action
    m.undo.Redo();
    EXPECT_EQ(m.log.mid(3), (QStringList{"redo b", "redo c", "redo d"}));

    m.log.clear();
    m.push("e", 0);
    m.push("f", 0);
    m.undo.Undo(); // id 0 never groups
    EXPECT_EQ(m.log, QStringList{"undo f"});
    const int updates = m.menuUpdates;
    m.undo.Undo(99); // an id that is not the newest changes nothing but the menus
    EXPECT_EQ(m.log, QStringList{"undo f"});
    EXPECT_EQ(m.menuUpdates, updates + 1);

    ASSERT_TRUE(m.undo.CanRedo());
    m.push("g", 0); // a push empties the redo history
    EXPECT_FALSE(m.undo.CanRedo());
}

TEST(UndoManager, CountsChangesAcrossTheCleanPoint)
{
    Manager m;
    m.push("a", 0);
    m.undo.ResetDirtyFlag();
    EXPECT_FALSE(m.undo.IsDirty());
    m.push("b", 0);
    EXPECT_TRUE(m.undo.IsDirty());
    m.undo.Undo(); // b
    EXPECT_FALSE(m.undo.IsDirty());
    m.undo.Undo(); // a: one step before the clean point
    EXPECT_TRUE(m.undo.IsDirty());
    EXPECT_EQ(m.undo.dirtyCount(), -1);
    m.undo.Redo();
    EXPECT_FALSE(m.undo.IsDirty());
    m.undo.Reset();
    EXPECT_FALSE(m.undo.CanUndo() || m.undo.CanRedo() || m.undo.IsDirty());
}

// The saved point is a second clean point of its own: Undo back to it and only to it reaches it,
// a Redo leaves it, and it is gone with the redo history that held it or with a reset.
TEST(UndoManager, KeepsTheSavedPointApartFromTheCleanPoint)
{
    struct Case {
        const char *name;
        const char *steps; // p push, P push of a two-action group, u undo, r redo, c clean point, s saved point, x reset
        bool atSaved;
        bool dirty;
    };
    const Case cases[] = {
        {"none marked", "p", false, true},
        {"marked", "s", true, false},
        {"an edit away", "sp", false, true},
        {"undone back", "spu", true, false},
        {"redone away", "spur", false, true},
        {"a group undone back", "sPu", true, false},
        {"two edits, one undone", "sppu", false, true},
        {"undone past it (to the clean point)", "psu", false, false},
        {"undone past it and redone back", "psur", true, true},
        {"a new edit after undoing past it loses it", "psupu", false, false},
        {"a new edit after it keeps it", "sppuup", false, true},
        {"... and its undo comes back to it", "sppuupu", true, false},
        {"the clean point moves alone", "spcu", true, true},
        {"a reset forgets it", "spux", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Manager m;
        qint64 group = 100;
        for (const char *step = c.steps; *step; ++step) {
            switch (*step) {
            case 'p': m.push(QStringLiteral("a"), 0); break;
            case 'P':
                ++group;
                m.push(QStringLiteral("g1"), group);
                m.push(QStringLiteral("g2"), group);
                break;
            case 'u': m.undo.Undo(); break;
            case 'r': m.undo.Redo(); break;
            case 'c': m.undo.ResetDirtyFlag(); break;
            case 's': m.undo.MarkSavedPoint(); break;
            case 'x': m.undo.Reset(); break;
            }
        }
        EXPECT_EQ(m.undo.IsAtSavedPoint(), c.atSaved);
        EXPECT_EQ(m.undo.IsDirty(), c.dirty);
    }
}

TEST(UndoManager, DisabledRecordsNothingAndKeepsItsStacks)
{
    Manager m;
    m.push("a", 0);
    m.undo.setEnabled(false);
    m.push("b", 0);
    EXPECT_FALSE(m.undo.CanUndo());
    m.undo.Undo();
    EXPECT_TRUE(m.log.isEmpty());
    m.undo.setEnabled(true);
    EXPECT_EQ(m.undo.undoStack().size(), 1);
    m.undo.Push(nullptr);
    EXPECT_EQ(m.undo.undoStack().size(), 1);
}

TEST(UndoManager, IgnoresPushesWhileUndoingAndSurvivesAFailingAction)
{
    Manager m;
    auto a = m.push("a", 3);
    auto b = m.push("b", 3);
    b->onUndo = [&] {
        EXPECT_TRUE(m.undo.IsUndoing());
        m.push("pushed while undoing", 0);
    };
    m.undo.Undo();
    EXPECT_EQ(m.log, (QStringList{"undo b", "undo a"}));
    EXPECT_EQ(m.undo.redoStack().size(), 2);
    EXPECT_TRUE(m.undo.undoStack().isEmpty());

    m.undo.Redo();
    a->onUndo = [] { throw std::runtime_error("broken"); };
    EXPECT_THROW(m.undo.Undo(), std::runtime_error); // b undone, then a fails
    EXPECT_FALSE(m.undo.IsUndoing());
    EXPECT_EQ(m.undo.redoStack().size(), 2); // a moved before it failed
    EXPECT_EQ(m.undo.dirtyCount(), 0);
}

TEST(UndoManager, RestoresTextWithMixedLineEndingsExactly)
{
    // The field's text uses CR LF first, so its table's line ending is CR LF; the removed and
    // replaced pieces hold lone CRs and LFs that must come back as they were.
    const QString original = "one\r\ntwo\rthree\nfour\r\n";
    auto field = TestField::make(original);
    ASSERT_EQ(field->lines.lineEnding(), "\r\n");
    field->remove(3, 12);              // "\r\ntwo\rthree\n"
    field->replace(3, 2, "X\r\nY\n");   // over "\nf"
    field->replace(0, 0, "\n");
    const QString edited = field->text();
    while (field->undo.CanUndo())
        field->undo.Undo();
    EXPECT_EQ(field->text(), original);
    EXPECT_TRUE(tableMatchesText(field->lines, field->buffer));
    while (field->undo.CanRedo())
        field->undo.Redo();
    EXPECT_EQ(field->text(), edited);
    EXPECT_TRUE(tableMatchesText(field->lines, field->buffer));
}

TEST(UndoManager, UndoingADeletionGivesBackAttributesAndCaret)
{
    auto field = TestField::make("aa\nbb\ncc");
    const TextLineAttributesPtr second = field->lines.getLine(1)->getAttributes();
    field->caret = 7;
    field->remove(2, 4); // "\nbb\n": lines 0 to 2 join
    EXPECT_EQ(field->text(), "aacc");
    field->caret = 1;
    field->undo.Undo();
    EXPECT_EQ(field->text(), "aa\nbb\ncc");
    EXPECT_EQ(field->lines.getLine(1)->getAttributes(), second);
    EXPECT_EQ(field->caret, 7);

    // A caret recorded beyond the text comes back limited to it.
    field->caret = 50;
    field->replace(0, 8, "z");
    field->undo.Undo();
    EXPECT_EQ(field->caret, 8);

    // A field that is gone: the actions still move, but nothing else happens.
    std::weak_ptr<TestField> gone;
    UndoManager orphan;
    orphan.menusChanged = nullptr;
    {
        auto temporary = TestField::make("abc");
        gone = temporary;
        orphan.Push(std::make_shared<UndoableDelete>(temporary, 0, 1, "x", QList<TextLineAttributesPtr>{}, 0, 0));
    }
    ASSERT_TRUE(gone.expired());
    orphan.Undo();
    EXPECT_TRUE(orphan.CanRedo());
}
