/*
 * Shows the functions of the pane's clip in a list and edits the selected one in a panel beside
 * it. Render fills the list, and a selection change goes through handleSelection to refreshDetail,
 * which finds the object at selectedID and has reload fill the controls. Edits go the other way: a
 * control's handler calls edit or saveParameterList, which get the function from editedFunction,
 * change it and mark the pane's source view as out of date. The flag loading separates the two
 * directions, so code that fills controls must set it first and clear it on every way out.
 */
#include "viewer/XMFNContainer.h"

#include "clips/QBClip.h"
#include "clips/QBCustomFunctionObject.h"
#include "toolkit/Appearance.h"
#include "toolkit/Graphics.h"
#include "toolkit/Label.h"
#include "toolkit/Listbox.h"
#include "toolkit/Picture.h"
#include "toolkit/Separator.h"
#include "ui/UISplitter.h"
#include "viewer/QBCustomFunctionObjectListbox.h"
#include "viewer/QBViewerControls.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {

// The drag handle of a parameter row (iconFmNorthSouth): a small up and down arrow around a grip
// of two lines, in the grey of the list icons, 16 points square.
const toolkit::Picture &northSouthIcon()
{
    // Drawn once, at the first call, and kept in a static, so the reference returned below stays
    // valid for later paints.
    static const std::shared_ptr<toolkit::Picture> icon = [] {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor grey(0x76, 0x7F, 0x8B);
        QPainterPath up;
        up.moveTo(8, 1);
        up.lineTo(12, 5);
        up.lineTo(4, 5);
        up.closeSubpath();
        // The up arrow mirrored about y = 8: the tip goes from 1 to 15 and the base from 5 to 11.
        QPainterPath down;
        down.moveTo(8, 15);
        down.lineTo(12, 11);
        down.lineTo(4, 11);
        down.closeSubpath();
        p.fillPath(up, grey);
        p.fillPath(down, grey);
        p.fillRect(QRect(4, 7, 8, 1), grey);
        p.fillRect(QRect(4, 9, 8, 1), grey);
        // Painting is finished before the image is handed to the picture.
        p.end();
        return std::make_shared<toolkit::Picture>(image);
    }();
    return *icon;
}

} // namespace

// The parameter list of the editor: column 0 the drag handle, column 1 the name, edited in place
// after a double click; its events go to the viewer.
class XMFNContainer::ParameterList : public toolkit::Listbox {
public:
    ParameterList(XMFNContainer &owner, QWidget *parent)
        : toolkit::Listbox(parent)
        , m_owner(owner)
    {
    }

protected:
    // Editing starts on the selected row, wherever in the list the double click fell; without a
    // selected row nothing happens.
    void Event_DoubleClick(int, int, int, int) override
    {
        const int row = ListIndex();
        if (row < 0)
            return;
        // The cell must be editable before EditCell opens it. Event_CellLostFocus turns it back to
        // normal, so the next edit takes a double click again.
        setCellType(row, 1, TypeEditable);
        EditCell(row, 1);
        // ActiveCell can be null, so it is tested before the whole name is selected for
        // overtyping.
        if (QLineEdit *editor = ActiveCell())
            editor->selectAll();
    }
    void Event_CellLostFocus(int row, int column) override
    {
        const int selected = ListIndex();
        if (selected >= 0 && CellType(selected, 1) == TypeEditable)
            setCellType(row, column, TypeNormal);
    }
    // Rows put in by reload or by a reorder can raise this too; saveParameterList then returns at
    // once because loading is set.
    void Event_Change() override { m_owner.saveParameterList(); }
    // The edited name is in the cell once the edit is committed.
    void Event_CellAction(int, int) override { m_owner.saveParameterList(); }
    void Event_GotFocus() override { m_owner.reportFocus(this); }
    bool Event_CellBackgroundPaint(toolkit::Graphics &g, int row, int column) override
    {
        // Rows past the last parameter get no handle. The icon is 16 points in a column and row of
        // 20, so an offset of 2 centres it both ways.
        if (row < ListCount() && column == 0)
            g.DrawPicture(northSouthIcon(), 2, 2);
        return false;
    }
    // The list moves no row itself: the names are put in their new order here, the moved rows stay
    // selected, and the new order goes to the function at once (before this, a reorder reached the
    // function only with the next selection change inside this list, and showing another function
    // first dropped it).
    bool Event_DragReorderRows(int newPosition, int) override
    {
        // Splits the names into moved and staying ones, both in their old order. newPosition is
        // taken as an index into the staying names, so it may run from 0 up to their count, where
        // the moved names go to the end.
        QStringList staying;
        QStringList moved;
        for (int row = 0; row < ListCount(); ++row)
            (Selected(row) ? moved : staying).append(Cell(row, 1));
        if (moved.isEmpty() || newPosition < 0 || newPosition > staying.size())
            return false;
        // With A, B, C, D and B dragged to position 2, the staying names are A, C, D and the
        // result is A, C, B, D. Several moved names are put in one after another and stay
        // together.
        QStringList order = staying;
        for (int i = 0; i < moved.size(); ++i)
            order.insert(newPosition + i, moved.at(i));
        // The old value is put back afterwards instead of plain false, so a reorder inside another
        // load would not end that load's protection. Without the flag, a change event raised after
        // DeleteAllRows would save an empty or half-filled parameter list.
        const bool wasLoading = m_owner.loading;
        m_owner.loading = true; // the rebuilt rows and selection are not edits
        DeleteAllRows();
        for (const QString &name : order) {
            AddRow(QString());
            setCell(LastIndex(), 1, name);
        }
        // The moved names lie side by side from newPosition on, so their new rows follow from the
        // index alone; looking them up by name would fail with equal names.
        for (int i = 0; i < moved.size(); ++i)
            setSelected(newPosition + i, true);
        m_owner.loading = wasLoading;
        // This has to come after loading is restored, since saveParameterList does nothing while
        // it is set.
        m_owner.saveParameterList();
        return true;
    }

private:
    XMFNContainer &m_owner;
};

// Builds the child controls and wires them to this viewer. The list takes 287 points and the panel
// starts at 288, one point further, so that 288 + 445 fills the width of 733; the preview has the
// same bounds as the panel in order to cover it completely.
XMFNContainer::XMFNContainer(clipContainer *pane)
    : QBClipTypeViewer(pane)
{
    setBounds(0, 0, 733, 329);

    m_splitter = new UISplitter(this);
    QBViewerControls::setUpSplitter(*m_splitter, 287, 329, QStringLiteral("XMFNViewer_Splitter1Position"));
    m_splitter->StopAtMinOffset = false;

    m_list = new QBCustomFunctionObjectListbox(this);
    m_list->setName(QStringLiteral("CFlist"));
    m_list->setBounds(0, 0, 287, 329);
    QBViewerControls::setUpObjectList(*m_list, 2, QString(), QStringLiteral("XMFN_ColumnWidths"), true, false);
    m_list->setLocks(true, true, false, true);
    m_list->setHeading(0, QStringLiteral("Function Name"));
    m_list->setHeading(1, QStringLiteral("Parameters"));
    m_list->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_list->gotFocusHandler = [this](QBObjectListbox &list) { reportFocus(&list); };
    m_list->changeHandler = [this](const UIListBoxSourceArray &rows) { handleSelection(rows); };

    // The editor panel; the preview, made after it, stands in front of it while it is shown.
    m_panel = new toolkit::ContainerControl(this);
    m_panel->setName(QStringLiteral("Rectangle1"));
    m_panel->setBounds(288, 0, 445, 329);
    m_panel->setLocks(true, true, true, true);
    m_panel->setBackColor(QColor(0xEF, 0xEF, 0xEF));

    // Used for the labels, the name field and the parameter list; the calculation gets its font
    // from the preferences in its openHandler.
    const auto smallFont = [](QWidget *control) {
        QFont font = control->font();
        font.setPointSize(11);
        control->setFont(font);
    };
    auto *labelFunction = new toolkit::Label(m_panel, QStringLiteral("Function Name"));
    labelFunction->setName(QStringLiteral("labelFunction"));
    labelFunction->setBounds(22, 2, 403, 20);
    labelFunction->setLocks(true, true, true, false);
    smallFont(labelFunction);
    m_name = new QBTextField(m_panel);
    m_name->setName(QStringLiteral("functionName"));
    m_name->setBounds(22, 24, 403, 22);
    m_name->setLocks(true, true, true, false);
    smallFont(m_name);
    auto *labelParams = new toolkit::Label(m_panel, QStringLiteral("Parameters"));
    labelParams->setName(QStringLiteral("labelParams"));
    labelParams->setBounds(22, 49, 403, 20);
    labelParams->setLocks(true, true, true, false);
    smallFont(labelParams);
    m_parameters = new ParameterList(*this, m_panel);
    m_parameters->setName(QStringLiteral("parameterList"));
    m_parameters->setBounds(22, 69, 403, 71);
    m_parameters->setLocks(true, true, true, false);
    m_parameters->setColumnCount(2);
    // The fixed 20 points hold the drag handle and the name takes the rest;
    // Event_CellBackgroundPaint counts on this width and on the row height of 20 set below.
    m_parameters->setColumnWidths(QStringLiteral("20,*"));
    m_parameters->setHasHeading(false);
    m_parameters->setColumnsResizable(false);
    m_parameters->setDefaultRowHeight(20);
    m_parameters->setSelectionType(toolkit::Listbox::SelectionType::Single);
    m_parameters->setEnableDragReorder(true);
    m_parameters->setEnableDrag(false);
    m_parameters->setBorder(true);
    m_parameters->setScrollBarVertical(true);
    m_parameters->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    smallFont(m_parameters);
    auto *line = new toolkit::Separator(m_panel);
    line->setName(QStringLiteral("Separator1"));
    line->setBounds(0, 149, 445, 4);
    line->setLocks(true, true, true, false);
    line->setEnabled(false);
    m_detail = new QBTextArea(m_panel);
    m_detail->setName(QStringLiteral("Detail"));
    m_detail->setBounds(0, 151, 445, 147);
    m_detail->setLocks(true, true, true, true);
    m_detail->setFrameShape(QFrame::NoFrame);
    m_detail->setTabChangesFocus(false);
    m_visibility = new QBCheckBox(m_panel, QStringLiteral("Available only for accounts assigned full access privileges"));
    m_visibility->setName(QStringLiteral("CheckBoxVisibility"));
    m_visibility->setBounds(20, 302, 405, 20);
    m_visibility->setLocks(true, false, true, true);

    m_preview = new QBViewerPreviewCanvas(this);
    m_preview->setName(QStringLiteral("preview"));
    m_preview->setBounds(288, 0, 445, 329);
    m_preview->setLocks(true, true, true, true);
    m_preview->gotFocusHandler = [this](QBViewerPreviewCanvas &canvas) { reportFocus(&canvas); };

    m_name->gotFocusHandler = [this] { reportFocus(m_name); };
    m_detail->gotFocusHandler = [this] { reportFocus(m_detail); };
    m_detail->openHandler = [this] { QBViewerControls::applySourceFontPrefs(*m_detail); };
    // The handlers read the control's text when they run, inside edit, so nothing is read or
    // stored while loading is set or when there is no function.
    m_name->textChangeHandler = [this] { edit([this](QBCustomFunctionObject &f) { f.setName(m_name->Text()); }); };
    m_detail->textChangeHandler = [this] {
        edit([this](QBCustomFunctionObject &f) { f.setCalculation(m_detail->Text()); });
    };
    m_visibility->actionHandler = [this] {
        // The box states the restriction and the function stores the opposite: a ticked box gives
        // setVisible(false). reload inverts the value in the same way, and the two must stay in
        // step.
        edit([this](QBCustomFunctionObject &f) { f.setVisible(!m_visibility->Value()); });
    };
}

XMFNContainer::~XMFNContainer() = default;

// Defined here because ParameterList is only declared in the header, and turning its pointer into
// a Listbox pointer needs the full class.
toolkit::Listbox *XMFNContainer::parameterList() const
{
    return m_parameters;
}

void XMFNContainer::Event_Open()
{
    if (toolkit::IsDarkMode())
        m_panel->setBackColor(QColor(0x31, 0x31, 0x31));
    m_splitter->RestoreSplitterPosition();
}

// A null leaves the earlier weak reference in place; CustomFunction then gives that function for
// as long as something else keeps it alive.
void XMFNContainer::setCustomFunction(const std::shared_ptr<QBCustomFunctionObject> &function)
{
    if (function)
        mCustomFunction = function;
}

// The pane is stored in this viewer and in the list before the rows are built, because
// refreshDetail, passed along as a callback, reads the clip through cParent.
void XMFNContainer::Render(clipContainer *pane, bool keepSelection)
{
    cParent = pane;
    m_list->cParent = pane;
    QBViewerControls::renderObjectRows("XMFNContainer", *m_list, pane, keepSelection, selectedID,
                                       QBViewerControls::titleOf<QBCustomFunctionObject>("a custom function"),
                                       [this] { refreshDetail(); });
}

void XMFNContainer::handleSelection(const UIListBoxSourceArray &rows)
{
    if (QBViewerControls::selectOne(rows, *m_preview, selectedID))
        refreshDetail();
}

// Without a clip, objects or a single selected row, the editor and the preview stay as they are.
void XMFNContainer::refreshDetail()
{
    const std::shared_ptr<QBClip> clip = cParent ? cParent->clip() : nullptr;
    if (!clip || clip->clipObjects.isEmpty() || selectedID < 0)
        return;
    // With three objects and a selectedID of 5, the first object is shown. The list is known not
    // to be empty here, so index 0 exists.
    if (selectedID > clip->clipObjects.size() - 1)
        selectedID = 0;
    const QBClipObjectPtr object = clip->clipObjects.at(selectedID);
    // An empty entry brings the preview in front of the editor and leaves the function held so far
    // unchanged.
    if (!object) {
        m_preview->setVisible(true);
        return;
    }
    auto function = std::dynamic_pointer_cast<QBCustomFunctionObject>(object);
    // The lines below use the function without a further test, so they rely on throwNotA not
    // returning.
    if (!function)
        QBViewerControls::throwNotA("a custom function");
    // Read again: an edit typed while the clip was analysed anew went into the element through
    // the function it replaces.
    function->refresh();
    // The function must be set before reload, which takes it from CustomFunction and not from an
    // argument.
    setCustomFunction(function);
    reload();
    m_preview->setVisible(false);
}

// Copies the function into the controls with loading set, so that the text handlers and the list's
// change event do not write the values straight back.
void XMFNContainer::reload()
{
    const std::shared_ptr<QBCustomFunctionObject> function = CustomFunction();
    loading = true;
    QBViewerControls::showText(*m_name, function ? function->name() : QString());
    QBViewerControls::showText(*m_detail, function ? function->Calculation() : QString());
    m_parameters->DeleteAllRows();
    // Without a function the texts and parameter rows are already empty at this point and the
    // check box keeps its state. loading has to be cleared here as well, or later edits would be
    // ignored.
    if (!function) {
        loading = false;
        return;
    }
    m_visibility->setValue(!function->visible());
    for (const QString &parameter : function->parameters) {
        m_parameters->AddRow(QString());
        m_parameters->setCell(m_parameters->LastIndex(), 1, parameter);
    }
    loading = false;
}

// The shared pointer returned keeps the function alive while the caller changes it, even if the
// clip drops it meanwhile. The result is null when the object at selectedID is missing or of
// another type, and the callers then drop the edit.
std::shared_ptr<QBCustomFunctionObject> XMFNContainer::editedFunction()
{
    if (std::shared_ptr<QBCustomFunctionObject> function = CustomFunction())
        return function;
    auto function = std::dynamic_pointer_cast<QBCustomFunctionObject>(QBViewerControls::analysedObject(cParent, selectedID));
    setCustomFunction(function);
    return function;
}

void XMFNContainer::saveParameterList()
{
    if (loading)
        return;
    const std::shared_ptr<QBCustomFunctionObject> function = editedFunction();
    if (!function)
        return;
    // The complete list is handed over each time, in row order, so one call covers a renamed
    // parameter as well as a new order.
    QStringList names;
    for (int row = 0; row < m_parameters->ListCount(); ++row)
        names.append(m_parameters->Cell(row, 1));
    function->saveParameters(names);
    // The source view's text dates from before this change; clearing the flag tells the pane that
    // it has to be rendered again.
    if (parentContainer)
        parentContainer->sourceViewHasRendered = false;
}

// The common path for the name, the calculation and the check box. The change runs at once and is
// not kept, so the handlers may capture this viewer by pointer.
void XMFNContainer::edit(const std::function<void(QBCustomFunctionObject &)> &change)
{
    if (loading)
        return;
    const std::shared_ptr<QBCustomFunctionObject> function = editedFunction();
    if (!function)
        return;
    change(*function);
    if (parentContainer)
        parentContainer->sourceViewHasRendered = false;
}

void XMFNContainer::SetFont(const QString &name)
{
    QBViewerControls::setSourceFont(*m_detail, name);
}

void XMFNContainer::SetFontSize(int size)
{
    QBViewerControls::setSourceFontSize(*m_detail, size);
}

void XMFNContainer::reportFocus(QWidget *control)
{
    QBViewerControls::reportFocus(*this, control);
}

toolkit::Listbox *XMFNContainer::objectList() const
{
    return m_list;
}
