// The snippet clip list over a real snippet library: the store's order with unnamed snippets
// last, duplicating and deleting (as the snippets table shows it), the context menu without a
// Mark submenu, the export and the drags out.
#include "ClipListsFixture.h"

#include "app/MainMenuBar.h"
#include "mainwindow/QBDragItem.h"
#include "strings/LocStrings.h"
#include "toolkit/DragItem.h"
#include "toolkit/MenuItem.h"
#include "ui/QBClipListCell.h"

#include <QFileInfo>
#include <QUrl>

using namespace cltest;

namespace {

// One record of the snippets table, reduced to the columns that the tests compare. The defaulted
// equality covers all four members, so an expected list must match in id, folder, name and class
// at once.
struct SnippetRow {
    qint64 id;
    qint64 folder;
    QString name;
    QString cls;
    bool operator==(const SnippetRow &) const = default;
    // GoogleTest finds this by argument-dependent lookup and uses it to print a row when a
    // comparison fails; the quotes make an empty name visible.
    friend void PrintTo(const SnippetRow &r, std::ostream *os)
    {
        *os << r.id << " " << r.folder << " '" << r.name.toStdString() << "' " << r.cls.toStdString();
    }
};

// Reads the stored rows through a connection of its own, so a test checks what reached the
// database and not what the list shows. Ordering by id gives the order of saving, whatever the
// names.
QList<SnippetRow> snippetsTable()
{
    toolkit::Database db;
    db.open(QDir::homePath() + QStringLiteral("/.local/share/Orvenna/Quillbox 6/snippetsDB"));
    toolkit::Statement query = db.prepare(QStringLiteral("SELECT _K1_ID, _K2_FOLDERID, name, class FROM snippets ORDER BY _K1_ID"));
    QList<SnippetRow> rows;
    while (query.next())
        rows.append({query.integer(0), query.integer(1), query.text(2), query.text(3)});
    return rows;
}

// Saves a new snippet and returns it with the id the store gave it. Ids count up from 1 in the
// order of the calls, and the tests below rely on that when they name a record by number.
QBSnippetsClipPtr keepSnippet(qint64 folder, const QString &name, const QString &xml)
{
    auto clip = std::make_shared<QBSnippetsClip>();
    clip->setClipBoardAsClipBoardString(xml);
    clip->folderid = folder;
    clip->SnippetsName = name;
    // Derived from the name, so that a cell's text can be traced back to its snippet.
    clip->comment = QStringLiteral("kept for ") + name;
    clip->id = QBSnippets::save(clip, false);
    return clip;
}

QStringList titles(const UIListbox &list)
{
    QStringList out;
    for (int r = 0; r < list.ListCount(); ++r)
        out << list.getListBoxSource(r)->title;
    return out;
}

} // namespace

class SnippetsClipList : public ClipListsFixture {};

TEST_F(SnippetsClipList, ListsTheFolderByNameWithUnnamedSnippetsLast)
{
    // The snippets are saved in an order other than the expected one, and one goes to folder 0, so
    // neither the order of saving nor a missing folder filter could pass.
    const qint64 folder = QBSnippets::addFolder(QStringLiteral("Invoicing"));
    keepSnippet(folder, QString(), mwtest::fieldXml(QStringLiteral("a")));
    keepSnippet(folder, QStringLiteral("Totals"), scriptXml(QStringLiteral("t")));
    keepSnippet(folder, QStringLiteral("Amount"), mwtest::fieldXml(QStringLiteral("b")));
    keepSnippet(0, QStringLiteral("Elsewhere"), mwtest::fieldXml(QStringLiteral("c")));
    QBSnippetsClipListBox &list = showSnippets(folder);
    EXPECT_EQ(titles(list), (QStringList{"Amount", "Totals", ""}));
    const auto cell = std::dynamic_pointer_cast<QBClipListCell>(list.cellAt(0, 0));
    ASSERT_NE(cell, nullptr);
    cell->ensureTexts();
    EXPECT_TRUE(cell->info.startsWith(QStringLiteral("kept for Amount\n")));
    EXPECT_FALSE(cell->showUnread);
    // The key is the record id: Amount was saved third, so row 0 answers "3".
    EXPECT_EQ(list.getStateKey(list.getListBoxSource(0)), QStringLiteral("3"));

    // A model with nothing but a class code, enough for the static type and icon lookups.
    const auto row = [](const char *code) {
        auto model = std::make_shared<UIListBoxSource>(QStringLiteral("x"), 2);
        model->extendedInfo = std::make_shared<toolkit::Dictionary>(toolkit::Dictionary{{"class", code}});
        return model;
    };
    // The code is matched whatever its case.
    EXPECT_EQ(QBSnippetsClipListBox::getType(row("xmss")), QStringLiteral("Script steps"));
    EXPECT_EQ(QBSnippetsClipListBox::getType(row("XML2")), QBSnippetsClipListBox::getType(row("XMLO")));
    EXPECT_EQ(QBSnippetsClipListBox::getType(row("XMME")), QString());
    EXPECT_EQ(QBSnippetsClipListBox::getIcon(row("XMMS"))->Width(), 1) << "menus have no icon in this list";
}

TEST_F(SnippetsClipList, DuplicateAddsACopyInTheFolderAndDeleteRemovesTheRows)
{
    const qint64 folder = QBSnippets::addFolder(QStringLiteral("Invoicing"));
    keepSnippet(folder, QStringLiteral("Amount"), mwtest::fieldXml(QStringLiteral("Amount")));
    keepSnippet(folder, QStringLiteral("Totals"), scriptXml(QStringLiteral("t")));
    QBSnippetsClipListBox &list = showSnippets(folder);

    selectRows(list, {0});
    list.duplicateClip(list.GetSelectedSource(), {});
    // The copy takes the next id, 3, and keeps folder, name and class; the original stays as
    // record 1.
    EXPECT_EQ(snippetsTable(), (QList<SnippetRow>{{1, folder, "Amount", "XMFD"}, {2, folder, "Totals", "XMSS"},
                                                  {3, folder, "Amount", "XMFD"}}));
    EXPECT_EQ(titles(list), (QStringList{"Amount", "Amount", "Totals"}));
    EXPECT_EQ(QBSnippets::getClipAsSnippetsClip(3)->clipBoardAsClipBoardString(),
              QBSnippets::getClipAsSnippetsClip(1)->clipBoardAsClipBoardString());

    // Rows 0 and 2 are the copy (id 3) and Totals (id 2). Record 1 is left, which shows that the
    // copy was listed above its original of the same name.
    selectRows(list, {0, 2});
    list.deleteClip(list.GetSelectedSource(), {});
    EXPECT_EQ(snippetsTable(), (QList<SnippetRow>{{1, folder, "Amount", "XMFD"}}));
    EXPECT_EQ(titles(list), QStringList{"Amount"});

    // The File menu's Delete: exactly one row, no question.
    selectRows(list, {0});
    EXPECT_TRUE(list._FileDelete_Action());
    EXPECT_TRUE(snippetsTable().isEmpty());
    EXPECT_TRUE(boxes->box->shown.isEmpty());
}

TEST_F(SnippetsClipList, TheContextMenuHasNoMarkSubmenu)
{
    const qint64 folder = QBSnippets::addFolder(QStringLiteral("F"));
    keepSnippet(folder, QStringLiteral("A"), mwtest::fieldXml(QStringLiteral("A")));
    keepSnippet(folder, QStringLiteral("B"), mwtest::fieldXml(QStringLiteral("B")));
    QBSnippetsClipListBox &list = showSnippets(folder);
    selectRows(list, {0, 1});
    toolkit::MenuItem menu;
    ASSERT_TRUE(list.createContextualMenu(0, menu));
    // With two rows selected, the entries that need a single clip are disabled, while Delete and
    // Export stay available.
    EXPECT_EQ(menuLines(menu), (QStringList{"Open:disabled", "-", "&Set FileMaker Clipboard:disabled", "-", "Duplicate:disabled",
                                  "&Delete", "Export", "-", "Refresh"}));
}

TEST_F(SnippetsClipList, ExportNamesFilesByClassAndDragsCarryTheSnippet)
{
    const qint64 folder = QBSnippets::addFolder(QStringLiteral("F"));
    keepSnippet(folder, QStringLiteral("A"), scriptXml(QStringLiteral("a")));
    keepSnippet(folder, QStringLiteral("B"), scriptXml(QStringLiteral("b")));
    keepSnippet(folder, QStringLiteral("C"), mwtest::fieldXml(QStringLiteral("C")));
    QBSnippetsClipListBox &list = showSnippets(folder);
    const QString target = home->file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(target));
    // Answers the folder dialog that the export opens.
    dialogs->dialogs->scriptedFolders << toolkit::FolderItem(target);
    list.exportClip(list.sourceArray, {});
    // The file name ignores the snippet's name and takes its class in lower case as extension. A
    // and B both want "New Clip.xmss", so the second gets " 2"; C has another extension and needs
    // no number. The numbered file sorts first because a space comes before a dot.
    EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name),
              (QStringList{"New Clip 2.xmss", "New Clip.xmfd", "New Clip.xmss"}));

    selectRows(list, {2});
    toolkit::DragItem drag;
    ASSERT_TRUE(list.createDrag(2, drag));
    // The drag carries a file URL as bytes. Only the start and end of the name are checked, which
    // leaves room for a number between them; the extension is in capitals here, unlike the
    // export's.
    const QString dragged = QFileInfo(QUrl(QString::fromUtf8(drag.RawData(QStringLiteral("furl")))).toLocalFile()).fileName();
    EXPECT_TRUE(dragged.startsWith(QStringLiteral("New Clip")) && dragged.endsWith(QStringLiteral(".XMFD")))
        << dragged.toStdString();
    EXPECT_EQ(drag.PrivateRawData(QStringLiteral("qbsn")), QByteArray("True"));
    EXPECT_EQ(QBDragItem::dragitems.size(), 1);

    // Deleted meanwhile: no drag, no file.
    QBSnippets::Delete(QBSnippets::getClipAsSnippetsClip(3));
    // The record was deleted in the store directly, not through the list, and the same row 2 is
    // dragged again: createDrag has to refuse by its return value.
    toolkit::DragItem gone;
    EXPECT_FALSE(list.createDrag(2, gone));
}
