// The main window's menu items as the real program shows them with each pane in front: an item
// that the pane with the focus cannot act on is greyed (New Folder on the history, Reveal of a
// history row, Clear and Select All in the clip list), one it acts on stays enabled (Select All in
// the source view), the Edit menu follows the text field that has the keyboard (its Undo, Cut,
// Select All ...), and Copy and Paste into FileMaker without a FileMaker says so after it copied.
#include "e2esupport/E2ESession.h"

using namespace qbe2e;

namespace {

const QByteArray kStepsXml =
    "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>from the "
    "menu test</Text></Step></fmxmlsnippet>";

class MenuItems : public E2ETest {
protected:
    // Opens a menu of the main window's menu bar by a click on its title, reads whether each item
    // is enabled as the shown menu has it, and closes the menu again.
    QMap<QString, bool> enabledIn(const QString &menu, const QStringList &items)
    {
        QMap<QString, bool> states;
        const WidgetInfo title = session().action(QStringLiteral("MainWindow/QMenuBar"), menu);
        EXPECT_TRUE(title.found) << title.error.toStdString();
        if (!title.found)
            return states;
        x().clickAt(title.rect.center());
        for (const QString &item : items) {
            const WidgetInfo entry = session().waitForMenuAction(QStringLiteral("QMenu"), item);
            EXPECT_TRUE(entry.found) << item.toStdString() << ": " << entry.error.toStdString();
            states.insert(item, entry.enabled);
        }
        session().saveScreen(menu);
        // Escape closes the menu and leaves the menu bar holding the keyboard; a second one gives
        // the keyboard back to the pane that had it, for the next menu to be opened over it.
        const QString before = focusPath();
        x().key(QStringLiteral("Escape"));
        EXPECT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("QMenu")).visible; }, 5s,
                            QStringLiteral("the menu closed")));
        if (focusPath().contains(QLatin1String("MenuBar")))
            x().key(QStringLiteral("Escape"));
        EXPECT_TRUE(waitFor([&] { return !focusPath().contains(QLatin1String("MenuBar")); }, 5s,
                            QStringLiteral("the keyboard back in the pane")))
            << before.toStdString();
        return states;
    }
    QString focusPath() { return session().focusWidget().value(QStringLiteral("path")).toString(); }
    void clickCell(const QString &list, int row)
    {
        WidgetInfo cell;
        ASSERT_TRUE(waitFor([&] { cell = session().cell(list, row, 0); return cell.found && cell.visible; }, 10s,
                            QStringLiteral("row %1 of %2").arg(row).arg(list)));
        x().clickAt(cell.rect.center());
    }
    void waitForFocusIn(const QString &part)
    {
        ASSERT_TRUE(waitFor([&] { return focusPath().contains(part); }, 10s, QStringLiteral("the focus in %1").arg(part)))
            << focusPath().toStdString();
    }
};

TEST_F(MenuItems, ItemsThePaneInFrontCannotActOnAreGreyedAndThoseItActsOnAreNot)
{
    startShown();
    recordCopy(kStepsXml, 1);
    const QStringList fileItems{QStringLiteral("New Folder"), QStringLiteral("Reveal")};
    const QStringList editItems{QStringLiteral("Clear"), QStringLiteral("Select All")};

    // The browser's HISTORY row, the browser in front: no folder to make there, no file to reveal.
    clickCell(QStringLiteral("QBBrowserListBox"), 1);
    waitForFocusIn(QStringLiteral("BrowserListBox"));
    QMap<QString, bool> file = enabledIn(QStringLiteral("File"), fileItems);
    EXPECT_FALSE(file.value(QStringLiteral("New Folder"), true)) << "browser";
    EXPECT_FALSE(file.value(QStringLiteral("Reveal"), true)) << "browser: a history row has no file";

    // The history's clip list in front, with its row selected.
    clickCell(QStringLiteral("QBHistoryClipListBox"), 0);
    waitForFocusIn(QStringLiteral("QBHistoryClipListBox"));
    file = enabledIn(QStringLiteral("File"), fileItems);
    EXPECT_FALSE(file.value(QStringLiteral("New Folder"), true)) << "clip list";
    EXPECT_FALSE(file.value(QStringLiteral("Reveal"), true)) << "clip list: a history clip has no file";
    waitForFocusIn(QStringLiteral("QBHistoryClipListBox"));
    QMap<QString, bool> edit = enabledIn(QStringLiteral("Edit"), editItems);
    EXPECT_FALSE(edit.value(QStringLiteral("Clear"), true)) << "clip list";
    EXPECT_FALSE(edit.value(QStringLiteral("Select All"), true)) << "clip list";

    // The clip (Get shows it) in the source view, its editor in front: Select All is the editor's.
    const WidgetInfo get = session().waitForWidget(QStringLiteral("NSToolbarGetSet/Get latest recorded Clip"));
    ASSERT_TRUE(get.found) << get.error.toStdString();
    x().clickAt(get.rect.center());
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 10s).found) << "the clip shown";
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4"))); // View > Source View
    const WidgetInfo editor = session().waitForWidget(QStringLiteral("QBSourceViewerControl/QBXMLField"), 10s);
    ASSERT_TRUE(editor.found) << editor.error.toStdString();
    x().clickAt(editor.rect.center());
    waitForFocusIn(QStringLiteral("xmlField"));
    file = enabledIn(QStringLiteral("File"), fileItems);
    EXPECT_FALSE(file.value(QStringLiteral("New Folder"), true)) << "editor";
    EXPECT_FALSE(file.value(QStringLiteral("Reveal"), true)) << "editor";
    waitForFocusIn(QStringLiteral("xmlField"));
    edit = enabledIn(QStringLiteral("Edit"), editItems);
    EXPECT_TRUE(edit.value(QStringLiteral("Select All"), false)) << "the editor selects all its text";
}

class MenuItemsUnder : public UnderWindowManagers<MenuItems> {};

TEST_P(MenuItemsUnder, TheEditMenuFollowsTheTextFieldThatHasTheKeyboard)
{
    const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), kStepsXml, QStringLiteral("XMSS"));
    ASSERT_TRUE(session().start({clip}));
    ASSERT_TRUE(answerHeldHotKeysBox());
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4"))); // View > Source View
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("QBSourceViewerControl/QBXMLField"), 10s).found);
    const QStringList items{QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Cut"), QStringLiteral("Copy"),
                            QStringLiteral("Paste"), QStringLiteral("Clear"), QStringLiteral("Select All")};
    struct Case {
        const char *field;    // the field's path
        const char *focusIn;  // a part of its focus path
        const char *openWith; // a key that shows it first, or none
    };
    const Case cases[] = {
        {"MainWindow/WindowSearchField", "WindowSearchField", nullptr},
        {"QBClipSearchHeader/findArea", "findArea", "ctrl+f"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        if (c.openWith) {
            ASSERT_TRUE(x().key(QLatin1String(c.openWith)));
        }
        ASSERT_TRUE(session().waitForWidget(QLatin1String(c.field), 10s).found);
        ASSERT_TRUE(session().clickWidget(QLatin1String(c.field)));
        waitForFocusIn(QLatin1String(c.focusIn));
        ASSERT_TRUE(x().type(QStringLiteral("abc")));
        ASSERT_TRUE(waitFor([&] { return session().widgetText(QLatin1String(c.field)) == QLatin1String("abc"); }, 10s,
                            QStringLiteral("the field holding what was typed")))
            << session().widgetText(QLatin1String(c.field)).toStdString();
        ASSERT_TRUE(x().key(QStringLiteral("shift+Left"))); // "c" selected
        QMap<QString, bool> edit = enabledIn(QStringLiteral("Edit"), items);
        for (const char *on : {"Undo", "Cut", "Copy", "Paste", "Clear", "Select All"})
            EXPECT_TRUE(edit.value(QLatin1String(on), false)) << on << " greyed";
        EXPECT_FALSE(edit.value(QStringLiteral("Redo"), true)) << "nothing undone yet";

        // Edit > Undo, chosen in the menu, undoes the field's typing, not the clip's text.
        waitForFocusIn(QLatin1String(c.focusIn));
        const WidgetInfo title = session().action(QStringLiteral("MainWindow/QMenuBar"), QStringLiteral("Edit"));
        ASSERT_TRUE(title.found) << title.error.toStdString();
        x().clickAt(title.rect.center());
        const WidgetInfo undo = session().waitForMenuAction(QStringLiteral("QMenu"), QStringLiteral("Undo"));
        ASSERT_TRUE(undo.found && undo.enabled);
        x().clickAt(undo.rect.center());
        EXPECT_TRUE(waitFor([&] { return session().widgetText(QLatin1String(c.field)) != QLatin1String("abc"); }, 10s,
                            QStringLiteral("the field's typing undone")))
            << session().widgetText(QLatin1String(c.field)).toStdString();
        waitForFocusIn(QLatin1String(c.focusIn));
        edit = enabledIn(QStringLiteral("Edit"), items);
        EXPECT_TRUE(edit.value(QStringLiteral("Redo"), false)) << "Redo greyed after the field's undo";
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, MenuItemsUnder, kWindowManagers, windowManagerName);

TEST_F(MenuItems, CopyAndPasteIntoFileMakerWithoutAFileMakerCopiesAndSaysNothingWasPasted)
{
    const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), kStepsXml, QStringLiteral("XMSS"));
    ASSERT_TRUE(session().start({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    const WidgetInfo title = session().action(QStringLiteral("MainWindow/QMenuBar"), QStringLiteral("Edit"));
    ASSERT_TRUE(title.found) << title.error.toStdString();
    x().clickAt(title.rect.center());
    const WidgetInfo item = session().waitForMenuAction(QStringLiteral("QMenu"), QStringLiteral("Copy and Paste into FileMaker"));
    ASSERT_TRUE(item.found) << item.error.toStdString();
    ASSERT_TRUE(item.enabled);
    x().clickAt(item.rect.center());

    const WidgetInfo box = session().waitForWidget(QStringLiteral("QMessageBox"), 20s);
    ASSERT_TRUE(box.found) << "nothing said: " << box.error.toStdString();
    EXPECT_EQ(box.text, QStringLiteral("The clip is on the clipboard, but no FileMaker was found to paste it into."));
    EXPECT_TRUE(session().clipboardData(QStringLiteral("XMSS")).contains("from the menu test")) << "the copy is made";
    session().saveScreen(QStringLiteral("no-filemaker"));
    ASSERT_TRUE(session().clickWidget(QStringLiteral("QMessageBox/OK")));
    EXPECT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("QMessageBox")).visible; }, 10s,
                        QStringLiteral("the box closed")));
}

} // namespace
