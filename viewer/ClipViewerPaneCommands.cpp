// The pane's menu commands and their enabling, the toolbar actions, the go-to-line dialog, and
// the routing of the find bar to the view shown with the pane's own replace-all.
#include "viewer/ClipViewerPane.h"

#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "app/QBMessaging.h"
#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/HistoryController.h"
#include "clips/QBClip.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/QBMenuTools.h"
#include "mainwindow/QBSession.h"
#include "strings/LocStrings.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/RegEx.h"
#include "toolkit/Text.h"
#include "ui/UIMsgBox.h"
#include "viewer/GoToLineDialog.h"
#include "viewer/QBClipManipulator.h"
#include "viewer/QBClipSearchHeader.h"
#include "viewer/XMLContainer.h"

#include <QApplication>

namespace {

using Slot = QBClipTypeViewer::Slot;

void enable(toolkit::MenuItem *item, bool enabled)
{
    if (item)
        item->setEnabled(enabled);
}

void check(toolkit::MenuItem *item, bool checked)
{
    if (item)
        item->setChecked(checked);
}

bool prefIsSet(const char *key)
{
    return Prefs::GetPref(QLatin1String(key)).toBool();
}

// The first "%n" of text replaced by value (the texts fill their places one after the other).
QString fillFirst(QString text, const QString &placeholder, const QString &value)
{
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
    return text;
}

} // namespace

// -- menu commands

void ClipViewerPane::AddMenuHandlers()
{
    toolkit::Window *window = TrueWindow();
    if (!window)
        return;
    QPointer<ClipViewerPane> self(this);
    const auto bind = [window, self](const char *name, std::function<bool(ClipViewerPane &)> action) {
        toolkit::MenuHandlers::bind(window, QLatin1String(name), [self, action] { return self && action(*self); });
    };
    bind("EditCopy", [](ClipViewerPane &p) { p.Copy(false); return true; });
    bind("EditCopyAutoPaste", [](ClipViewerPane &p) { p.Copy(true); return true; });
    bind("EditFind", [](ClipViewerPane &p) { p.ToggleSearchHeader(true); return true; });
    bind("EditFindAgain", [](ClipViewerPane &p) { p.m_searchHeader->searchAgain(); return true; });
    bind("EditFindReplace", [](ClipViewerPane &p) { p.m_searchHeader->replace(); return true; });
    bind("EditFindReplaceAll", [](ClipViewerPane &p) { p.m_searchHeader->replaceAll(); return true; });
    bind("EditOpenInExternalEditor", [](ClipViewerPane &p) {
        if (p.m_clip)
            p.OpenInExternalEditor(p.m_clip->clipBoardAsClipBoardString());
        return true;
    });
    // Undo and Redo belong to the source view's text. A click on the header's Clip and Source
    // buttons leaves the focus outside the text, where the menu would not reach the view.
    bind("EditUndo", [](ClipViewerPane &p) { return p.passToShownSourceView(QStringLiteral("EditUndo")); });
    bind("EditRedo", [](ClipViewerPane &p) { return p.passToShownSourceView(QStringLiteral("EditRedo")); });
    bind("FileRevert", [](ClipViewerPane &p) { p.revertClip(); return true; });
    bind("FileSave", [](ClipViewerPane &p) { return p.SaveClip(); });
    bind("FileSaveAs", [](ClipViewerPane &p) { return p.SaveAsClip(); });
    bind("GoToLine", [](ClipViewerPane &p) { return p.goToLineWindowVisible(); });
    bind("ViewClipView", [](ClipViewerPane &p) {
        if (!p.m_clip)
            return false;
        p.switchView(ClipView);
        return true;
    });
    bind("ViewXMLView", [](ClipViewerPane &p) {
        if (!p.m_clip)
            return false;
        p.switchView(XMLView);
        return true;
    });
    const auto option = [](bool (QBSourceView::*flip)()) {
        return [flip](ClipViewerPane &p) {
            QBSourceView *view = p.sourceView();
            if (!view)
                return false;
            (view->*flip)();
            updateEditorPane();
            return true;
        };
    };
    bind("viewInvisibleCharacters", option(&QBSourceView::showInvisibleCharacters));
    bind("viewLineNumbers", option(&QBSourceView::showLineNumbers));
}

QBSourceView *ClipViewerPane::shownSourceView() const
{
    if (!m_clip || currentSlot() || !m_xmlViewer || m_xmlViewer->isHidden())
        return nullptr;
    return XML_Viewer();
}

bool ClipViewerPane::passToShownSourceView(const QString &itemName) const
{
    QBSourceView *view = shownSourceView();
    if (!view)
        return false;
    const toolkit::MenuHandler handler = toolkit::MenuHandlers::handler(view->control(), itemName);
    return handler && handler();
}

void ClipViewerPane::enableSourceViewItems() const
{
    if (QBSourceView *view = shownSourceView()) {
        if (const toolkit::EnableMenuItemsHandler pass = toolkit::MenuHandlers::enableMenuItems(view->control()))
            pass();
        return;
    }
    enable(EditUndo(), false);
    enable(EditRedo(), false);
}

void ClipViewerPane::EnableMenuItems()
{
    enableSourceViewItems();
    if (m_clip) {
        const bool dirty = m_clip->isDirty();
        const bool known = m_clip->clipType() != QBClip::clipTypes::unknown;
        enable(FileSave(), known && dirty);
        enable(FileSaveAs(), known);
        enable(FileRevert(), dirty);
        for (toolkit::MenuItem *item : {EditCopy(), EditCopyAutoPaste(), EditFind()})
            enable(item, true);
        // The view shown offers the action: a view without it leaves the bar's handler unset.
        const QBClipSearchHeader &bar = *m_searchHeader;
        const bool findable = !bar.findString.isEmpty() && bar.Visible();
        enable(EditFindReplaceAll(), findable && bar.replaceAllHandler);
        enable(EditFindAgain(), findable && bar.searchAgainHandler);
        enable(EditFindReplace(), m_viewMode == XMLView && findable && bar.replaceHandler);
        for (toolkit::MenuItem *item : {EditOpenInExternalEditor(), ViewInspector(), ViewClipView()})
            enable(item, true);
        check(ViewClipView(), m_viewMode != XMLView);
        enable(ViewXMLView(), true);
        check(ViewXMLView(), m_viewMode == XMLView);
        for (toolkit::MenuItem *item : {ViewLineNumbers(), ViewInvisibleCharacters(), GoToLine()})
            enable(item, m_viewMode == XMLView);
    } else {
        for (toolkit::MenuItem *item : {FileSave(), FileSaveAs(), FileRevert(), EditFind(), EditFindAgain(),
                                        EditFindReplace(), EditFindReplaceAll(), EditOpenInExternalEditor(),
                                        ViewInspector(), ViewClipView(), ViewXMLView(), ViewLineNumbers(),
                                        ViewInvisibleCharacters(), GoToLine()})
            enable(item, false);
    }
    // Get hands over the recorder's last clip: FileMaker's clip on the pasteboard becomes it, and
    // before any copy (after a restart) it is the newest history row.
    const bool pasteboardChanged = ClipTools::ClipboardChanged(false);
    if (HistoryController::hasLastRecordedClip() || (pasteboardChanged && ClipTools::isClipAvailable())) {
        enable(EditPaste(), true);
        QBMenuTools::EnableToolbarItem(3, true);
    } else if (pasteboardChanged) {
        QBMenuTools::EnableToolbarItem(3, false);
    }
    QBMenuTools::EnableToolbarItem(0, QBSession::isPrevious());
    QBMenuTools::EnableToolbarItem(1, QBSession::isNext());
    check(ViewLineNumbers(), prefIsSet("source_linenumbers"));
    check(ViewInvisibleCharacters(), prefIsSet("source_hiddencharacters"));
}

void ClipViewerPane::toolbarAction(const QString &itemName)
{
    const auto is = [&itemName](const char *name) { return toolkit::sameText(itemName, QString::fromLatin1(name)); };
    if (is("Get")) {
        if (MainWindow *window = mainWindow())
            window->Paste();
    } else if (is("Set")) {
        Copy(false);
    } else if (is("Save")) {
        SaveClip();
    } else if (is("SaveAs")) {
        SaveAsClip();
    } else if (is("Back")) {
        QBSession::openPrevious();
    } else if (is("Forward")) {
        QBSession::openNext();
    }
}

bool ClipViewerPane::goToLineWindowVisible()
{
    return GoToLineDialog::showFor(sourceView());
}

// -- find and replace

void ClipViewerPane::InitializeSearchHeader()
{
    m_searchHeader->parentContainer = this;
}

void ClipViewerPane::ToggleSearchHeader(bool show)
{
    m_searchHeader->findMode = show;
    // Closed while the user typed in it, the bar gives the keyboard back to the text searched,
    // before it hides: a hidden bar hands it to the next control of the window, the toolbar's
    // history search, where the next keys searched the history.
    QWidget *focused = QApplication::focusWidget();
    if (!show && focused && m_searchHeader->isAncestorOf(focused)) {
        focused->clearFocus();
        giveKeyboardToView();
    }
    m_searchHeader->setVisible(show);
    AdjustViewerPosition();
    if (show)
        m_searchHeader->findArea()->SetFocus();
}

void ClipViewerPane::loadSearchSettings()
{
    QBClipSearchHeader &bar = *m_searchHeader;
    QPointer<ClipViewerPane> self(this);
    const QBClipSearchHeader::searchReplaceDelegate paneReplaceAll = [self](QBClipSearchHeader &b) {
        if (self)
            self->ReplaceAll(b);
    };
    // Every handler is set on every load and switch: one the view has no operation for is
    // cleared, so no bar action reaches a view that is not shown, and the bar's button and the
    // menu item of an action the view shown does not offer are greyed.
    bar.searchHandler = nullptr;
    bar.searchAgainHandler = nullptr;
    bar.replaceHandler = nullptr;
    bar.replaceAllHandler = paneReplaceAll;
    bar.isReplace = false;

    toolkit::ContainerControl *shown = current();
    if (shown && shown == m_xmlViewer) {
        QPointer<XMLContainer> xml(m_xmlViewer);
        using SourceOp = void (QBSourceView::*)(QBClipSearchHeader &);
        const auto sourceOp = [xml](SourceOp op) -> QBClipSearchHeader::searchReplaceDelegate {
            return [xml, op](QBClipSearchHeader &b) {
                if (xml && xml->sourceViewerControl())
                    (xml->sourceViewerControl()->*op)(b);
            };
        };
        bar.searchHandler = sourceOp(&QBSourceView::Search);
        bar.searchAgainHandler = sourceOp(&QBSourceView::SearchAgain);
        bar.replaceHandler = sourceOp(&QBSourceView::Replace);
        bar.replaceAllHandler = sourceOp(&QBSourceView::ReplaceAll);
        bar.isReplace = true;
    } else if (shown) {
        // The structured views find nothing themselves (their find operations do nothing, so
        // none is bound); the pane's replace-all over the clip's XML serves them, but the
        // script-step view, whose own Replace All does nothing, offers no find action at all.
        const auto is = [this, shown](Slot slot) { return shown == viewer(slot); };
        if (is(Slot::XMSS))
            bar.replaceAllHandler = nullptr;
        bar.isReplace = is(Slot::XMSS) || is(Slot::XMFN) || is(Slot::XMSC) || is(Slot::XMFD) || is(Slot::XMTB);
    }
    // The buttons follow the routing at once, not at the next change of the find text.
    bar.enableButtons();
}

void ClipViewerPane::ReplaceAll(QBClipSearchHeader &bar)
{
    QBClipManipulator &manipulator = clipManipulator();
    if (!m_clip)
        return;
    manipulator.setClip(m_clip);
    const QString findString = bar.findString;
    const QString replaceString = bar.replaceString;
    if (findString.isEmpty() || !bar.findPatternUsable())
        return;
    int n = 0;
    try {
        n = manipulator.replaceAll(findString, replaceString, bar.regExSearch, bar.ignoreCase, bar.dotmatch, bar.greedy,
                                   bar.targetasoneline, false);
    } catch (const toolkit::RegExException &e) {
        // The pattern as the clip's XML needs it (its "&", "<" and ">" escaped) may not compile
        // where the typed one does; the clip keeps its text.
        QBClipSearchHeader::reportInvalidPattern(e);
        return;
    }
    if (n == 0) {
        UIMsgBox::ShowMessageBox(locFindReplace::kWasNotFound.text().replace(QStringLiteral("%1"), findString));
        return;
    }
    if (n == -1) {
        UIMsgBox::ShowMessageBox(locFindReplace::kReplaceIllegal.text().replace(QStringLiteral("%1"), findString));
        return;
    }
    // The source view's text is the XML from before: it is loaded again when it is shown.
    sourceViewHasRendered = false;
    RefreshClipView(true);
    QString text = fillFirst(locFindReplace::kReplaced.text(), QStringLiteral("%1"), QString::number(n));
    text = fillFirst(text, QStringLiteral("%2"), findString);
    text = fillFirst(text, QStringLiteral("%3"), replaceString);
    QBMessaging::QBMsgNotification(locGrowlStrings::kSearchNotificationType.text(), text, QString(),
                                   QStringLiteral("app"), QString());
}
