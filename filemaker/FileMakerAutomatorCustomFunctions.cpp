// FileMakerAutomator, custom functions: reading the list of Manage Custom Functions, and creating
// and rewriting functions through its edit dialog.
#include "filemaker/FileMakerAutomator.h"

#include "filemaker/AXToolbox.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomatorElements.h"
#include "app/QBNotification.h"
#include "clips/QBCustomFunctionObject.h"
#include "filemaker/OSXTypist.h"
#include "toolkit/Text.h"
#include "ui/ExtendsDictionary.h"

using namespace FileMakerAutomatorElements;
using platform::AXValue;
namespace ax = platform::ax;

namespace {

// Compares the nodes behind the elements, not the shared pointers, so two elements made for one
// window count as the same. A missing window equals nothing, not even another missing one.
bool sameWindow(const AXUIElementPtr &a, const AXUIElementPtr &b)
{
    return !isMissing(a) && !isMissing(b) && a->node() == b->node();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Custom functions

void FileMakerAutomator::UpdateCustomFunctionsFromFileMaker()
{
    if (!isManageCustomFunctions())
        return;
    // Filled apart from the held dictionary, so a caller that kept the old pointer sees no
    // half-read list.
    auto functions = std::make_shared<toolkit::Dictionary>();
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return;
    const CFArray rows = driver->QueryElementWithRoles(window, {kScrollArea, kTable, kRow}, false);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AXUIElementPtr row = AXToolbox::MakeAXUIElementWith(rows.at(i));
        if (row) {
            const CFArray texts = driver->GetChildrenWithRole(row, kStaticText, false);
            // A function's row has exactly three static texts: the name first, the parameter text
            // second. Rows of any other shape are passed over.
            if (texts.size() == 3)
                functions->setValue(textOf(texts, 0), textOf(texts, 1));
        }
        // Lets the other cooperative threads run between rows, since a long list takes many
        // Accessibility calls.
        toolkit::Thread::yield();
    }
    // Gives Compare an empty dictionary instead of null on the first read.
    if (!FileMakerCustomFunctions)
        FileMakerCustomFunctions = std::make_shared<toolkit::Dictionary>();
    if (!ExtendsDictionary::Compare(FileMakerCustomFunctions, functions)) {
        // Stored before the notification is posted, so that whoever reads the list in answer to it
        // gets the new one.
        FileMakerCustomFunctions = functions;
        QBNotification::postNotification(QBNotification::kXMFNUpdated);
    }
}

// The struct's default positions; a version whose dialogs count their buttons differently
// overrides this.
FileMakerAutomator::CustomFunctionButtons FileMakerAutomator::customFunctionButtons() const
{
    return {};
}

// Edits one listed function per pass and then starts again at the first row. With A, B and C
// listed and B and C handed over, the first pass skips A and edits B, the second skips A and B and
// edits C, and the third finds nothing left and ends. Functions that FileMaker does not list are
// not created.
void FileMakerAutomator::UpdateCustomFunctions(const CustomFunctionDictionary &functions)
{
    if (functions.isEmpty() || !isManageCustomFunctions())
        return;
    const AXUIElementPtr manageWindow = driver->GetFocusedWindowElement();
    if (isMissing(manageWindow))
        return;
    CFArray rows = driver->QueryElementWithRoles(manageWindow, {kScrollArea, kTable, kRow}, false);
    // This is what ends the loop: every edit adds its row's name, so no row is edited again after
    // a restart.
    QStringList handled; // the names edited so far
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            toolkit::Thread::yield();
        const AXUIElementPtr row = AXToolbox::MakeAXUIElementWith(rows.at(i));
        if (!row)
            continue;
        const CFArray texts = driver->GetChildrenWithRole(row, kStaticText, false);
        if (texts.size() != 3)
            continue;
        const QString listed = textOf(texts, 0);
        if (handled.contains(listed, Qt::CaseInsensitive))
            continue;
        // The first key that matches decides, even when its object is no custom function; the cast
        // then leaves null and the row is skipped.
        std::shared_ptr<QBCustomFunctionObject> function;
        for (const auto &[key, object] : functions) {
            if (toolkit::sameText(key, listed)) {
                function = std::dynamic_pointer_cast<QBCustomFunctionObject>(object);
                break;
            }
        }
        if (!function)
            continue;
        // Two names go in, the listed one here and the object's own after the edit. When the key
        // "Foo" carries an object named "Bar", the row comes back as "Bar" and must not be taken
        // for a function still to be edited.
        handled.append(listed);
        const QStringList parameters = function->parameters;
        const QString name = function->name();
        const QString calculation = function->Calculation();
        const bool visible = function->visible();
        // editCustomFunction is not told the row: Edit works on the selected one, so the selection
        // comes first, with a pause for FileMaker to take it in.
        row->SetAttributeValue(ax::kSelected, AXValue::boolean(true));
        AppDriver::Delay();
        UpdateCustomFunction(name, parameters, calculation, visible);
        handled.append(name);
        // The edit changed FileMaker's list (a renamed function moves; every row is rebuilt):
        // read it again from the top, in the window that must be in front again.
        const AXUIElementPtr window = driver->GetFocusedWindowElement();
        // If the edit dialog stayed open or another window came forward, the remaining functions
        // are left as they are.
        if (!sameWindow(window, manageWindow))
            return;
        rows = driver->QueryElementWithRoles(window, {kScrollArea, kTable, kRow}, false);
        // The loop's own increment turns this into 0, the first row of the new list.
        i = -1;
    }
}

void FileMakerAutomator::UpdateCustomFunction(const QString &name, const QStringList &parameters,
                                              const QString &calculation, bool visible)
{
    editCustomFunction(name, parameters, calculation, visible, false);
}

void FileMakerAutomator::CreateCustomFunction(const QString &name, const QStringList &parameters,
                                              const QString &calculation, bool visible)
{
    editCustomFunction(name, parameters, calculation, visible, true);
}

// Opens the edit dialog, remembers it in m_editDialog, fills it and closes it with OK or Cancel.
// The row to edit must already be selected when create is false.
void FileMakerAutomator::editCustomFunction(const QString &name, const QStringList &parameters,
                                            const QString &calculation, bool visible, bool create)
{
    const CustomFunctionButtons buttons = customFunctionButtons();
    // The Edit (or New) button is Manage Custom Functions' own: pressed only while it is in front.
    const AXUIElementPtr manageWindow = driver->GetFocusedWindowElement();
    if (isMissing(manageWindow) || !isManageCustomFunctions())
        return;
    (void)driver->PressButtonVintage(create ? buttons.create : buttons.edit);
    // Every further press belongs to the edit dialog: when it did not open, nothing is pressed.
    const AXUIElementPtr dialog = driver->GetFocusedWindowElement();
    // Manage Custom Functions still having the focus means that the press opened nothing.
    if (isMissing(dialog) || sameWindow(dialog, manageWindow))
        return;
    // Set before the steps below, because pressInEditDialog refuses every press while no dialog is
    // remembered.
    m_editDialog = dialog;
    // A new function has no parameters to delete, so create skips that step; a failed deletion
    // skips the filling. Any false leads to Cancel, which gives up what was filled in so far. If
    // the focus has left the dialog, not even Cancel is pressed.
    const bool filled = (create || DeleteCustomFunctionParameters())
                        && PopulateCustomFunctionFields(name, parameters, calculation, visible);
    (void)pressInEditDialog(filled ? buttons.ok : buttons.cancel);
    // From here on pressInEditDialog answers false until the next edit opens its dialog.
    m_editDialog.reset();
}

bool FileMakerAutomator::editDialogInFront()
{
    return m_editDialog && sameWindow(driver->GetFocusedWindowElement(), m_editDialog);
}

// Button positions are counted in the focused window, so the same number in another window would
// press something else; hence the test right before each press.
bool FileMakerAutomator::pressInEditDialog(qint64 position)
{
    return editDialogInFront() && driver->PressButton(position);
}

// Answers true when there is nothing to delete, so a function without parameters goes on to be
// filled.
bool FileMakerAutomator::DeleteCustomFunctionParameters()
{
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return false;
    // The parameter list is the third scroll area, counted from 1; the calculation is in the
    // fourth.
    const AXUIElementPtr area = driver->GetNthChildWithRole(window, kScrollArea, 3);
    if (!area)
        return false;
    const CFArray rows = driver->QueryElementWithRoles(area, {kTable, kRow}, false);
    if (rows.isEmpty())
        return true;
    const AXUIElementPtr first = AXToolbox::MakeAXUIElementWith(rows.first());
    if (!first)
        return false;
    first->SetAttributeValue(ax::kSelected, AXValue::boolean(true));
    const qint64 remove = customFunctionButtons().remove;
    // One press per row counted before the first deletion: three parameters, three presses. Only
    // the first row is selected, once, so the loop relies on the dialog keeping a row selected
    // after each press.
    for (qsizetype n = 0; n < rows.size(); ++n) {
        if (!pressInEditDialog(remove))
            return false;
        toolkit::Thread::yield();
    }
    return true;
}

// Fills in the name, the parameters, the calculation and the visibility, in that order. A false
// sends the caller to Cancel, so a half-filled dialog is not confirmed.
bool FileMakerAutomator::PopulateCustomFunctionFields(const QString &name, const QStringList &parameters,
                                                      const QString &calculation, bool visible)
{
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return false;
    // The first text field is the function's name, the second the entry for one parameter.
    const CFArray fields = driver->GetChildrenWithRole(window, QStringLiteral("AXTextField"), false);
    if (fields.size() < 2)
        return false;
    const AXUIElementPtr nameField = AXToolbox::MakeAXUIElementWith(fields.at(0));
    const AXUIElementPtr entryField = AXToolbox::MakeAXUIElementWith(fields.at(1));
    if (!driver->SetAttributeOfElementAsString(nameField, ax::kValue, name))
        return false;
    const qint64 add = customFunctionButtons().add;
    // Each parameter is written into the same entry field and taken over by Add before the next
    // one replaces it, so they are added in the order of the list.
    for (const QString &parameter : parameters) {
        if (entryField)
            setFocused(entryField);
        (void)driver->SetAttributeOfElementAsString(entryField, ax::kValue, parameter);
        if (!pressInEditDialog(add))
            return false;
        toolkit::Thread::yield();
    }
    const AXUIElementPtr area = driver->GetNthChildWithRole(window, kScrollArea, 4);
    if (!area)
        return false;
    const AXUIElementPtr text = driver->GetNthChildWithRole(area, QStringLiteral("AXTextArea"), 1);
    if (!text)
        return false;
    (void)driver->SetAttributeOfElementAsString(text, ax::kValue, calculation);
    // Visibility is a pair of boxes, the first for visible and the second for hidden; one of them
    // is pressed.
    const CFArray boxes = driver->GetChildrenWithRole(window, QStringLiteral("AXCheckBox"), false);
    if (boxes.size() < 2)
        return false;
    const AXUIElementPtr shown = AXToolbox::MakeAXUIElementWith(boxes.at(0));
    const AXUIElementPtr hidden = AXToolbox::MakeAXUIElementWith(boxes.at(1));
    // PerformAction goes straight to the box and not through pressInEditDialog, so the dialog is
    // tested here.
    if (!shown || !hidden || !editDialogInFront())
        return false;
    (visible ? shown : hidden)->PerformAction(ax::kPressAction);
    return true;
}
