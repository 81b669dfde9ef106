// FileMakerAutomator, Manage Database: its tabs and list areas, selecting a table occurrence in
// the tables, fields and relationship-graph tabs, and the graph's scroll position.
#include "filemaker/FileMakerAutomator.h"

#include "filemaker/AXToolbox.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomatorElements.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/GUIDriver.h"
#include "platform/SyntheticInput.h"
#include "toolkit/Text.h"

using namespace FileMakerAutomatorElements;
using platform::AXValue;
namespace ax = platform::ax;

namespace {

// Holds a key down for its own life (the graph's Up Arrow around the scroll bar look-up).
class KeyHold {
public:
    // With hold false the object does nothing at either end. The flag is kept, so the release is
    // sent exactly when the press was.
    KeyHold(int charCode, int keyCode, bool hold) : m_char(charCode), m_key(keyCode), m_held(hold)
    {
        if (m_held)
            platform::SyntheticInput::instance().keyEvent(m_char, m_key, true);
    }
    ~KeyHold()
    {
        if (m_held)
            platform::SyntheticInput::instance().keyEvent(m_char, m_key, false);
    }
    // A copy would send the release a second time.
    KeyHold(const KeyHold &) = delete;
    KeyHold &operator=(const KeyHold &) = delete;

private:
    int m_char;
    int m_key;
    bool m_held;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Manage Database tabs and areas

bool FileMakerAutomator::SelectManageTables()
{
    // Tabs count from 0: tables, fields, relationship graph. The window test comes first so that
    // no tab is selected in another window.
    return driver && isManageDatabaseWindowFront() && driver->SelectTab(0);
}

bool FileMakerAutomator::SelectManageFields()
{
    return driver && isManageDatabaseWindowFront() && driver->SelectTab(1);
}

bool FileMakerAutomator::SelectManageFRG()
{
    return driver && isManageDatabaseWindowFront() && driver->SelectTab(2);
}

// Finds the first table inside a scroll area of the tab group and leaves the focus on it. It
// serves both lists, since it goes by the tab in front; null means that no focus was set.
AXUIElementPtr FileMakerAutomator::focusTabList()
{
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return nullptr;
    const CFArray lists = driver->QueryElementWithRoles(window, {kTabGroup, kScrollArea, kTable}, false);
    if (lists.isEmpty())
        return nullptr;
    const AXUIElementPtr list = AXToolbox::MakeAXUIElementWith(lists.first());
    if (!list)
        return nullptr;
    setFocused(list);
    return list;
}

// The one place where the tables list is found: SelectManageTablesArea and selectTableRow both
// come through here, so a version class needs to override only this.
AXUIElementPtr FileMakerAutomator::GetManageTablesArea()
{
    return focusTabList();
}

bool FileMakerAutomator::SelectManageTablesArea()
{
    const AXUIElementPtr list = GetManageTablesArea();
    if (!list)
        return false;
    // The list found above already has the focus; an override that only finds it gets the focus
    // here.
    setFocused(list);
    return true;
}

bool FileMakerAutomator::SelectManageFieldsArea()
{
    return focusTabList() != nullptr;
}

bool FileMakerAutomator::SelectManageFRGArea()
{
    // The graph is not reached as an element like the lists: a click in the middle of the window
    // gives it the focus.
    return driver && driver->ClickCenterOfWindow();
}

// ---------------------------------------------------------------------------------------------
// Selecting a table occurrence

void FileMakerAutomator::SelectTableOccurrence(const QString &name, const toolkit::DictionaryPtr &record, bool exact)
{
    if (name.isEmpty() || !ActivateFileMaker() || !isManageDatabaseWindowFront())
        return;
    // The tab in front decides how the occurrence is looked for, and no tab is chosen here. With
    // none of the three in front nothing happens. The graph takes no exact, since the name is
    // simply typed there.
    if (isManageFRG())
        SelectTableOccurrenceInFRG(name, record);
    else if (isManageTables())
        SelectTableOccurrenceInTables(name, record, exact);
    else if (isManageFields())
        SelectTableOccurrenceInFields(name, record, exact);
}

namespace {

// The table to look for: the record's base table, else the occurrence's own name.
QString searchedTable(const QString &name, const toolkit::DictionaryPtr &record)
{
    // The tables list shows base tables, not occurrences: for an occurrence "Open Invoices" with
    // the base table "Invoices", "Invoices" is searched. Without a record or that entry the
    // occurrence's name is used.
    const QString base = record ? record->lookup(QStringLiteral("BaseTableName")).toString() : QString();
    return base.isEmpty() ? name : base;
}

} // namespace

// True means that the list and its rows were there, not that a row matched: with no match the
// selection stays as it was and the answer is still true.
bool FileMakerAutomator::selectTableRow(const QString &searched, bool exact)
{
    const AXUIElementPtr list = GetManageTablesArea();
    if (!list)
        return false;
    const CFArray rows = driver->QueryElementWithRoles(list, {kRow}, false);
    if (rows.isEmpty())
        return false;
    const QByteArray searchedBytes = searched.toUtf8();
    for (const AXValue &item : rows) {
        const AXUIElementPtr row = AXToolbox::MakeAXUIElementWith(item);
        if (!row)
            continue;
        const CFArray texts = driver->GetChildrenWithRole(row, kStaticText, false);
        // A table's row has exactly four static texts, the name first; other rows are passed over.
        if (texts.size() != 4)
            continue;
        QString candidate = textOf(texts, 0);
        if (!exact) {
            // The row's name cut to the searched name's length, in UTF-8 bytes.
            const QByteArray bytes = candidate.toUtf8();
            // Searching "Inv" (3 bytes) cuts "Invoices" to "Inv", which matches; "In" is shorter,
            // stays whole and does not. A cut through a multi-byte character decodes to a
            // replacement character, so that row fails to match instead of matching by half.
            candidate = QString::fromUtf8(bytes.left(std::min(bytes.size(), searchedBytes.size())));
        }
        if (toolkit::sameText(candidate, searched)) {
            row->SetAttributeValue(ax::kSelected, AXValue::boolean(true));
            break; // the first match in list order
        }
    }
    return true;
}

// Changes no tab: it expects Tables in front, as SelectTableOccurrence has tested.
void FileMakerAutomator::SelectTableOccurrenceInTables(const QString &name, const toolkit::DictionaryPtr &record, bool exact)
{
    if (name.isEmpty())
        return;
    const QString searched = searchedTable(name, record);
    if (!ActivateFileMaker())
        return;
    (void)selectTableRow(searched, exact);
}

// Goes by way of the Tables tab: the table is selected in its list, then Fields is brought back
// for that table. Since selectTableRow answers true without a match, Fields comes back in that
// case as well.
void FileMakerAutomator::SelectTableOccurrenceInFields(const QString &name, const toolkit::DictionaryPtr &record, bool exact)
{
    if (name.isEmpty())
        return;
    const QString searched = searchedTable(name, record);
    if (!ActivateFileMaker() || !SelectManageTables())
        return;
    // Without the list or its rows the Tables tab stays in front.
    if (selectTableRow(searched, exact))
        (void)SelectManageFields();
}

// The click gives the graph the focus and must come first, or the typed name would go to whatever
// had it. Nothing checks which occurrence ends up selected.
void FileMakerAutomator::SelectTableOccurrenceInFRG(const QString &name, const toolkit::DictionaryPtr &)
{
    if (name.isEmpty() || !ActivateFileMaker() || !SelectManageFRGArea())
        return;
    EmulateKeyPressesWith(name);
}

// Checks its result, unlike the plain version: it opens the selected occurrence's dialog, reads
// the name there, closes it and types again until the name is the one wanted.
void FileMakerAutomator::SelectTableOccurrenceInFRGFancy(const QString &name, const toolkit::DictionaryPtr &)
{
    if (name.isEmpty() || !ActivateFileMaker() || !SelectManageFRGArea())
        return;
    // Command-O opens the selected occurrence; the half second gives its dialog time to appear.
    const auto openSelected = [this] {
        if (driver->isFront())
            GUIDriver::PressCMDwith(QStringLiteral("o"));
        platform::Delay::wait(0.5);
    };
    // The name is read before Escape, which closes the dialog that shows it.
    const auto readAndClose = [this] {
        const QString current = GetTableOccurrenceName();
        if (driver->isFront())
            GUIDriver::EscapeKey();
        platform::Delay::wait(0.5);
        return current;
    };
    openSelected();
    // No dialog after the first Command-O means that nothing was opened to read a name from, so
    // nothing is typed.
    if (!isManageDatabaseSubWindowFront())
        return;
    // The occurrence already selected may be the wanted one; then typing is not needed.
    if (toolkit::sameText(readAndClose(), name))
        return;
    // The limit is tested after each try, so counter runs from 0 to 101: at most 102 tries. Each
    // waits three half seconds, which makes at least 153 seconds before it gives up. A dialog that
    // does not open reads as an empty name and counts as a failed try.
    for (int counter = 0;; ++counter) {
        EmulateKeyPressesWith(name);
        platform::Delay::wait(0.5);
        openSelected();
        if (toolkit::sameText(readAndClose(), name) || counter > 100)
            return;
    }
}

// Reads the first text field of the dialog in front. Every failure gives an empty string, which
// cannot equal the name searched, as that one is tested for being empty beforehand.
QString FileMakerAutomator::GetTableOccurrenceName()
{
    if (!isManageDatabaseSubWindowFront())
        return {};
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return {};
    const AXUIElementPtr field = driver->GetNthChildWithRole(window, QStringLiteral("AXTextField"), 1);
    if (!field)
        return {};
    const std::optional<AXValue> value = field->AttributeValue(ax::kValue);
    return value ? AXToolbox::AXValueToString(value) : QString();
}

// ---------------------------------------------------------------------------------------------
// The relationship graph's scroll position

CFArray FileMakerAutomator::graphScrollIndicators(const AXUIElementPtr &window, const QStringList &rolePath, bool pressUpArrow)
{
    CFArray bars;
    {
        // The Up Arrow held around the look-up (FileMaker 13 on); the hold lets it go whatever
        // happens, and it is not sent at all while FileMaker is not in front.
        const bool hold = pressUpArrow && driver->isFront();
        const KeyHold noKey(65535, 65535, hold);
        // Both holds use the one value of hold, so a change of the front application during the
        // look-up cannot leave a key down. They end in reverse order at the brace, this one first,
        // before the indicators are looked up.
        const KeyHold upArrow(126, 126, hold);
        bars = driver->QueryElementWithRoles(window, rolePath, false);
    }
    if (bars.isEmpty())
        return {};
    // The positions are held by the indicators inside the bars, not by the bars themselves.
    return driver->GetChildrenWithRole(bars, QStringLiteral("AXValueIndicator"), true);
}

QList<float> FileMakerAutomator::readGraphScrollbars(const QStringList &rolePath)
{
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return {};
    const CFArray indicators = graphScrollIndicators(window, rolePath, false);
    if (indicators.isEmpty())
        return {};
    // The values come in the order of the indicators, which is all that ties a value to its bar.
    return driver->GetAttributeOfEachElementAsSingle(indicators, ax::kValue);
}

// Looks the indicators up afresh and matches the values by position, so they must come from a read
// with the same role path. No indicators, nothing set.
void FileMakerAutomator::writeGraphScrollbars(const QList<float> &values, const QStringList &rolePath, bool pressUpArrow)
{
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return;
    const CFArray indicators = graphScrollIndicators(window, rolePath, pressUpArrow);
    if (indicators.isEmpty())
        return;
    driver->SetAttributeOfEachElementAsSingle(indicators, ax::kValue, values);
}

// The same role path as in SetFRGScrollBarValues; a change to one without the other would break
// the pairing of values and bars.
QList<float> FileMakerAutomator::GetFRGScrollbarValues()
{
    return readGraphScrollbars({kTabGroup, kScrollArea, QStringLiteral("AXScrollbar")});
}

void FileMakerAutomator::SetFRGScrollBarValues(const QList<float> &values)
{
    writeGraphScrollbars(values, {kTabGroup, kScrollArea, QStringLiteral("AXScrollbar")}, false);
}
