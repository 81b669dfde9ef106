// The folder operations of the source browser on a real clips folder and a real snippet library:
// new folders and their names, renaming in place (also the names refused), the Trash,
// duplicates, aliases, the context menus and the buttons.
#include "SourceBrowserFixture.h"

#include "browser/QBFolderMenuItem.h"
#include "browser/QBSnippetsFolderMenu.h"
#include "platform/NativeButton.h"
#include "toolkit/DragItem.h"
#include "toolkit/MenuItem.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

using namespace browsertest;

namespace {

// Drives the source browser through its rows, folder commands, typed names and menus, then
// compares the list with the real clips folder or the snippet store. Rows are found by title
// through rowOf, which gives -1 for a title not in the list, and are looked up again after changes
// because row numbers do not last. A command that makes a folder leaves its name open for editing,
// so a test ends that edit with finishEdit before giving the next command. Disk folders go through
// the fis methods and snippet folders through the sni ones, with different rules for questions,
// menus and nesting.
class FolderOperations : public SourceBrowserFixture {
protected:
    // Ends the edit under way with the text typed (null: the title left as it is).
    void finishEdit(const QString &typed = {})
    {
        // A failed ASSERT returns from this helper only, so the calling test carries on after it.
        QLineEdit *editor = list().ActiveCell();
        ASSERT_NE(editor, nullptr);
        if (!typed.isNull()) {
            // Selecting everything makes the typed text replace the suggested title instead of
            // being added to it.
            editor->selectAll();
            QTest::keyClicks(editor, typed);
        }
        pressKey(editor, Qt::Key_Return);
        ASSERT_FALSE(list().isEdit());
    }
    QStringList onDisk(const QString &folder = {}) const
    {
        // A link to a folder counts as a folder here, which is why "Linked" is in the expected
        // lists. Sorting by name lets a test compare the whole list at once.
        return QDir(folder.isEmpty() ? clips : folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
    // (text, enabled) of the items of the row's context menu; "-" for a separator.
    QStringList menuOf(const QString &title)
    {
        toolkit::MenuItem base;
        // An empty result stands for a row without a context menu, as the history rows expect.
        if (!list().createContextualMenu(rowOf(title), base))
            return {};
        QStringList out;
        // The items are read only after prepareItems has run, so the enabled state noted is the
        // one the menu is shown with.
        base.prepareItems();
        for (toolkit::MenuItem *item : base.children())
            out.append(item->isSeparator() ? QStringLiteral("-") : item->text() + (item->enabled() ? "" : " (off)"));
        return out;
    }
};

} // namespace

TEST_F(FolderOperations, NewFoldersAreUntitledFolderThenNumberedAndOpenForTheirName)
{
    window();
    select(QStringLiteral("BROWSER"));
    EXPECT_TRUE(pane().addNSButton()->isEnabled());
    pane()._fileNewFolder_Action();
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/Untitled Folder")).isDir());
    ASSERT_TRUE(list().isEdit());
    EXPECT_EQ(list().ActiveCell()->text(), QStringLiteral("Untitled Folder"));
    EXPECT_EQ(list().ActiveCell()->selectedText(), QStringLiteral("Untitled Folder"));
    EXPECT_FALSE(pane().addNSButton()->isEnabled());
    EXPECT_FALSE(pane().menuNSButton()->isEnabled());
    // While the name is edited the New Folder command does nothing.
    pane()._fileNewFolder_Action();
    EXPECT_FALSE(QFileInfo::exists(clips + QStringLiteral("/Untitled Folder 2")));
    finishEdit(); // unchanged: nothing renamed
    EXPECT_TRUE(pane().menuNSButton()->isEnabled());

    // The new folder goes into the folder of the selected row, so the root is selected again
    // before each folder meant for the top level.
    select(QStringLiteral("BROWSER"));
    pane().addFolder();
    finishEdit(QStringLiteral("Invoices"));
    EXPECT_EQ(onDisk(), (QStringList{"Alpha", "Beta", "Invoices", "Linked", "Untitled Folder"}));
    EXPECT_NE(rowOf(QStringLiteral("Invoices")), -1);
    select(QStringLiteral("BROWSER"));
    pane().addFolder();
    finishEdit();
    // The first "Untitled Folder" kept its name and is still there, so the number 2 is used. The
    // folder made in between does not count, as it is now "Invoices".
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/Untitled Folder 2")).isDir());

    // Inside a closed folder: it opens, and the new row is below it.
    select(QStringLiteral("Beta"));
    pane().addFolder();
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/Beta/Untitled Folder")).isDir());
    // A child row stands directly below its parent and one level deeper, so the row after "Beta"
    // must be the new folder.
    const UIListBoxSourcePtr below = list().getListBoxSource(rowOf(QStringLiteral("Beta")) + 1);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->title, QStringLiteral("Untitled Folder"));
    EXPECT_EQ(below->level, modelOf(QStringLiteral("Beta"))->level + 1);
    finishEdit();
}

TEST_F(FolderOperations, ANewFolderBesideOneNamedAlikeButForCaseIsTheOneOpenedForItsName)
{
    // Made before the window opens, so the list already has a row for it when the new folder is
    // added. If the new row were looked up without regard to case, this folder could be opened for
    // editing and be renamed to "Made" instead.
    ASSERT_TRUE(QDir().mkpath(clips + QStringLiteral("/untitled folder")));
    window();
    select(QStringLiteral("BROWSER"));
    pane()._fileNewFolder_Action();
    ASSERT_TRUE(QFileInfo(clips + QStringLiteral("/Untitled Folder")).isDir()) << "the names differ: both are made";
    ASSERT_TRUE(list().isEdit());
    EXPECT_EQ(list().ActiveCell()->text(), QStringLiteral("Untitled Folder"));
    finishEdit(QStringLiteral("Made"));
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/Made")).isDir());
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/untitled folder")).isDir()) << "the other folder keeps its name";
}

TEST_F(FolderOperations, RenamingInPlaceRefusesTakenAndImpossibleNames)
{
    window();
    struct Case {
        const char *name;
        QString typed;
        QStringList expectedOnDisk;
        QString message; // empty: none
    };
    // The cases share one window and run in this order. Each of the first five must leave "Alpha"
    // in place, because the next one looks it up again; the rename that succeeds therefore has to
    // stay last. "ALPHA" differs from the present name in case alone and is dropped without a
    // message, while "Beta" belongs to another folder and is reported.
    const Case cases[] = {
        {"letter case only: no change", QStringLiteral("ALPHA"), {"Alpha", "Beta", "Linked"}, {}},
        {"a sibling's name", QStringLiteral("Beta"), {"Alpha", "Beta", "Linked"},
         QStringLiteral("The name \"Beta\" is already taken. Please choose a different name.")},
        {"a slash", QStringLiteral("a/b"), {"Alpha", "Beta", "Linked"}, QStringLiteral("Invalid file name.")},
        {"dot dot", QStringLiteral(".."), {"Alpha", "Beta", "Linked"}, QStringLiteral("Invalid file name.")},
        {"empty", QString(""), {"Alpha", "Beta", "Linked"}, {}},
        {"a new name", QStringLiteral("Scripts"), {"Beta", "Linked", "Scripts"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, first() below would return the message of an earlier case.
        boxes->box->shown.clear();
        const int row = rowOf(QStringLiteral("Alpha"));
        ASSERT_NE(row, -1);
        list().callEditCell(list().getListBoxSource(row), row);
        QLineEdit *editor = list().ActiveCell();
        ASSERT_NE(editor, nullptr);
        // The text is set directly because typing an empty string sends no keys, which would leave
        // the old title in place for the empty case.
        editor->setText(c.typed);
        pressKey(editor, Qt::Key_Return);
        EXPECT_EQ(onDisk(), c.expectedOnDisk);
        // No box at all counts as an empty message, so the silent cases also fail when an
        // unexpected box appears.
        EXPECT_EQ(boxes->box->shown.isEmpty() ? QString() : boxes->box->shown.first().message, c.message);
    }
    EXPECT_NE(rowOf(QStringLiteral("Scripts")), -1);
    EXPECT_EQ(rowOf(QStringLiteral("Alpha")), -1);
    // The alias is renamed, not its target.
    const int linked = rowOf(QStringLiteral("Linked"));
    list().fisRenameFolder(list().getListBoxSource(linked), linked, QStringLiteral("Shortcut"));
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/Shortcut")).isSymLink());
    EXPECT_TRUE(QFileInfo(home->file(QStringLiteral("Elsewhere/Target"))).isDir());
}

TEST_F(FolderOperations, TrashDuplicateAndAlias)
{
    window();
    // Move to the Trash: asked first; declined, nothing changes.
    boxes->box->scriptedAnswers = {toolkit::MessageBoxAnswer::Cancel};
    int row = rowOf(QStringLiteral("Beta"));
    list().fisDeleteFolder(list().getListBoxSource(row), row);
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/Beta")).isDir());
    ASSERT_EQ(boxes->box->shown.size(), 1);
    EXPECT_EQ(boxes->box->shown.first().message, QStringLiteral("Are you sure you want to delete the folder \"Beta\"?"));
    // Accepted: into the freedesktop Trash with its info file; the row goes.
    select(QStringLiteral("Beta"));
    // This command takes no row and works on the selection, unlike fisDeleteFolder, which is
    // handed the row and its number.
    list()._FileDelete_Action();
    const QString trash = home->file(QStringLiteral(".local/share/Trash"));
    EXPECT_FALSE(QFileInfo::exists(clips + QStringLiteral("/Beta")));
    EXPECT_TRUE(QFileInfo(trash + QStringLiteral("/files/Beta/a.xmfd")).isFile());
    const QByteArray info = qbtest::readFile(trash + QStringLiteral("/info/Beta.trashinfo"));
    EXPECT_TRUE(info.contains("Path=")) << info.constData();
    EXPECT_EQ(rowOf(QStringLiteral("Beta")), -1);
    // The root is never trashed, from the File menu either.
    select(QStringLiteral("BROWSER"));
    boxes->box->shown.clear();
    list()._FileDelete_Action();
    EXPECT_TRUE(boxes->box->shown.isEmpty());
    EXPECT_TRUE(QFileInfo(clips).isDir());

    // Duplicates take the whole name and " Copy", then a number.
    for (int i = 0; i < 2; ++i) {
        // Both rounds copy "Alpha" itself, not the last copy: the first gives "Alpha Copy", and
        // the second finds that name taken and gives "Alpha Copy 2". The "Inner" folder checked
        // below shows that the contents are copied too.
        row = rowOf(QStringLiteral("Alpha"));
        list().fisDuplicateFolder(list().getListBoxSource(row), row);
    }
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/Alpha Copy/Inner")).isDir());
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/Alpha Copy 2")).isDir());
    // Aliases go beside the folder they point to, named without a space.
    for (int i = 0; i < 2; ++i) {
        row = rowOf(QStringLiteral("Alpha"));
        list().fisMakeAlias(list().getListBoxSource(row), row);
    }
    EXPECT_EQ(QFileInfo(clips + QStringLiteral("/AlphaAlias")).symLinkTarget(), clips + QStringLiteral("/Alpha"));
    EXPECT_TRUE(QFileInfo(clips + QStringLiteral("/AlphaAlias 2")).isSymLink());
    row = rowOf(QStringLiteral("Linked"));
    // "Linked" is itself an alias, and the new one is made for the folder it leads to: it lies in
    // "Elsewhere" beside "Target" and is called "TargetAlias", not "LinkedAlias".
    list().fisMakeAlias(list().getListBoxSource(row), row);
    EXPECT_TRUE(QFileInfo(home->file(QStringLiteral("Elsewhere/TargetAlias"))).isSymLink());
    EXPECT_NE(rowOf(QStringLiteral("AlphaAlias 2")), -1);
}

TEST_F(FolderOperations, ContextMenusByRowKind)
{
    window();
    QBSnippets::addFolder(QStringLiteral("Kept"));
    // addFolder writes to the store directly, so the list is rebuilt to give "Kept" a row.
    list().rebuild(true);
    // The root offers the same items as a folder below it, but those that act on the folder itself
    // are off; only making a folder and refreshing remain.
    const QStringList clipRoot{"New Folder",      "-", "Reveal (off)", "-", "Duplicate (off)", "Make Alias (off)",
                               "Move Folder To Trash (off)", "Rename... (off)", "-", "Refresh"};
    const QStringList clipFolder{"New Folder", "-", "Reveal", "-", "Duplicate", "Make Alias",
                                 "Move Folder To Trash", "Rename...", "-", "Refresh"};
    EXPECT_EQ(menuOf(QStringLiteral("BROWSER")), clipRoot);
    EXPECT_EQ(menuOf(QStringLiteral("Alpha")), clipFolder);
    EXPECT_EQ(menuOf(QStringLiteral("SNIPPETS")),
              (QStringList{"New Folder", "-", "Move Folder To Trash (off)", "Rename... (off)", "-", "Refresh"}));
    EXPECT_EQ(menuOf(QStringLiteral("Kept")),
              (QStringList{"New Folder", "-", "Move Folder To Trash", "Rename...", "-", "Refresh"}));
    EXPECT_TRUE(menuOf(QStringLiteral("HISTORY")).isEmpty());
    // "Today" has a row only while HISTORY is open. Left closed, rowOf would give -1 and the empty
    // menu would prove nothing about that row.
    expand(QStringLiteral("HISTORY"));
    EXPECT_TRUE(menuOf(QStringLiteral("Today")).isEmpty());
}

TEST_F(FolderOperations, SnippetFoldersAreMadeRenamedAndDeletedInTheStore)
{
    window();
    select(QStringLiteral("SNIPPETS"));
    EXPECT_TRUE(pane().addNSButton()->isEnabled());
    pane().addFolder();
    ASSERT_TRUE(list().isEdit());
    EXPECT_EQ(list().ActiveCell()->text(), QStringLiteral("Untitled Folder"));
    // The apostrophes have to come back unchanged from the store, which the titles read through
    // getFolders confirm.
    finishEdit(QStringLiteral("O'Brien's"));
    select(QStringLiteral("SNIPPETS"));
    pane().addFolder();
    finishEdit();
    QStringList names;
    for (const UIListBoxSourcePtr &folder : QBSnippets::getFolders())
        names.append(folder->title);
    EXPECT_EQ(names, (QStringList{"O'Brien's", "Untitled Folder"}));
    // shown() marks each level with a leading dot. The part from SNIPPETS on is compared, so the
    // clip and history rows above it do not matter.
    EXPECT_EQ(shown().mid(shown().indexOf(QStringLiteral("SNIPPETS"))),
              (QStringList{"SNIPPETS", ".O'Brien's", ".Untitled Folder"}));
    // A snippet folder takes no folder of its own; the add button is off there.
    select(QStringLiteral("O'Brien's"));
    EXPECT_FALSE(pane().addNSButton()->isEnabled());
    // Deleted at once, without a question.
    const int row = rowOf(QStringLiteral("Untitled Folder"));
    boxes->box->shown.clear();
    list().sniDeleteFolder(list().getListBoxSource(row), row);
    EXPECT_TRUE(boxes->box->shown.isEmpty());
    EXPECT_EQ(QBSnippets::getFolders().size(), 1);
    EXPECT_EQ(rowOf(QStringLiteral("Untitled Folder")), -1);
    // The root is never renamed.
    const int root = rowOf(QStringLiteral("SNIPPETS"));
    // The snippet folder's title is read back afterwards to show that the refused rename did not
    // land on another entry either.
    list().sniRenameFolder(list().getListBoxSource(root), root, QStringLiteral("X"));
    EXPECT_EQ(QBSnippets::getFolders().first()->title, QStringLiteral("O'Brien's"));
}

TEST_F(FolderOperations, OnlyFoldersOnDiskAreDraggedOutAsFiles)
{
    window();
    expand(QStringLiteral("HISTORY"));
    QBSnippets::addFolder(QStringLiteral("Kept"));
    list().rebuild(true);
    // BROWSER is refused as well, although a real folder lies behind it: the root of the clips is
    // not to be dragged away.
    for (const char *title : {"BROWSER", "HISTORY", "Today", "SNIPPETS", "Kept"}) {
        SCOPED_TRACE(title);
        toolkit::DragItem drag;
        EXPECT_FALSE(list().createDrag(rowOf(QLatin1String(title)), drag));
    }
    toolkit::DragItem drag;
    ASSERT_TRUE(list().createDrag(rowOf(QStringLiteral("Alpha")), drag));
    EXPECT_EQ(drag.Folder().nativePath(), clips + QStringLiteral("/Alpha"));
    // A folder deleted meanwhile is not dragged.
    QDir(clips + QStringLiteral("/Beta")).removeRecursively();
    toolkit::DragItem gone;
    // No rebuild is asked for after the removal, so the row alone does not decide: createDrag has
    // to find the folder on disk.
    EXPECT_FALSE(list().createDrag(rowOf(QStringLiteral("Beta")), gone));
}

TEST_F(FolderOperations, ADoubleClickEditsTheNameOfAFolderOnly)
{
    window();
    QBSnippets::addFolder(QStringLiteral("Kept"));
    expand(QStringLiteral("HISTORY"));
    list().rebuild(true);
    struct Case {
        const char *title;
        bool edits;
    };
    // Both kinds of folder can be edited, on disk and in the store, while the three roots and the
    // history entries cannot.
    const Case cases[] = {{"BROWSER", false}, {"Alpha", true}, {"HISTORY", false},
                          {"Today", false},   {"SNIPPETS", false}, {"Kept", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const int row = rowOf(QLatin1String(c.title));
        (void)list().RowFromXY(0, 0);
        const QRect cell = list().visualRect(list().listModel().index(row, 0));
        // The point is taken from the cell's own rectangle, 40 pixels in from its left edge and
        // halfway down, so it follows the row wherever it is drawn.
        const QPoint at(cell.x() + 40, cell.center().y());
        // Together these steps give the sequence of a real double-click: press and release, then a
        // double-click event in place of the second press, then the last release.
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, at);
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(at), list().viewport()->mapToGlobal(QPointF(at)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list().viewport(), &second);
        QTest::mouseRelease(list().viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(list().isEdit(), c.edits);
        if (list().isEdit()) {
            EXPECT_EQ(list().ActiveCell()->text(), QLatin1String(c.title));
            // Escape closes the editor without a rename. Left open, it would make isEdit() true
            // for the next row, and a changed title would not be found again.
            pressKey(list().ActiveCell(), Qt::Key_Escape);
        }
    }
}
