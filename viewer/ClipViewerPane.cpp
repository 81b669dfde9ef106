// The pane itself: opening and closing, loading a clip, the analysis and its timer, rendering,
// switching views, the geometry, the dirty handler and the inspector. Saving and copying are in
// ClipViewerPaneSaving.cpp, the menus and the find routing in ClipViewerPaneCommands.cpp.
#include "viewer/ClipViewerPane.h"

#include "app/Prefs.h"
#include "clips/ClipTools.h"
#include "clips/QBClip.h"
#include "clips/QBClipOpening.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/QBMenuTools.h"
#include "mainwindow/QBSession.h"
#include "strings/DBEngineDictionary.h"
#include "strings/FMStringsDictionary.h"
#include "strings/ScriptStepRowsDictionary.h"
#include "toolkit/Application.h"
#include "toolkit/Listbox.h"
#include "toolkit/Text.h"
#include "toolkit/Timer.h"
#include "viewer/QBClipInfoHeader.h"
#include "viewer/QBClipInfoHeaderBar.h"
#include "viewer/QBClipSearchHeader.h"
#include "viewer/QBObjectListbox.h"
#include "viewer/QBSourceViewerControl.h"
#include "viewer/QBXMLField.h"
#include "viewer/XMLContainer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include <algorithm>

namespace {

using Slot = QBClipTypeViewer::Slot;

// The structured viewer's slot of a clip type; none for the types the XML viewer shows.
std::optional<Slot> slotOfType(QBClip::clipTypes type)
{
    using T = QBClip::clipTypes;
    switch (type) {
    case T::XMSS:
        return Slot::XMSS;
    case T::XMSC:
        return Slot::XMSC;
    case T::XMTB:
        return Slot::XMTB;
    case T::XMTH:
        return Slot::XMTH;
    case T::XMFD:
        return Slot::XMFD;
    case T::XMFN:
        return Slot::XMFN;
    case T::XMLO:
    case T::XML2:
        return Slot::XMLO;
    case T::XMVL:
        return Slot::XMVL;
    default:
        return std::nullopt;
    }
}

ClipViewerPane::EditorPaneUpdate &editorPaneUpdate()
{
    static ClipViewerPane::EditorPaneUpdate update;
    return update;
}

// -- lines of the source view's text (CR, LF or CR LF end a line)

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

qsizetype lineStartAt(QStringView text, qsizetype at)
{
    while (at > 0 && !isLineBreak(text.at(at - 1)))
        --at;
    return at;
}

qsizetype lineEndAt(QStringView text, qsizetype at)
{
    while (at < text.size() && !isLineBreak(text.at(at)))
        ++at;
    return at;
}

// The start of the line after the one at the offset (the text's end after the last line).
qsizetype nextLineAt(QStringView text, qsizetype at)
{
    at = lineEndAt(text, at);
    if (at < text.size() && text.at(at) == u'\r')
        ++at;
    if (at < text.size() && text.at(at) == u'\n')
        ++at;
    return at;
}

bool holds(const QList<qsizetype> &sorted, qsizetype value)
{
    return std::binary_search(sorted.cbegin(), sorted.cend(), value);
}

// The source view counts its positions in characters (code points), a text's offsets count
// UTF-16 units: two for a character beyond the Basic Multilingual Plane (an emoji in a comment).
// The offset of the character at `characters` (the text's end past it), and the characters
// before the offset `units`.
qsizetype unitsAt(QStringView text, qsizetype characters)
{
    qsizetype units = 0;
    for (qsizetype seen = 0; seen < characters && units < text.size(); ++seen)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

qsizetype charactersBefore(QStringView text, qsizetype units)
{
    qsizetype characters = units;
    for (qsizetype i = 1; i < units && i < text.size(); ++i)
        characters -= text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate() ? 1 : 0;
    return characters;
}

// The source view's text, read a range at a time from its field where the view is the
// program's own: the place a switch of view carries over lies in a few lines, and the whole
// text of a 10 MB clip is a copy of 28 MB. Lengths in characters.
QBXMLField *fieldOf(const QBSourceView &view)
{
    const auto *control = dynamic_cast<const QBSourceViewerControl *>(&view);
    return control ? control->xmlField() : nullptr;
}

qsizetype shownLength(const QBSourceView &view)
{
    const QBXMLField *field = fieldOf(view);
    return field ? field->TextLength() : view.shownText().size();
}

// The first `length` characters (fewer at the text's end).
QString shownPrefix(const QBSourceView &view, qsizetype length)
{
    const QBXMLField *field = fieldOf(view);
    return field ? field->Text(0, length) : view.shownText().left(length);
}

// The text from its start to the end of the line that holds the character at `character` (the
// whole text when that line is the last).
QString shownUpToLineEndAt(const QBSourceView &view, qsizetype character)
{
    const qsizetype total = shownLength(view);
    for (qsizetype length = std::min(total, character + 4096);; length = std::min(total, 2 * length)) {
        QString text = shownPrefix(view, length);
        if (lineEndAt(text, unitsAt(text, character)) < text.size() || length >= total)
            return text;
    }
}

// The keyboard focus inside a view, with the caret and the selection of the text field that
// holds it: taken before the view is drawn again after a save, given back after. The value-list
// view hides the selected row's editor while it loads its rows again, and Qt hands the focus of
// a hidden field to the next in the window (the sidebar), where the keys typed next went.
class KeptFocus {
public:
    explicit KeptFocus(const QWidget *view)
    {
        QWidget *focused = QApplication::focusWidget();
        if (!view || !focused || !view->isAncestorOf(focused))
            return;
        m_widget = focused;
        if (const auto *line = qobject_cast<QLineEdit *>(focused)) {
            m_text = line->text();
            m_caret = line->cursorPosition();
            m_anchor = m_caret;
            if (line->hasSelectedText())
                m_anchor = line->selectionStart() == m_caret ? line->selectionEnd() : line->selectionStart();
        } else if (const auto *area = qobject_cast<QPlainTextEdit *>(focused)) {
            m_text = area->toPlainText();
            m_caret = area->textCursor().position();
            m_anchor = area->textCursor().anchor();
        }
    }

    // Gives the focus back when it left the field meanwhile, and the field's caret and selection
    // with it while the field shows the same text; a field hidden or disabled by the new drawing
    // (another row selected) is left alone.
    void restore() const
    {
        if (!m_widget || QApplication::focusWidget() == m_widget || !m_widget->isVisible() || !m_widget->isEnabled())
            return;
        m_widget->setFocus(Qt::OtherFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(m_widget.data()); line && line->text() == m_text) {
            if (m_anchor == m_caret)
                line->setCursorPosition(m_caret);
            else
                line->setSelection(m_anchor, m_caret - m_anchor);
        } else if (auto *area = qobject_cast<QPlainTextEdit *>(m_widget.data()); area && area->toPlainText() == m_text) {
            QTextCursor cursor(area->document());
            cursor.setPosition(m_anchor);
            cursor.setPosition(m_caret, QTextCursor::KeepAnchor);
            area->setTextCursor(cursor);
        }
    }

private:
    QPointer<QWidget> m_widget;
    QString m_text;
    int m_caret = 0;
    int m_anchor = 0;
};

} // namespace

ClipViewerPane::ClipViewerPane(QWidget *parent)
    : clipContainer(parent)
{
    setBounds(0, 0, kDesignWidth, kDesignHeight);

    m_infoHeader = new QBClipInfoHeader(this);
    m_infoHeader->setName(QStringLiteral("infoHeader"));
    m_infoHeader->setBounds(0, 0, kDesignWidth, 70);
    m_infoHeader->setLocks(true, true, true, false);
    m_infoHeader->setVisible(false);

    m_searchHeader = new QBClipSearchHeader(this);
    m_searchHeader->setName(QStringLiteral("searchHeader"));
    m_searchHeader->setBounds(0, 31, kDesignWidth, 36);
    m_searchHeader->setLocks(true, true, true, false);
    m_searchHeader->setVisible(false);

    m_timer = new toolkit::Timer(this);
    m_timer->setPeriod(1000);
    m_timer->setAction([this] { updateObjectsTimer_Action(); });
}

ClipViewerPane::~ClipViewerPane()
{
    m_timer->setMode(toolkit::Timer::Mode::Off);
    if (m_clip && m_clip->isDirtyHandler)
        m_clip->isDirtyHandler = nullptr; // the clip may outlive the pane (navigation history)
}

void ClipViewerPane::install()
{
    MainWindowPanes::setViewerFactory([](QWidget *parent) { return new ClipViewerPane(parent); });
    MainWindow::addFirstPaintWork(&QBClipInfoHeader::prepareFonts);
}

ClipViewerPane::EditorPaneUpdate ClipViewerPane::setEditorPaneUpdate(EditorPaneUpdate update)
{
    return std::exchange(editorPaneUpdate(), std::move(update));
}

void ClipViewerPane::updateEditorPane()
{
    if (editorPaneUpdate())
        editorPaneUpdate()();
}

MainWindow *ClipViewerPane::mainWindow() const
{
    if (auto *window = dynamic_cast<MainWindow *>(TrueWindow()))
        return window;
    return MainWindow::existing();
}

// -- opening and closing

void ClipViewerPane::Event_Open()
{
    InitializeViewMode();
    InitializeInfoHeader();
    InitializeWindows();
    InitializeSearchHeader();
    AddMenuHandlers();
}

void ClipViewerPane::Event_Close()
{
    Prefs::SetPref(QStringLiteral("viewmode"), m_viewMode == ClipView ? 1 : 0);
}

void ClipViewerPane::InitializeViewMode()
{
    const QVariant stored = Prefs::GetPref(QStringLiteral("viewmode"));
    if (!stored.isValid() || stored.isNull())
        return;
    const bool source = stored.toInt() == 0
                        || toolkit::sameText(stored.toString(), QStringLiteral("src"));
    m_viewMode = source ? XMLView : ClipView;
}

void ClipViewerPane::InitializeInfoHeader()
{
    m_infoHeader->parentContainer = this;
    m_infoHeader->initialize();
}

void ClipViewerPane::InitializeWindows()
{
    MainWindow *window = mainWindow();
    if (!window)
        return;
    QPointer<ClipViewerPane> self(this);
    if (!window->saveAsClipHandler)
        window->saveAsClipHandler = [self] { return self && self->SaveAsClip(); };
    if (!window->saveClipHandler)
        window->saveClipHandler = [self] { return self && self->SaveClip(); };
}

// Each view is made when it is first shown (or a command reaches it), in its place in the pane as
// the pane would have made it at opening: hidden, at 0, 0 in its own size; opened at once when
// the pane is open, so it holds its preferences before its first text.
void ClipViewerPane::openMadeViewer(toolkit::ContainerControl &v)
{
    v.setVisible(false);
    v.setLeft(0);
    v.setTop(0);
    if (ControlSet::isOpen())
        v.openSet();
}

QBClipTypeViewer &ClipViewerPane::madeViewer(Slot slot)
{
    QBClipTypeViewer *&v = m_viewers.at(size_t(slot));
    if (!v) {
        v = clipContainerViews::newViewer(slot, this);
        openMadeViewer(*v);
    }
    return *v;
}

XMLContainer &ClipViewerPane::madeXmlViewer()
{
    if (!m_xmlViewer) {
        m_xmlViewer = new XMLContainer(this);
        openMadeViewer(*m_xmlViewer);
    }
    return *m_xmlViewer;
}

QBSourceView *ClipViewerPane::sourceView()
{
    return madeXmlViewer().sourceViewerControl();
}

QBClipTypeViewer *ClipViewerPane::viewer(QBClipTypeViewer::Slot slot) const
{
    return m_viewers.at(size_t(slot));
}

QBSourceView *ClipViewerPane::XML_Viewer() const
{
    return m_xmlViewer ? m_xmlViewer->sourceViewerControl() : nullptr;
}

// -- the clip and the inspector

void ClipViewerPane::setClip(const std::shared_ptr<QBClip> &clip)
{
    m_clip = clip;
    QBClipOpening::setShown(clip); // read again, it is shown from this clip's tree
    if (m_infoView)
        m_infoView->setClip(clip);
}

void ClipViewerPane::setInfoView(QBInspectorPane *inspector)
{
    if (inspector)
        m_infoView = inspector;
}

// -- which view is shown, and where

std::optional<Slot> ClipViewerPane::currentSlot() const
{
    if (!m_clip || m_viewMode == XMLView)
        return std::nullopt;
    return slotOfType(m_clip->clipType());
}

toolkit::ContainerControl *ClipViewerPane::current() const
{
    if (const std::optional<Slot> slot = currentSlot())
        return viewer(*slot);
    return m_xmlViewer;
}

toolkit::ContainerControl &ClipViewerPane::madeCurrent()
{
    if (const std::optional<Slot> slot = currentSlot())
        return madeViewer(*slot);
    return madeXmlViewer();
}

QWidget *ClipViewerPane::currentViewer() const
{
    return current();
}

int ClipViewerPane::viewerTop() const
{
    return m_infoHeader->headerHeight() + (m_searchHeader->findMode ? m_searchHeader->Height() : 0);
}

int ClipViewerPane::viewerHeight() const
{
    return Height() - viewerTop();
}

void ClipViewerPane::AdjustViewerPosition()
{
    if (toolkit::ContainerControl *v = current())
        v->setBounds(v->Left(), viewerTop(), Width(), viewerHeight());
    if (m_searchHeader->Visible()) {
        m_searchHeader->setTop(m_infoHeader->Height());
        m_searchHeader->Refresh();
    }
}

void ClipViewerPane::resizeEvent(QResizeEvent *event)
{
    clipContainer::resizeEvent(event);
    if (m_infoHeader->Visible())
        AdjustViewerPosition();
}

void ClipViewerPane::ShowInfoHeader()
{
    m_infoHeader->setVisible(true);
    m_infoHeader->bar()->Refresh();
}

// -- loading

bool ClipViewerPane::LoadClip(const std::shared_ptr<QBClip> &clip, int mode, bool addToSession)
{
    // The clip asked for last is the one shown: a bigger one still being read is not shown
    // after it.
    QBClipOpening::cancel();
    if (!AskToSaveWhenChanged())
        return false;
    // The clip left lets go of what its entry can make again (not the clip shown again).
    if (m_clip != clip)
        QBSession::update(m_clip);
    if (toolkit::ContainerControl *v = current())
        v->setVisible(false);
    if (m_clip && m_clip != clip) {
        // The clip left stays in the navigation history; it no longer reports to this pane.
        m_clip->isDirtyHandler = nullptr;
    }
    setClip(clip);
    if (clip) {
        if (addToSession)
            QBSession::append(clip);
        QPointer<ClipViewerPane> self(this);
        clip->isDirtyHandler = [self](bool dirty) {
            if (self)
                self->HandleSetDirty(dirty);
        };
    }
    sourceViewHasRendered = false;
    isDirtySourceView = false;
    m_replacedObjects.clear();
    m_placeForClipView.clear();
    m_placeForSourceView.clear();
    m_drawnForClip.fill(false);
    if (toolkit::ContainerControl *v = current())
        v->setVisible(false);
    m_viewMode = mode == ClipView ? ClipView : XMLView;
    analyse();
    ShowInfoHeader();
    // A structured view is drawn for this clip only when its analysis has ended; until then it
    // stays hidden: a view drawn for the clip before (of the same type) would go on showing that
    // clip's rows and selection under this clip's name, and Copy or a drag there would take this
    // clip's objects at those rows' positions.
    madeCurrent().setVisible(!currentSlot());
    AdjustViewerPosition();
    toolkit::Application::refreshMenuItemsLater();
    if (m_viewMode == XMLView)
        Render(XMLView, false);
    loadSearchSettings();
    m_infoHeader->updateInfo();
    QBMenuTools::EnableToolbarItem(4, true);
    QBMenuTools::EnableToolbarItem(9, true);
    isDirtyClipView = false;
    return true;
}

// -- the analysis

void ClipViewerPane::analyse()
{
    if (!m_clip)
        return;
    m_renderKeepsSelection = false;
    renderWhenAnalysed();
    m_clip->updateClipObjects();
}

void ClipViewerPane::renderWhenAnalysed()
{
    m_timer->setPeriod(50);
    m_timer->setMode(toolkit::Timer::Mode::Multiple);
}

void ClipViewerPane::updateObjectsTimer_Action()
{
    if (!m_clip) {
        m_timer->setMode(toolkit::Timer::Mode::Off);
        return;
    }
    if (!m_clip->isFinished)
        return;
    // Off first: a render that fails must not come back every 50 ms.
    m_timer->setMode(toolkit::Timer::Mode::Off);
    const bool keepSelection = std::exchange(m_renderKeepsSelection, false);
    // Drawn again after a save: the keys typed next go on into the field the user was typing in.
    const KeptFocus focus(keepSelection && m_viewMode == ClipView ? current() : nullptr);
    if (m_viewMode == ClipView)
        Render(ClipView, keepSelection);
    selectPlaceInClipView();
    focus.restore();
    m_replacedObjects.clear();
    giveKeyboardWhenShown();
}

// -- rendering and switching

void ClipViewerPane::Render(int mode, bool keepSelection)
{
    if (!m_clip)
        return;
    if (mode == ClipView) {
        if (const std::optional<Slot> slot = slotOfType(m_clip->clipType())) {
            bool &drawnForClip = m_drawnForClip.at(size_t(*slot));
            // Only what the user did in this clip is kept: rows left from the clip shown before
            // (opened since in the source view, or while the clip view waited for the analysis)
            // start again at the first row.
            QBClipTypeViewer &view = madeViewer(*slot);
            view.Render(this, keepSelection && drawnForClip);
            view.setVisible(true); // hidden by LoadClip until drawn for this clip
            // A view changes nothing while the clip has no objects yet: it is drawn for this clip
            // once it has shown them.
            if (!m_clip->clipObjects.isEmpty())
                drawnForClip = true;
            // Drawn before the drawing that follows the analysis (the user switched to the clip
            // view at once, while the analysis ran or before the timer saw it end), the view
            // shows the objects made so far and takes clicks and keys at once: that drawing then
            // keeps what the user did meanwhile and only adds the rest of the rows, instead of
            // starting again at row 0 under the user's keys.
            if (m_timer->mode() != toolkit::Timer::Mode::Off)
                m_renderKeepsSelection = true;
            return;
        }
    }
    madeXmlViewer().Render();
    sourceViewHasRendered = true;
}

void ClipViewerPane::RefreshClipView(bool reloadStrings)
{
    if (reloadStrings) {
        ScriptStepRowsDictionary::RePopulateDictionary();
        DBEngineDictionary::RePopulateDictionary();
        FMStringsDictionary::RePopulateDictionary();
    }
    // The clip's objects are those of the XML it held before (a Replace All just wrote new XML):
    // they are made again, and the clip view is drawn from them when that analysis ends.
    if (m_clip && m_clip->summaryIsBehind() && m_viewMode == ClipView) {
        analyse();
        return;
    }
    Render(m_viewMode, false);
}

void ClipViewerPane::switchView(int mode)
{
    if (!m_clip)
        return;
    // The place goes along to the other view: the objects selected in the clip view become
    // their lines selected in the source view, and the lines selected there (or the caret's)
    // become their objects selected in the clip view.
    const int target = mode == ClipView ? ClipView : XMLView;
    const bool fromSource = m_viewMode == XMLView && target == ClipView;
    m_placeForSourceView.clear(); // a place still waiting for the text is the user's no longer
    const QList<qsizetype> selectedInClipView =
        m_viewMode == ClipView && target == XMLView ? selectedElements() : QList<qsizetype>();
    m_placeForClipView = fromSource ? elementsAtSourceSelection() : QList<qsizetype>();
    // The keyboard goes along to the view shown. Let go of first: a hidden view hands it to the
    // next control of the window, the toolbar's history search, where the next keys went.
    QWidget *focused = QApplication::focusWidget();
    const bool viewHadKeyboard = focused && current() && current()->isAncestorOf(focused);
    if (viewHadKeyboard)
        focused->clearFocus();
    if (toolkit::ContainerControl *v = current())
        v->setVisible(false);
    Written written;
    if (!currentSlot()) {
        // Leaving the XML view (in the source view, or in the clip view of a type without a
        // viewer of its own) writes its edits. Refused text is not reported here: the view
        // still shows it and the mark stays for the next copy or save, which say so; the clip
        // view shows the clip's last document.
        written = writeSourceView();
        if (QBSourceView *view = XML_Viewer())
            view->loseFocus();
    }
    m_viewMode = target;
    toolkit::ContainerControl &shown = madeCurrent();
    AdjustViewerPosition();
    shown.setVisible(true);
    if (m_viewMode == XMLView && !sourceViewHasRendered) {
        Render(XMLView, false);
    } else if (m_viewMode == ClipView && (written.made || m_clip->summaryIsBehind())) {
        // The timer draws the clip view when the new analysis ends (also of XML the source view
        // wrote before, a Replace All's or an Undo's back to the saved text); refused text stays
        // in the XML view that shows a type without a viewer of its own.
        if (written.accepted || currentSlot()) {
            // The clip's objects are made anew from the text: the place selects among them, or
            // the view starts at its first row.
            analyse();
        } else {
            m_placeForClipView.clear();
        }
    } else if (m_viewMode == ClipView) {
        // Coming back from the source view keeps the selection (unless the place there says
        // otherwise); asked again in the clip view, the view is drawn afresh.
        Render(ClipView, fromSource);
        selectPlaceInClipView();
    }
    if (m_viewMode == XMLView)
        selectElementsInSource(selectedInClipView);
    if (viewHadKeyboard)
        giveKeyboardToView();
    loadSearchSettings();
    m_infoHeader->bar()->Refresh();
    if (m_searchHeader->findMode)
        m_searchHeader->Refresh();
    toolkit::Application::refreshMenuItemsLater();
}

void ClipViewerPane::giveKeyboardToViewOf(const std::shared_ptr<QBClip> &clip)
{
    if (!clip || clip != m_clip)
        return;
    m_keyboardForClip = clip;
    giveKeyboardWhenShown();
}

void ClipViewerPane::giveKeyboardWhenShown()
{
    const std::shared_ptr<QBClip> waiting = m_keyboardForClip.lock();
    if (!waiting)
        return;
    if (waiting != m_clip) {
        m_keyboardForClip.reset(); // another clip is shown since
        return;
    }
    // A clip view is hidden until it was drawn for the clip (the timer then comes back here).
    if (QWidget *view = current(); !view || !view->isVisibleTo(window()))
        return;
    m_keyboardForClip.reset();
    giveKeyboardToView();
}

void ClipViewerPane::giveKeyboardToView()
{
    // Shown in the window, which may itself be hidden a moment longer (a clip handed over before
    // the window comes back): the control then has the keyboard when the window is active.
    QWidget *view = current();
    if (!view || !view->isVisibleTo(window()))
        return;
    QWidget *control = nullptr;
    if (const std::optional<Slot> slot = m_viewMode == ClipView ? currentSlot() : std::nullopt) {
        if (QBClipTypeViewer *shown = viewer(*slot);
            shown && shown->objectList() && toolkit::RectControl::takesKeyboard(shown->objectList()))
            control = shown->objectList();
    }
    if (!control)
        control = toolkit::RectControl::firstKeyboardTaker(view);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

// -- the place carried across a switch of view

toolkit::Listbox *ClipViewerPane::shownObjectList() const
{
    if (!m_clip || m_viewMode != ClipView)
        return nullptr;
    const std::optional<Slot> slot = slotOfType(m_clip->clipType());
    // A view not drawn since this clip was loaded holds the rows of the clip before.
    QBClipTypeViewer *shown = slot && m_drawnForClip.at(size_t(*slot)) ? viewer(*slot) : nullptr;
    toolkit::Listbox *list = shown ? shown->objectList() : nullptr;
    if (m_clip->isFinished || !list)
        return list;
    // While the analysis runs, only rows drawn from the objects it has made so far stand for
    // the clip's objects (rows left from before it may stand for others).
    const auto *objectRows = dynamic_cast<const QBObjectListbox *>(list);
    return objectRows && objectRows->rowsShowFirstOf(m_clip->clipObjects) ? list : nullptr;
}

QList<qsizetype> ClipViewerPane::selectedElements() const
{
    toolkit::Listbox *list = shownObjectList();
    if (!list)
        return {};
    // The selected objects' numbers alone: the tree is walked as far as the last of them (the
    // first step of a 10 MB clip is found at once, not after walking past 57,000 others).
    QBClipObjectList objects;
    for (const int row : list->SelectedRowIndices()) {
        if (row < m_clip->clipObjects.size())
            objects.append(m_clip->clipObjects.at(row));
    }
    QList<qsizetype> selected;
    for (const qsizetype number : ClipTools::ElementNumbers(objects)) {
        if (number >= 0)
            selected.append(number);
    }
    std::sort(selected.begin(), selected.end());
    return selected;
}

QList<qsizetype> ClipViewerPane::elementsAtSourceSelection() const
{
    QBSourceView *view = XML_Viewer();
    if (!view || !sourceViewHasRendered)
        return {};
    const auto [selStart, selLength] = view->selection();
    // The text as far as the selection's last line: an element that starts after it cannot be
    // on its lines, and one still open there is (cut off there, it ends there). A caret near the
    // top of a 10 MB clip is placed without reading its whole text.
    const QString text = shownUpToLineEndAt(*view, std::max<qint64>(selStart + selLength, 0));
    if (text.isEmpty())
        return {};
    const qsizetype start = unitsAt(text, std::max<qint64>(selStart, 0));
    qsizetype end = std::max(start, unitsAt(text, selStart + selLength));
    // Whole lines selected end at the next line's start, which is not part of the place.
    if (end > start && isLineBreak(text.at(end - 1)))
        end = std::max(start, end - 1);
    const qsizetype from = lineStartAt(text, start);
    const qsizetype to = lineEndAt(text, end);
    QList<qsizetype> elements;
    ClipTools::VisitElements(text, [&](qsizetype number, qsizetype elementStart, qsizetype elementEnd) {
        if (elementStart <= to && elementEnd > from)
            elements.append(number);
    });
    std::sort(elements.begin(), elements.end());
    return elements;
}

void ClipViewerPane::selectElementsInSource(const QList<qsizetype> &elements)
{
    QBSourceView *view = XML_Viewer();
    if (elements.isEmpty() || !view)
        return;
    if (QBXMLField *field = fieldOf(*view); field && field->isLoading()) {
        // The text comes between events: the place is selected in it then (unless the user has
        // moved on: another switch or clip clears it).
        m_placeForSourceView = elements;
        QPointer<ClipViewerPane> self(this);
        field->Loaded = [self] {
            if (self && !self->m_placeForSourceView.isEmpty() && self->m_viewMode == XMLView)
                self->selectElementsInSource(std::exchange(self->m_placeForSourceView, {}));
        };
        return;
    }
    // The text is read as far as the elements reach: a piece of it, then twice as much until it
    // holds each of them whole (the first steps of a 10 MB clip lie in its first lines). An
    // element still open where a piece ends is not whole in it.
    const qsizetype total = shownLength(*view);
    QString text;
    qsizetype first = 0;
    qsizetype last = -1;
    for (qsizetype length = std::min<qsizetype>(total, 1 << 20);; length = std::min(total, 2 * length)) {
        text = shownPrefix(*view, length);
        const bool whole = length >= total;
        qsizetype found = 0;
        first = text.size();
        last = -1;
        ClipTools::VisitElementsUntil(text, [&](qsizetype number, qsizetype start, qsizetype end) {
            if (holds(elements, number) && (whole || end < text.size())) {
                first = std::min(first, start);
                last = std::max(last, end);
                ++found;
            }
            return found < elements.size();
        });
        if (found == elements.size() || whole)
            break;
    }
    if (last <= first)
        return;
    // The elements' whole lines, as a selection of lines takes them.
    const qsizetype from = charactersBefore(text, lineStartAt(text, first));
    const qsizetype to = charactersBefore(text, nextLineAt(text, last - 1));
    view->selectText(from, to - from);
}

void ClipViewerPane::selectPlaceInClipView()
{
    const QList<qsizetype> place = std::exchange(m_placeForClipView, {});
    toolkit::Listbox *list = place.isEmpty() ? nullptr : shownObjectList();
    if (!list)
        return;
    // The tree is walked as far as the place's last element.
    const QList<qsizetype> numbers = ClipTools::ElementNumbers(m_clip->clipObjects, place.last());
    QList<int> rows;
    const int count = std::min<int>(list->ListCount(), int(numbers.size()));
    for (int row = 0; row < count; ++row) {
        if (holds(place, numbers.at(row)))
            rows.append(row);
    }
    if (rows.isEmpty())
        return; // nothing of the place is an object here: the selection stays as it was
    list->setListIndex(rows.first());
    for (qsizetype i = 1; i < rows.size(); ++i)
        list->setSelected(rows.at(i), true);
    list->scrollTo(list->model()->index(rows.last(), 0));
    list->scrollTo(list->model()->index(rows.first(), 0));
}

ClipViewerPane::Written ClipViewerPane::writeSourceView()
{
    Written w;
    if (!isDirtySourceView)
        return w;
    QBSourceView *view = XML_Viewer();
    if (!view || !m_clip || !sourceViewHasRendered) {
        // The editor's text is not the clip's any more (a clip view changed the clip since, or
        // there is nothing to write into): it will be loaded afresh, and the mark goes.
        isDirtySourceView = false;
        return w;
    }
    w.made = true;
    w.accepted = view->updateClipForce(true);
    if (w.accepted)
        isDirtySourceView = false;
    return w;
}

// -- changed and clean

void ClipViewerPane::HandleSetDirty(bool dirty)
{
    if (toolkit::Window *window = TrueWindow())
        window->setWindowModified(dirty);
    if (!dirty)
        isDirtyClipView = false;
    toolkit::Application::refreshMenuItemsLater();
}
