#include "filemaker/FileMakerAutomator.h"

#include "app/QBNotification.h"
#include "clips/QBCustomFunctionObject.h"
#include "filemaker/AXToolbox.h"
#include "filemaker/FileMaker12Automator.h"
#include "filemaker/FileMaker13Automator.h"
#include "filemaker/FileMaker14Automator.h"
#include "filemaker/FileMaker15Automator.h"
#include "filemaker/FileMaker16Automator.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomation.h"
#include "filemaker/FileMakerDocWindow.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/FileMakerWindow.h"
#include "filemaker/GUIDriver.h"
#include "filemaker/OSXTypist.h"
#include "platform/SyntheticInput.h"
#include "strings/QBXLAT.h"
#include "ui/ExtendsDictionary.h"

using platform::AXValue;
namespace ax = platform::ax;

namespace {

const QString kDocWindow = QStringLiteral("DocWindow");
const QString kEditScripts = QStringLiteral("EditScripts");
const QString kManageCustomFunctions = QStringLiteral("IDD_DEFINE_FUNCTIONS");
const QString kManageDatabase = QStringLiteral("IDD_DEFINE_DATABASE");
const QString kManageScripts = QStringLiteral("ManageScripts");

const QString kScrollArea = QStringLiteral("AXScrollArea");
const QString kTable = QStringLiteral("AXTable");
const QString kRow = QStringLiteral("AXRow");
const QString kStaticText = QStringLiteral("AXStaticText");
const QString kTabGroup = QStringLiteral("AXTabGroup");

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool sameWindow(const AXUIElementPtr &a, const AXUIElementPtr &b)
{
    return !isMissing(a) && !isMissing(b) && a->node() == b->node();
}

// The text of the static text at index of texts.
QString textOf(const CFArray &texts, qsizetype index)
{
    const AXUIElementPtr text = AXToolbox::MakeAXUIElementWith(texts.at(index));
    return text ? AXToolbox::AXValueToString(text->AttributeValue(ax::kValue)) : QString();
}

// The same functions with the same parameter texts. The program's dictionary comparison looks at
// the names only; a function whose parameters changed is a change of the list too.
bool sameFunctions(const toolkit::Dictionary &stored, const toolkit::Dictionary &read)
{
    if (!ExtendsDictionary::Compare(&stored, &read))
        return false;
    for (const QVariant &name : stored.keys()) {
        if (stored.lookup(name).toString() != read.lookup(name).toString())
            return false;
    }
    return true;
}

// Holds a key down for its own life (the graph's Up Arrow around the scroll bar look-up).
class KeyHold {
public:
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
    KeyHold(const KeyHold &) = delete;
    KeyHold &operator=(const KeyHold &) = delete;

private:
    int m_char;
    int m_key;
    bool m_held;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Shared operations

QStringList FileMakerAutomator::FileMakerBundleIDS()
{
    return {QStringLiteral("com.filemaker.client.advanced12"), QStringLiteral("com.filemaker.client.pro12"),
            QStringLiteral("com.filemaker.client.advanced"), QStringLiteral("com.filemaker.client.pro")};
}

qint64 FileMakerAutomator::getFileMakerVersion(const std::shared_ptr<FileMakerApp> &application)
{
    if (!application)
        return -1;
    const auto it = application->bundleDict.constFind(QStringLiteral("CFBundleShortVersionString"));
    if (it == application->bundleDict.constEnd())
        return -1;
    const QString version = it->toString();
    if (version.isEmpty())
        return -1;
    // The leading number of the first part; text that begins with none reads as 0.
    const QString first = version.section(u'.', 0, 0);
    qsizetype digits = 0;
    while (digits < first.size() && first.at(digits).isDigit())
        ++digits;
    return digits == 0 ? 0 : first.left(digits).toLongLong();
}

std::shared_ptr<FileMakerAutomator> FileMakerAutomator::NewFileMakerAutomator(const std::shared_ptr<FileMakerApp> &application)
{
    if (!application)
        return nullptr;
    const qint64 version = getFileMakerVersion(application);
    if (version < 11)
        return nullptr;
    switch (version) {
    case 11: return make<FileMakerAutomator>(application);
    case 12: return make<FileMaker12Automator>(application);
    case 13: return make<FileMaker13Automator>(application);
    case 14: return make<FileMaker14Automator>(application);
    case 15: return make<FileMaker15Automator>(application);
    default: return make<FileMaker16Automator>(application);
    }
}

void FileMakerAutomator::ActivateAllFileMakers()
{
    for (const QString &bundleID : FileMakerBundleIDS()) {
        for (const qint64 pid : AppDriver::getPIDsForBundleID(bundleID))
            (void)AppDriver::activateApplication(pid);
    }
    (void)AppDriver::activateApplication();
    FileMakerAutomation::delayVersionPluginCheck = false;
}

// ---------------------------------------------------------------------------------------------
// Construction

FileMakerAutomator::FileMakerAutomator(const std::shared_ptr<FileMakerApp> &application)
{
    setFileMaker(application);
    driver = std::make_unique<AppDriver>(application ? application->PID : 0);
}

FileMakerAutomator::~FileMakerAutomator()
{
    // The sequence on the thread uses this automator: end it while everything it uses lives.
    if (automatorThread)
        automatorThread->Kill();
    automatorThread.reset();
}

void FileMakerAutomator::setFileMaker(const std::shared_ptr<FileMakerApp> &application)
{
    if (application)
        mFileMaker = application;
}

bool FileMakerAutomator::ActivateFileMaker()
{
    const std::shared_ptr<FileMakerApp> application = FileMaker();
    if (!application)
        return false;
    if (!AppDriver::activateApplication(application->PID))
        return false;
    (void)application->AXApplicationElement(); // fills the cache while FileMaker has the focus
    return true;
}

// ---------------------------------------------------------------------------------------------
// Synthetic input

bool FileMakerAutomator::paste()
{
    if (!driver->isFront())
        return false;
    GUIDriver::Paste();
    return true;
}

bool FileMakerAutomator::tab()
{
    if (!driver->isFront())
        return false;
    GUIDriver::Tab();
    return true;
}

void FileMakerAutomator::setFocused(const AXUIElementPtr &element)
{
    element->SetAttributeValue(ax::kFocused, AXValue::boolean(true));
}

void FileMakerAutomator::EmulateKeyPressesWith(const QString &text)
{
    if (text.isEmpty())
        return;
    const auto multiByte = [](const QString &t) { return t.toUcs4().size() < t.toUtf8().size(); };
    if (multiByte(text) && multiByte(text.section(u' ', 0, 0))) {
        platform::SyntheticInput::instance().beep();
        return;
    }
    if (!driver->isFront())
        return;
    OSXTypist::InitTyper();
    OSXTypist::Type(text);
}

// ---------------------------------------------------------------------------------------------
// What FileMaker shows

bool FileMakerAutomator::isWindowFrontwithFunction(const QString &windowFunction)
{
    if (windowFunction.isEmpty())
        return false;
    const std::shared_ptr<FileMakerApp> application = FileMaker();
    if (!application)
        return false;
    if (application->frontMostWindow && !application->frontMostWindow->wFunction.isEmpty())
        return same(application->frontMostWindow->wFunction, windowFunction);
    QString identified = QBXLAT::vexGetWindowIdentification(driver->GetFocusedWindowTitle(), QStringLiteral("MFWindow"));
    identified.remove(QStringLiteral(".xib"), Qt::CaseInsensitive);
    return same(identified, windowFunction);
}

bool FileMakerAutomator::isWindowOpen(const QString &windowFunction)
{
    if (windowFunction.isEmpty())
        return false;
    const std::shared_ptr<FileMakerApp> application = FileMaker();
    if (!application || !application->contextFile || application->contextFile->FMWindows.isEmpty())
        return false;
    for (const std::shared_ptr<FileMakerWindow> &window : std::as_const(application->contextFile->FMWindows)) {
        if (window && same(window->wFunction, windowFunction))
            return true;
    }
    return false;
}

bool FileMakerAutomator::isDocWindowFront() { return isWindowFrontwithFunction(kDocWindow); }
bool FileMakerAutomator::isEditScriptsFront() { return isWindowFrontwithFunction(kEditScripts); }
bool FileMakerAutomator::isManageCustomFunctions() { return isWindowFrontwithFunction(kManageCustomFunctions); }
bool FileMakerAutomator::isManageDatabaseWindowFront() { return isWindowFrontwithFunction(kManageDatabase); }
bool FileMakerAutomator::isManageDatabaseSubWindowFront() { return isWindowOpen(kManageDatabase); }
bool FileMakerAutomator::isScriptWorkspaceFront() { return isWindowFrontwithFunction(kManageScripts); }

bool FileMakerAutomator::isManageTables()
{
    return driver && isManageDatabaseWindowFront() && driver->CurrentTabIndex() == 0;
}

bool FileMakerAutomator::isManageFields()
{
    return driver && isManageDatabaseWindowFront() && driver->CurrentTabIndex() == 1;
}

bool FileMakerAutomator::isManageFRG()
{
    return driver && isManageDatabaseWindowFront() && driver->CurrentTabIndex() == 2;
}

bool FileMakerAutomator::isLayoutMode()
{
    const std::shared_ptr<FileMakerApp> application = FileMaker();
    if (!application || !application->contextFile || !application->contextFile->contextDocWindow)
        return false;
    return application->contextFile->contextDocWindow->windowMode == 4;
}

// ---------------------------------------------------------------------------------------------
// Dialogs by menu position

bool FileMakerAutomator::OpenManageDatabase() { return driver->PressMenuItem({3, 10, 1}); }
bool FileMakerAutomator::OpenManageCustomFunctions() { return driver->PressMenuItem({3, 10, 7}); }
bool FileMakerAutomator::OpenScriptWorkSpace() { return driver->PressMenuItem({3, 10, 5}); }

// ---------------------------------------------------------------------------------------------
// Auto-paste

void FileMakerAutomator::AutoPaste(const QString &flavour)
{
    // One auto-paste at a time: a new request replaces the last, finished or not. Destroying the
    // killed thread unwinds it at once, so its held keys go up before the new sequence begins.
    if (automatorThread)
        automatorThread->Kill();
    automatorThread.reset();
    automatorThread = std::make_unique<toolkit::Thread>();
    toolkit::Thread &thread = *automatorThread;

    using Sequence = void (FileMakerAutomator::*)(toolkit::Thread &);
    static const QList<std::pair<QString, Sequence>> sequences = {
        {QStringLiteral("XMTB"), &FileMakerAutomator::AutoPasteXMTB},
        {QStringLiteral("XMFD"), &FileMakerAutomator::AutoPasteXMFD},
        {QStringLiteral("XMSC"), &FileMakerAutomator::AutoPasteXMSC},
        {QStringLiteral("XMSS"), &FileMakerAutomator::AutoPasteXMSS},
        {QStringLiteral("XMLO"), &FileMakerAutomator::AutoPasteXMLO},
        {QStringLiteral("XML2"), &FileMakerAutomator::AutoPasteXML2},
        {QStringLiteral("XMFN"), &FileMakerAutomator::AutoPasteXMFN},
        {QStringLiteral("XMTH"), &FileMakerAutomator::AutoPasteXMTH},
        {QStringLiteral("XMVL"), &FileMakerAutomator::AutoPasteXMVL},
    };
    for (const auto &[name, sequence] : sequences) {
        if (same(flavour, name)) {
            thread.setBody([this, &thread, sequence] { (this->*sequence)(thread); });
            break;
        }
    }
    thread.Run();
}

void FileMakerAutomator::AutoPasteXMTB(toolkit::Thread &)
{
    if (!ActivateFileMaker())
        return;
    if (!isManageDatabaseWindowFront() && !OpenManageDatabase())
        return;
    if (!SelectManageTables() || !SelectManageTablesArea())
        return;
    (void)paste();
}

void FileMakerAutomator::AutoPasteXMFD(toolkit::Thread &)
{
    if (!ActivateFileMaker())
        return;
    if (!isManageDatabaseWindowFront() && !OpenManageDatabase())
        return;
    if (!SelectManageFields() || !SelectManageFieldsArea())
        return;
    (void)paste();
}

void FileMakerAutomator::AutoPasteXMFN(toolkit::Thread &)
{
    listSequence([this] { return isManageCustomFunctions(); }, [this] { return OpenManageCustomFunctions(); },
                 {kScrollArea, kTable});
}

void FileMakerAutomator::AutoPasteXMSC(toolkit::Thread &)
{
    listSequence([this] { return isScriptWorkspaceFront(); }, [this] { return OpenScriptWorkSpace(); },
                 {kScrollArea, QStringLiteral("AXOutline")});
}

void FileMakerAutomator::AutoPasteXMSS(toolkit::Thread &)
{
    if (!ActivateFileMaker())
        return;
    scriptStepSequence(isEditScriptsFront(), [this](const AXUIElementPtr &window) -> AXUIElementPtr {
        const CFArray areas = driver->GetChildrenWithRole(window, kScrollArea, false);
        return areas.size() < 2 ? nullptr : AXToolbox::MakeAXUIElementWith(areas.at(1));
    });
}

void FileMakerAutomator::AutoPasteXMLO(toolkit::Thread &)
{
    layoutSequence();
}

void FileMakerAutomator::AutoPasteXML2(toolkit::Thread &)
{
}

void FileMakerAutomator::AutoPasteXMTH(toolkit::Thread &)
{
}

void FileMakerAutomator::AutoPasteXMVL(toolkit::Thread &)
{
}

void FileMakerAutomator::listSequence(const std::function<bool()> &inFront, const std::function<bool()> &open,
                                      const QStringList &rolePath)
{
    if (!ActivateFileMaker())
        return;
    if (!inFront() && !open())
        return;
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return;
    const CFArray found = driver->QueryElementWithRoles(window, rolePath, false);
    if (found.isEmpty())
        return;
    const AXUIElementPtr list = AXToolbox::MakeAXUIElementWith(found.first());
    if (!list)
        return;
    setFocused(list);
    (void)paste();
}

void FileMakerAutomator::scriptStepSequence(bool inFront,
                                            const std::function<AXUIElementPtr(const AXUIElementPtr &window)> &scrollArea)
{
    // Script steps go only into a script that is open in front: nothing is opened for them.
    if (!inFront)
        return;
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return;
    const AXUIElementPtr area = scrollArea(window);
    if (!area)
        return;
    const AXUIElementPtr table = driver->GetNthChildWithRole(area, kTable, 1);
    if (!table)
        return;
    setFocused(table);
    (void)paste();
}

void FileMakerAutomator::layoutSequence()
{
    // Only into a layout already in layout mode; FileMaker is not even brought forward else.
    if (!isLayoutMode())
        return;
    if (!ActivateFileMaker() || !isDocWindowFront())
        return;
    if (tab())
        (void)paste();
}

// ---------------------------------------------------------------------------------------------
// Manage Database tabs and areas

bool FileMakerAutomator::SelectManageTables()
{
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

AXUIElementPtr FileMakerAutomator::GetManageTablesArea()
{
    return focusTabList();
}

bool FileMakerAutomator::SelectManageTablesArea()
{
    const AXUIElementPtr list = GetManageTablesArea();
    if (!list)
        return false;
    setFocused(list);
    return true;
}

bool FileMakerAutomator::SelectManageFieldsArea()
{
    return focusTabList() != nullptr;
}

bool FileMakerAutomator::SelectManageFRGArea()
{
    return driver && driver->ClickCenterOfWindow();
}

// ---------------------------------------------------------------------------------------------
// Selecting a table occurrence

void FileMakerAutomator::SelectTableOccurrence(const QString &name, const toolkit::DictionaryPtr &record, bool exact)
{
    if (name.isEmpty() || !ActivateFileMaker() || !isManageDatabaseWindowFront())
        return;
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
    const QString base = record ? record->lookup(QStringLiteral("BaseTableName")).toString() : QString();
    return base.isEmpty() ? name : base;
}

} // namespace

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
        if (texts.size() != 4)
            continue;
        QString candidate = textOf(texts, 0);
        if (!exact) {
            // The row's name cut to the searched name's length, in UTF-8 bytes.
            const QByteArray bytes = candidate.toUtf8();
            candidate = QString::fromUtf8(bytes.left(std::min(bytes.size(), searchedBytes.size())));
        }
        if (same(candidate, searched)) {
            row->SetAttributeValue(ax::kSelected, AXValue::boolean(true));
            break; // the first match in list order
        }
    }
    return true;
}

void FileMakerAutomator::SelectTableOccurrenceInTables(const QString &name, const toolkit::DictionaryPtr &record, bool exact)
{
    if (name.isEmpty())
        return;
    const QString searched = searchedTable(name, record);
    if (!ActivateFileMaker())
        return;
    (void)selectTableRow(searched, exact);
}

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

void FileMakerAutomator::SelectTableOccurrenceInFRG(const QString &name, const toolkit::DictionaryPtr &)
{
    if (name.isEmpty() || !ActivateFileMaker() || !SelectManageFRGArea())
        return;
    EmulateKeyPressesWith(name);
}

void FileMakerAutomator::SelectTableOccurrenceInFRGFancy(const QString &name, const toolkit::DictionaryPtr &)
{
    if (name.isEmpty() || !ActivateFileMaker() || !SelectManageFRGArea())
        return;
    const auto openSelected = [this] {
        if (driver->isFront())
            GUIDriver::PressCMDwith(QStringLiteral("o"));
        platform::Delay::wait(0.5);
    };
    const auto readAndClose = [this] {
        const QString current = GetTableOccurrenceName();
        if (driver->isFront())
            GUIDriver::EscapeKey();
        platform::Delay::wait(0.5);
        return current;
    };
    openSelected();
    if (!isManageDatabaseSubWindowFront())
        return;
    if (same(readAndClose(), name))
        return;
    for (int counter = 0;; ++counter) {
        EmulateKeyPressesWith(name);
        platform::Delay::wait(0.5);
        openSelected();
        if (same(readAndClose(), name) || counter > 100)
            return;
    }
}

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
        const KeyHold upArrow(126, 126, hold);
        bars = driver->QueryElementWithRoles(window, rolePath, false);
    }
    if (bars.isEmpty())
        return {};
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
    return driver->GetAttributeOfEachElementAsSingle(indicators, ax::kValue);
}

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

QList<float> FileMakerAutomator::GetFRGScrollbarValues()
{
    return readGraphScrollbars({kTabGroup, kScrollArea, QStringLiteral("AXScrollbar")});
}

void FileMakerAutomator::SetFRGScrollBarValues(const QList<float> &values)
{
    writeGraphScrollbars(values, {kTabGroup, kScrollArea, QStringLiteral("AXScrollbar")}, false);
}

// ---------------------------------------------------------------------------------------------
// Custom functions

void FileMakerAutomator::UpdateCustomFunctionsFromFileMaker()
{
    if (!isManageCustomFunctions())
        return;
    auto functions = std::make_shared<toolkit::Dictionary>();
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return;
    const CFArray rows = driver->QueryElementWithRoles(window, {kScrollArea, kTable, kRow}, false);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AXUIElementPtr row = AXToolbox::MakeAXUIElementWith(rows.at(i));
        if (row) {
            const CFArray texts = driver->GetChildrenWithRole(row, kStaticText, false);
            if (texts.size() == 3)
                functions->setValue(textOf(texts, 0), textOf(texts, 1));
        }
        toolkit::Thread::yield();
    }
    if (!FileMakerCustomFunctions)
        FileMakerCustomFunctions = std::make_shared<toolkit::Dictionary>();
    if (!sameFunctions(*FileMakerCustomFunctions, *functions)) {
        FileMakerCustomFunctions = functions;
        QBNotification::postNotification(QBNotification::kXMFNUpdated);
    }
}

FileMakerAutomator::CustomFunctionButtons FileMakerAutomator::customFunctionButtons() const
{
    return {};
}

void FileMakerAutomator::UpdateCustomFunctions(const CustomFunctionDictionary &functions)
{
    if (functions.isEmpty() || !isManageCustomFunctions())
        return;
    const AXUIElementPtr manageWindow = driver->GetFocusedWindowElement();
    if (isMissing(manageWindow))
        return;
    CFArray rows = driver->QueryElementWithRoles(manageWindow, {kScrollArea, kTable, kRow}, false);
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
        std::shared_ptr<QBCustomFunctionObject> function;
        for (const auto &[key, object] : functions) {
            if (same(key, listed)) {
                function = std::dynamic_pointer_cast<QBCustomFunctionObject>(object);
                break;
            }
        }
        if (!function)
            continue;
        handled.append(listed);
        const QStringList parameters = function->parameters;
        const QString name = function->name();
        const QString calculation = function->Calculation();
        const bool visible = function->visible();
        row->SetAttributeValue(ax::kSelected, AXValue::boolean(true));
        AppDriver::Delay();
        UpdateCustomFunction(name, parameters, calculation, visible);
        handled.append(name);
        // The edit changed FileMaker's list (a renamed function moves; every row is rebuilt):
        // read it again from the top, in the window that must be in front again.
        const AXUIElementPtr window = driver->GetFocusedWindowElement();
        if (!sameWindow(window, manageWindow))
            return;
        rows = driver->QueryElementWithRoles(window, {kScrollArea, kTable, kRow}, false);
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
    if (isMissing(dialog) || sameWindow(dialog, manageWindow))
        return;
    m_editDialog = dialog;
    const bool filled = (create || DeleteCustomFunctionParameters())
                        && PopulateCustomFunctionFields(name, parameters, calculation, visible);
    (void)pressInEditDialog(filled ? buttons.ok : buttons.cancel);
    m_editDialog.reset();
}

bool FileMakerAutomator::editDialogInFront()
{
    return m_editDialog && sameWindow(driver->GetFocusedWindowElement(), m_editDialog);
}

bool FileMakerAutomator::pressInEditDialog(qint64 position)
{
    return editDialogInFront() && driver->PressButton(position);
}

bool FileMakerAutomator::DeleteCustomFunctionParameters()
{
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return false;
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
    for (qsizetype n = 0; n < rows.size(); ++n) {
        if (!pressInEditDialog(remove))
            return false;
        toolkit::Thread::yield();
    }
    return true;
}

bool FileMakerAutomator::PopulateCustomFunctionFields(const QString &name, const QStringList &parameters,
                                                      const QString &calculation, bool visible)
{
    const AXUIElementPtr window = driver->GetFocusedWindowElement();
    if (isMissing(window))
        return false;
    const CFArray fields = driver->GetChildrenWithRole(window, QStringLiteral("AXTextField"), false);
    if (fields.size() < 2)
        return false;
    const AXUIElementPtr nameField = AXToolbox::MakeAXUIElementWith(fields.at(0));
    const AXUIElementPtr entryField = AXToolbox::MakeAXUIElementWith(fields.at(1));
    if (!driver->SetAttributeOfElementAsString(nameField, ax::kValue, name))
        return false;
    const qint64 add = customFunctionButtons().add;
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
    const CFArray boxes = driver->GetChildrenWithRole(window, QStringLiteral("AXCheckBox"), false);
    if (boxes.size() < 2)
        return false;
    const AXUIElementPtr shown = AXToolbox::MakeAXUIElementWith(boxes.at(0));
    const AXUIElementPtr hidden = AXToolbox::MakeAXUIElementWith(boxes.at(1));
    if (!shown || !hidden || !editDialogInFront())
        return false;
    (visible ? shown : hidden)->PerformAction(ax::kPressAction);
    return true;
}
