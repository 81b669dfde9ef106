// The XML source view: its controls, its opening, the wiring of the field, the symbol bar, the
// scroll bars and the Edit menu, and the pane's operations. Find and replace are in
// QBSourceViewerControlFind.cpp, printing in QBSourceViewerControlPrint.cpp.
#include "viewer/QBSourceViewerControl.h"

#include "app/MainMenuBar.h"
#include "editor/EditFieldGlobals.h"
#include "editor/LineManager.h"
#include "mainwindow/MainWindow.h"
#include "toolkit/Graphics.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/MenuItem.h"
#include "toolkit/Thread.h"
#include "viewer/QBColorSyntax.h"
#include "viewer/QBEditFieldControls.h"

#include <QColor>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// The range stays at 0 to 0 until the bar is given to the field. With tracking on, the value
// changes during a drag and not just on release, and without a focus policy a click on the bar
// leaves the keyboard with the field.
QScrollBar *newScrollBar(Qt::Orientation orientation, QWidget *parent)
{
    auto *bar = new QScrollBar(orientation, parent);
    bar->setRange(0, 0);
    bar->setValue(0);
    bar->setSingleStep(1);
    bar->setPageStep(20);
    bar->setTracking(true);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

} // namespace

// Makes the child controls first and wires their events afterwards, since the handlers use both
// the field and the symbol bar. The children belong to this widget as their parent; the thread is
// held by its own pointer.
QBSourceViewerControl::QBSourceViewerControl(QWidget *parent)
    : ContainerControl(parent)
    , m_thread1(std::make_unique<toolkit::Thread>())
{
    // The design size that the positions below are measured against: the field spans 0 to 644
    // across and 16 to 584 down, which leaves a strip at the right and one at the bottom for the
    // scroll bars, and the top 16 for the symbol bar.
    setBounds(0, 0, 659, 600);
    setFocusPolicy(Qt::NoFocus);

    m_xmlField = new QBXMLField(this);
    m_xmlField->setName(QStringLiteral("xmlField"));
    m_xmlField->setBounds(0, 16, 644, 568);
    m_xmlField->setLocks(true, true, true, true);
    // The settings of the field as the view makes it; its own opening and each colouring
    // replace some of them.
    m_xmlField->AutoCloseBrackets = true;
    m_xmlField->AutocompleteAppliesStandardCase = true;
    m_xmlField->AutoIndentNewLines = true;
    m_xmlField->setBackColor(0xFFFFFF);
    m_xmlField->setBorder(true);
    m_xmlField->setBorderColor(0x888888);
    m_xmlField->BracketHighlightColor = 0xFFFF00;
    m_xmlField->setCaretColor(0x000000);
    m_xmlField->ClearHighlightedRangesOnTextChange = true;
    m_xmlField->setDirtyLinesColor(0xFF9999);
    m_xmlField->setDisplayDirtyLines(true);
    m_xmlField->setDisplayInvisibleCharacters(false);
    m_xmlField->setDisplayLineNumbers(true);
    m_xmlField->setDisplayRightMarginMarker(true);
    m_xmlField->EnableAutocomplete = true;
    m_xmlField->setEnableLineFoldings(true);
    m_xmlField->setGutterBackgroundColor(0xEEEEEE);
    m_xmlField->setGutterSeparationLineColor(0x888888);
    m_xmlField->HighlightBlocksOnMouseOverGutter = true;
    m_xmlField->HighlightMatchingBrackets = true;
    m_xmlField->HighlightMatchingBracketsMode = 0;
    m_xmlField->IndentPixels = 16;
    m_xmlField->setIndentVisually(true);
    m_xmlField->setKeepEntireTextIndented(true);
    m_xmlField->setLeftMarginOffset(4);
    m_xmlField->setLineNumbersColor(0x888888);
    m_xmlField->setLineNumbersTextFont(QStringLiteral("System"));
    m_xmlField->setLineNumbersTextSize(9);
    m_xmlField->setReadOnly(false);
    m_xmlField->RightScrollMargin = 150;
    m_xmlField->setTextColor(0x000000);
    m_xmlField->setTextFont(QStringLiteral("SmallSystem"));
    m_xmlField->setTextSelectionColor(0x000000);
    m_xmlField->setThickInsertionPoint(true);

    m_fieldInfo = new QBEditFieldControls(this);
    m_fieldInfo->setName(QStringLiteral("fieldInfo"));
    m_fieldInfo->setBounds(0, 0, 644, 16);
    m_fieldInfo->setLocks(true, true, true, false);
    m_fieldInfo->setFocusPolicy(Qt::NoFocus);
    m_fieldInfo->setClipType(0);
    m_fieldInfo->setTextSelectionInfo(QString());

    m_horizontalSB = newScrollBar(Qt::Horizontal, this);
    m_horizontalSB->setObjectName(QStringLiteral("horizontalSB"));
    m_verticalSB = newScrollBar(Qt::Vertical, this);
    m_verticalSB->setObjectName(QStringLiteral("verticalSB"));
    placeScrollBars();

    m_thread1->setPriority(5);
    // Setting the body starts nothing; the debugFindAll menu handler runs the thread.
    m_thread1->setBody([this] { FindAll(); });

    // The field's events.
    m_xmlField->Opened = [this] { xmlField_Open(); };
    m_xmlField->events.SelChanged = [this](LineIndex line, TextPos column, TextPos length) {
        xmlField_SelChanged(line, column, length);
    };
    m_xmlField->events.HighlightingComplete = [this] { xmlField_HighlightingComplete(); };
    m_xmlField->events.UseBackgroundColorForLine = [this](LineIndex line, QRgb &colour) {
        return xmlField_UseBackgroundColorForLine(line, colour);
    };
    m_xmlField->events.PaintBelowLine = [this](LineIndex line, toolkit::Graphics &g, int x, int y, int w, int h) {
        xmlField_PaintBelowLine(line, g, x, y, w, h);
    };
    m_xmlField->events.GutterClicked = [this](LineIndex line, int x, int y) { xmlField_GutterClicked(line, x, y); };
    // A null result for every prefix: this view offers no completions of its own.
    m_xmlField->events.AutocompleteOptionsForPrefix = [](const QString &) { return AutocompleteOptionsPtr(); };
    // Only Tab triggers completion, and only when options were found and Alt is up. The modifiers
    // are asked of the keyboard as it is now, not as it was at the last event handled.
    m_xmlField->events.ShouldTriggerAutocomplete = [](const QString &key, bool optionsFound) {
        return key == QStringLiteral("\t") && optionsFound
               && !(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
    };

    // The symbol bar's events.
    m_fieldInfo->GetSymbols = [this] { return m_xmlField->DocumentSymbols(); };
    m_fieldInfo->SymbolSelected = [this](const DocumentSymbolPtr &symbol) { fieldInfo_SymbolSelected(symbol); };

    // The scroll bars scroll the field.
    connect(m_horizontalSB, &QScrollBar::valueChanged, this, [this](int value) {
        m_xmlField->setScrollPositionX(value);
    });
    // QScrollBar reports a value only when it differs from the current one, so setting a bar to
    // the value it already has does not scroll the field again.
    connect(m_verticalSB, &QScrollBar::valueChanged, this, [this](int value) {
        m_xmlField->setScrollPosition(value);
    });
    AddMenuHandlers();
}

// Child widgets are deleted by the QWidget destructor, after this class's own members are gone, so
// a handler called at that point would work on a half-destroyed view.
QBSourceViewerControl::~QBSourceViewerControl()
{
    // The field's events point at this view: none may run while the children go.
    m_xmlField->events = {};
    m_xmlField->Opened = nullptr;
    // This handler reads the field, which may already be deleted while the symbol bar still
    // exists.
    m_fieldInfo->GetSymbols = nullptr;
    m_fieldInfo->SymbolSelected = nullptr;
}

void QBSourceViewerControl::install()
{
    // The factory gives the new view to the parent widget, which owns it; bindPane then ties it to
    // its pane. The registration has to happen before a pane asks for a source view.
    clipContainerViews::setSourceViewFactory([](QWidget *parent) { return new QBSourceViewerControl(parent); });
    MainWindow::addFirstPaintWork(&QBXMLField::prepareFonts);
}

// -- opening ---------------------------------------------------------------------------------------

void QBSourceViewerControl::Event_Open()
{
    // The outside handler runs before the colours are loaded, so loadColorSyntax may replace
    // editor settings that it makes.
    if (open)
        open();
    m_xmlField->sourceViewContainer = this;
    // Clip type 0 is what the constructor gave the symbol bar too, so both start out alike until a
    // real type is loaded.
    loadColorSyntax(0);
}

void QBSourceViewerControl::xmlField_Open()
{
    m_xmlField->SetScrollbars(m_horizontalSB, m_verticalSB);
    // Reindenting comes before the two resets, so that whatever undo steps or changed-line marks
    // it leaves are cleared with the rest and a newly opened field starts without either.
    m_xmlField->ReindentText();
    m_xmlField->ResetUndo();
    m_xmlField->ClearDirtyLines();
}

void QBSourceViewerControl::placeScrollBars()
{
    // At the design size: horizontal 0,583 643x15, vertical 643,0 16x584; each keeps its
    // distances to the sides it is locked to.
    const int w = width();
    const int h = height();
    // In a view of 800 x 500 the horizontal bar is at 0, 483 with size 784 x 15 and the vertical
    // one at 784, 0 with size 16 x 484, so they do not overlap in the corner.
    m_horizontalSB->setGeometry(0, h - 17, w - 16, 15);
    m_verticalSB->setGeometry(w - 16, 0, 16, h - 16);
}

// The field and the symbol bar follow the size through their locks; the scroll bars are plain Qt
// widgets without any, so they are placed by hand after each resize.
void QBSourceViewerControl::resizeEvent(QResizeEvent *event)
{
    ContainerControl::resizeEvent(event);
    placeScrollBars();
}

// The field's own undo history decides both items. An item that the menu bar does not have is
// skipped, and the other is still set.
void QBSourceViewerControl::Event_EnableMenuItems()
{
    if (toolkit::MenuItem *item = MenuBarItem(QStringLiteral("EditUndo")))
        item->setEnabled(m_xmlField->CanUndo());
    if (toolkit::MenuItem *item = MenuBarItem(QStringLiteral("EditRedo")))
        item->setEnabled(m_xmlField->CanRedo());
}

void QBSourceViewerControl::AddMenuHandlers()
{
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditUndo"), [this] {
        m_xmlField->Undo();
        return true;
    });
    toolkit::MenuHandlers::bind(this, QStringLiteral("EditRedo"), [this] {
        m_xmlField->Redo();
        return true;
    });
    toolkit::MenuHandlers::bind(this, QStringLiteral("debugFindAll"), [this] {
        m_thread1->Run();
        return true;
    });
}

// -- the pane's operations -------------------------------------------------------------------------

void QBSourceViewerControl::bindPane(clipContainer *pane)
{
    // The pane is set before the view can open below, so that code run by the opening already
    // finds it in the field.
    m_xmlField->parentContainer = pane;
    // A view made inside an open container is not opened by it: it opens here, once.
    if (!RectControl::isOpen())
        openSet();
}

void QBSourceViewerControl::setContent()
{
    m_xmlField->getTextFromClip();
}

void QBSourceViewerControl::Reset()
{
    // With the history dropped, Undo cannot go back past the text that was saved.
    m_xmlField->ResetUndo();
    m_xmlField->markSaved(); // after a save: the text is the clip as saved
}

bool QBSourceViewerControl::updateClipForce(bool force)
{
    return m_xmlField->updateClipForce(force);
}

void QBSourceViewerControl::loseFocus()
{
    m_xmlField->loseFocus();
}

bool QBSourceViewerControl::showLineNumbers()
{
    return m_xmlField->showLineNumbers();
}

bool QBSourceViewerControl::showInvisibleCharacters()
{
    return m_xmlField->showInvisibleCharacters();
}

void QBSourceViewerControl::SelectLine(int index, bool redraw)
{
    // The text may still be coming in; finishing that first makes sure that the line asked for is
    // there to be selected.
    m_xmlField->finishLoading();
    m_xmlField->SelectLine(index, redraw);
}

void QBSourceViewerControl::loadColorSyntax(int clipType)
{
    m_xmlField->loadColorSyntax(clipType);
}

QString QBSourceViewerControl::shownText() const
{
    return m_xmlField->Text();
}

std::pair<qint64, qint64> QBSourceViewerControl::selection() const
{
    // Start then length, the order of selectText's parameters, so a pair kept from here can be
    // handed back to restore the selection.
    return {m_xmlField->SelStart(), m_xmlField->SelLength()};
}

void QBSourceViewerControl::selectText(qint64 start, qint64 length)
{
    m_xmlField->selectText(start, length);
}

// -- the caret, the symbol bar and the caret line --------------------------------------------------

QString QBSourceViewerControl::selectionInfo(LineIndex line, TextPos column, TextPos length)
{
    QString text = QString::number(line) + u':' + QString::number(column);
    if (length > 0)
        text += QStringLiteral(" (") + QString::number(length) + u')';
    return text;
}

void QBSourceViewerControl::xmlField_SelChanged(LineIndex line, TextPos column, TextPos length)
{
    m_fieldInfo->setTextSelectionInfo(selectionInfo(line, column, length));
    // The symbol is looked up only when the caret changes line, so typing or moving within a line
    // costs no search. The lookup takes one less than the reported line: 12 asks for 11, whereas
    // CaretLine() is passed on as it is elsewhere.
    if (line != m_lastLine && m_xmlField->SymbolCount() > 0)
        m_fieldInfo->setCurrentSymbol(m_xmlField->SymbolAtLineNotHidden(line - 1));
    // Kept even when there were no symbols to look up. A caret that then stays on its line causes
    // no second lookup here, and xmlField_HighlightingComplete fills the gap.
    m_lastLine = line;
}

void QBSourceViewerControl::xmlField_HighlightingComplete()
{
    // The symbols are scanned with the colours, so a text just loaded has none yet when its caret
    // is first reported: the bar takes the caret line's symbol once they are there, rather than
    // keep the one of the text shown before.
    if (m_xmlField->SymbolCount() == 0)
        m_fieldInfo->setCurrentSymbol(nullptr);
    else
        m_fieldInfo->setCurrentSymbol(m_xmlField->SymbolAtLineNotHidden(m_xmlField->CaretLine()));
}

bool QBSourceViewerControl::xmlField_UseBackgroundColorForLine(LineIndex line, QRgb &colour)
{
    if (line == m_xmlField->CaretLine())
        colour = QBColorSyntax::colorLineHighLight();
    // The answer is true for every line, but the colour is changed for the caret line alone; other
    // lines keep the one passed in.
    return true;
}

void QBSourceViewerControl::xmlField_PaintBelowLine(LineIndex line, toolkit::Graphics &g, int x, int y, int width,
                                                    int height)
{
    if (line != m_xmlField->CaretLine())
        return;
    // Derived from the highlight colour at each paint, so the frame follows a change of that
    // colour without being stored.
    const QRgb frame = EditFieldGlobals::DarkerColor(QBColorSyntax::colorLineHighLight(), 30);
    g.setForeColor(QColor(qRed(frame), qGreen(frame), qBlue(frame)));
    // Both edges stay inside the line: at y 40 with height 16 the lower one is drawn at 55 and the
    // upper one at 40, so neither touches a neighbouring line.
    g.DrawLine(x, y + height - 1, x + width, y + height - 1);
    g.DrawLine(x, y, x + width, y);
}

void QBSourceViewerControl::xmlField_GutterClicked(LineIndex, int x, int)
{
    // Just the left edge of the gutter, x below 10, sets bookmarks; clicks further right do
    // nothing here.
    if (x < 10)
        toggleBookmark();
}

void QBSourceViewerControl::toggleBookmark()
{
    const LineIndex line = m_xmlField->CaretLine();
    // A reference to the field's own table, so the changes below reach the field directly; a copy
    // would lose them. The line is the key, and the value true only fills the place.
    QHash<LineIndex, QVariant> &bookmarks = m_xmlField->BookmarkTable();
    if (m_xmlField->LineHasBookmark(line))
        bookmarks.remove(line);
    else
        bookmarks.insert(line, true);
    // The line is marked as stale before the redraw so that the redraw includes its bookmark. The
    // list of bookmarks is reloaded last, once the table has its new state.
    m_xmlField->InvalidateLine(line);
    m_xmlField->Redraw(false);
    reloadBookmarks();
}

void QBSourceViewerControl::fieldInfo_SymbolSelected(const DocumentSymbolPtr &symbol)
{
    if (!symbol)
        return;
    // A symbol records a character position while the selection works by line, so the position is
    // converted first. A null symbol has been turned away above and leaves the caret where it is.
    m_xmlField->SelectLine(m_xmlField->LineNumAtCharPos(symbol->Offset), true);
}
