/*
 * Drives one application, known by its process id, through its Accessibility tree and with
 * synthetic mouse clicks. Role queries go from an element to its children; the menu, button and
 * tab calls start at the menu bar or the focused window, find their target with those queries and
 * then press or click it. Before a press or click they ask isFront, and do nothing when another
 * application is at the front. Missing elements give null, an empty value, false or -1. The shared
 * state is the application element, made at first use and kept.
 */
#include "filemaker/AppDriver.h"

#include "filemaker/AXToolbox.h"
#include "filemaker/CFUtil.h"
#include "filemaker/GUIDriver.h"
#include "macos/Process.h"
#include "platform/SyntheticInput.h"
#include "toolkit/Thread.h"

#include <cmath>

using platform::AXValue;
namespace ax = platform::ax;

namespace {

bool sameRole(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A null wrapper still gives an element value, one with a null node, so isMissing is the test to
// use after wrapping it again.
AXValue asValue(const AXUIElementPtr &element)
{
    return AXValue::element(element ? element->node() : nullptr);
}

} // namespace

AppDriver::AppDriver(qint64 pid) : m_pid(pid)
{
}

AXUIElementPtr AppDriver::applicationElement()
{
    // Made once for m_pid; later calls share this wrapper and therefore its Lasterror too.
    if (!m_applicationElement)
        m_applicationElement = std::make_shared<AXUIElement>(platform::Accessibility::instance().application(m_pid));
    return m_applicationElement;
}

bool AppDriver::isFront() const
{
    // Asked anew at each call, because the user can switch applications between two steps.
    return Process::GetFrontProcessID() == m_pid;
}

// ---------------------------------------------------------------------------------------------
// Shared

bool AppDriver::activateApplication()
{
    return Process::ActivateSelf();
}

bool AppDriver::activateApplication(qint64 pid)
{
    return Process::ActivateProcess(pid);
}

void AppDriver::Delay()
{
    platform::Delay::wait(0.5);
}

qint64 AppDriver::getPIDFrontProcess()
{
    return Process::GetFrontProcessID();
}

QList<qint64> AppDriver::getPIDsForBundleID(const QString &bundleID)
{
    if (bundleID.isEmpty())
        return {};
    return Process::GetProcessIDsOfBundleID(bundleID);
}

QList<qint64> AppDriver::getPIDsForBundleIDs(const QStringList &bundleIDs)
{
    QStringList ids;
    for (const QString &id : bundleIDs) {
        // Empty ids are left out, and when none remain the answer is an empty list without asking
        // Process.
        if (!id.isEmpty())
            ids << id;
    }
    return ids.isEmpty() ? QList<qint64>() : Process::GetProcessIDsOfBundleIDs(ids);
}

// ---------------------------------------------------------------------------------------------
// Role queries

CFArray AppDriver::GetChildrenWithRole(const AXUIElementPtr &element, const QString &role, bool firstOnly)
{
    CFArray result;
    if (!element)
        return result;
    qint64 count = 0;
    const std::optional<CFArray> children = AXToolbox::AXGetChildren(*element, count);
    if (count == 0 || !children)
        return result;
    // An empty role selects all children; firstOnly has no effect then.
    if (role.isEmpty())
        return *children;
    QList<qint64> positions;
    const QStringList roles = AXToolbox::AXGetRoleArray(children, positions);
    for (qsizetype i = 0; i < roles.size(); ++i) {
        if (sameRole(roles.at(i), role)) {
            // i counts roles, not children, so the child is found through positions: if child 0
            // has no role, roles.at(0) belongs to child 1.
            result.append(asValue(AXToolbox::MakeAXUIElementWith(children->at(positions.at(i)))));
            if (firstOnly)
                return result;
        }
        toolkit::Thread::yield();
    }
    return result;
}

CFArray AppDriver::GetChildrenWithRole(const CFArray &elements, const QString &role, bool firstOnly)
{
    CFArray result;
    for (const AXValue &item : elements) {
        // firstOnly applies to each parent separately, so three parents can still give three
        // elements.
        const CFArray found = GetChildrenWithRole(AXToolbox::MakeAXUIElementWith(item), role, firstOnly);
        result.append(found);
        toolkit::Thread::yield();
    }
    return result;
}

AXUIElementPtr AppDriver::GetNthChildWithRole(const AXUIElementPtr &element, const QString &role, qint64 position)
{
    if (!element || position < 1)
        return nullptr;
    const CFArray children = GetChildrenWithRole(element, role, false);
    // position is 1-based: with two matches, 2 reads index 1 and 3 gives null.
    if (children.size() < position)
        return nullptr;
    return AXToolbox::MakeAXUIElementWith(children.at(position - 1));
}

// Goes down one level per role and follows only the first match on the way. There is no going
// back: if the first tab group has no radio button, the result is empty even when a second group
// has some.
CFArray AppDriver::QueryElementWithRoles(const AXUIElementPtr &root, const QStringList &roles, bool firstOnly)
{
    if (!root || roles.isEmpty())
        return {};
    AXUIElementPtr current = root;
    for (qsizetype i = 0; i < roles.size(); ++i) {
        const bool last = i == roles.size() - 1;
        // firstOnly matters only at the last level; the levels above need a single element to go
        // on from.
        const CFArray found = GetChildrenWithRole(current, roles.at(i), last ? firstOnly : true);
        if (found.isEmpty())
            return {};
        if (last)
            return found;
        current = AXToolbox::MakeAXUIElementWith(found.first());
        toolkit::Thread::yield();
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The focused window and the menus

AXUIElementPtr AppDriver::GetFocusedWindowElement()
{
    return AXToolbox::AXGetFocusedWindowElement(applicationElement());
}

QString AppDriver::GetFocusedWindowTitle()
{
    const AXUIElementPtr window = GetFocusedWindowElement();
    if (!window)
        return {};
    return GetAttributeOfElementAsString(window, ax::kTitle);
}

AXUIElementPtr AppDriver::GetMenuBar()
{
    const AXUIElementPtr application = applicationElement();
    if (!application)
        return nullptr;
    return AXToolbox::MakeAXUIElementWith(application->AttributeValue(ax::kMenuBar));
}

// path holds 1-based positions, counted among children of the fitting role: {2, 3} is the third
// item in the menu of the second menu bar item, and {2} is that bar item itself. A step that finds
// nothing ends the walk with null.
AXUIElementPtr AppDriver::GetMenuItem(const QList<qint64> &path)
{
    if (path.isEmpty())
        return nullptr;
    const AXUIElementPtr menuBar = GetMenuBar();
    if (isMissing(menuBar))
        return nullptr;
    AXUIElementPtr item = GetNthChildWithRole(menuBar, QStringLiteral("AXMenuBarItem"), path.first());
    if (isMissing(item))
        return nullptr;
    for (qsizetype i = 1; i < path.size(); ++i) {
        // An item's entries are not its direct children but sit in an AXMenu below it, so each
        // further path entry goes down two levels. An item without a submenu stops here.
        const CFArray menus = GetChildrenWithRole(item, QStringLiteral("AXMenu"), true);
        if (menus.isEmpty())
            return nullptr;
        const AXUIElementPtr menu = AXToolbox::MakeAXUIElementWith(menus.first());
        item = GetNthChildWithRole(menu, QStringLiteral("AXMenuItem"), path.at(i));
        if (isMissing(item))
            return nullptr;
        toolkit::Thread::yield();
    }
    return item;
}

bool AppDriver::PressMenuItem(const QList<qint64> &path)
{
    const AXUIElementPtr item = GetMenuItem(path);
    if (isMissing(item))
        return false;
    const std::optional<AXValue> enabled = item->AttributeValue(ax::kEnabled);
    // A missing enabled value counts as disabled.
    if (!enabled || !CFUtil::asCFBooleanMBS(enabled))
        return false;
    // The front check comes after the slower tree reads, to leave little time for a switch before
    // the press.
    if (!isFront())
        return false;
    item->PerformAction(ax::kPressAction);
    Delay();
    // Delay does not touch item, so Lasterror still holds the result of the press.
    return item->Lasterror == 0;
}

// ---------------------------------------------------------------------------------------------
// Buttons, tabs and clicks

AXUIElementPtr AppDriver::button(qint64 position)
{
    if (position < 1)
        return nullptr;
    const AXUIElementPtr window = GetFocusedWindowElement();
    if (isMissing(window))
        return nullptr;
    // Only direct children of the window are looked at, so a button inside a group is not counted.
    const CFArray buttons = GetChildrenWithRole(window, QStringLiteral("AXButton"), false);
    if (buttons.size() < position)
        return nullptr;
    const AXUIElementPtr found = AXToolbox::MakeAXUIElementWith(buttons.at(position - 1));
    return isMissing(found) ? nullptr : found;
}

// True means that the press was sent. The enabled state and Lasterror are not consulted here,
// unlike in PressMenuItem.
bool AppDriver::PressButton(qint64 position)
{
    const AXUIElementPtr found = button(position);
    if (!found || !isFront())
        return false;
    found->PerformAction(ax::kPressAction);
    return true;
}

// Uses a mouse click at the button's place instead of the press action, so it needs a readable
// position as well as an enabled button. True means that the click was sent.
bool AppDriver::PressButtonVintage(qint64 position)
{
    const AXUIElementPtr found = button(position);
    if (!found)
        return false;
    const std::optional<AXValue> enabled = found->AttributeValue(ax::kEnabled);
    if (!enabled || !CFUtil::asCFBooleanMBS(enabled))
        return false;
    const std::optional<AXValue> position2 = found->AttributeValue(ax::kPosition);
    if (!position2 || position2->type() != AXValue::Type::Point)
        return false;
    if (!isFront())
        return false;
    const float x = float(position2->toPoint().x());
    const float y = float(position2->toPoint().y());
    // The click lands 15 to the right of and below the reported position, with fractions cut off:
    // (100.5, 40) gives (115, 55).
    GUIDriver::MouseClick(int(std::trunc(double(x) + 15.0)), int(std::trunc(double(y) + 15.0)), false);
    Delay();
    return true;
}

bool AppDriver::EnableButton(qint64 position, bool enable)
{
    const AXUIElementPtr found = button(position);
    // The attribute has to be readable before it is written; an element without it is left alone
    // and gives false.
    if (!found || !found->AttributeValue(ax::kEnabled))
        return false;
    found->SetAttributeValue(ax::kEnabled, AXValue::boolean(enable));
    return true;
}

AXUIElementPtr AppDriver::GetTab(qint64 index)
{
    if (index < 0)
        return nullptr;
    const AXUIElementPtr window = GetFocusedWindowElement();
    if (isMissing(window))
        return nullptr;
    const CFArray groups = QueryElementWithRoles(window, {QStringLiteral("AXTabGroup")}, true);
    if (groups.isEmpty())
        return nullptr;
    // index is 0-based while GetNthChildWithRole counts from 1, so tab 0 asks for position 1.
    return GetNthChildWithRole(AXToolbox::MakeAXUIElementWith(groups.first()), QStringLiteral("AXRadioButton"), index + 1);
}

bool AppDriver::SelectTab(qint64 index)
{
    const AXUIElementPtr tab = GetTab(index);
    if (isMissing(tab))
        return false;
    const std::optional<AXValue> enabled = tab->AttributeValue(ax::kEnabled);
    if (!enabled || !CFUtil::asCFBooleanMBS(enabled))
        return false;
    const std::optional<AXValue> value = tab->AttributeValue(ax::kValue);
    if (!value)
        return false;
    // A value of 1 marks the selected tab. It counts as success without a press, so this case
    // works even when the application is not at the front.
    if (qint64(CFUtil::asCFNumberMBS(value)) == 1)
        return true;
    if (!isFront())
        return false;
    tab->PerformAction(ax::kPressAction);
    Delay();
    return tab->Lasterror == 0;
}

bool AppDriver::SelectTab(qint64 index, qint64)
{
    return SelectTab(index);
}

// Looks in the first tab group, as GetTab does, and counts its radio buttons from 0, so the result
// can be passed to SelectTab. -1 means no window, no tabs or none selected.
qint64 AppDriver::CurrentTabIndex()
{
    const AXUIElementPtr window = GetFocusedWindowElement();
    if (isMissing(window))
        return -1;
    const CFArray tabs = QueryElementWithRoles(window, {QStringLiteral("AXTabGroup"), QStringLiteral("AXRadioButton")}, false);
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const AXUIElementPtr tab = AXToolbox::MakeAXUIElementWith(tabs.at(i));
        const std::optional<AXValue> value = tab ? tab->AttributeValue(ax::kValue) : std::nullopt;
        if (value && qint64(CFUtil::asCFNumberMBS(value)) == 1)
            return i;
        toolkit::Thread::yield();
    }
    return -1;
}

bool AppDriver::ClickCenterOfWindow()
{
    const AXUIElementPtr window = GetFocusedWindowElement();
    if (isMissing(window))
        return false;
    const std::optional<AXValue> position = window->AttributeValue(ax::kPosition);
    const std::optional<AXValue> size = window->AttributeValue(ax::kSize);
    if (!position || position->type() != AXValue::Type::Point)
        return false;
    // These offsets from the window's position serve when no size can be read; otherwise half the
    // size replaces them. A window at (100, 50) of size 800 by 600 is clicked at (500, 350),
    // without a size at (120, 65).
    float dx = 20.0f;
    float dy = 15.0f;
    if (size && size->type() == AXValue::Type::Size) {
        dx = float(size->toSize().width() / 2.0);
        dy = float(size->toSize().height() / 2.0);
    }
    if (!isFront())
        return false;
    const float x = float(position->toPoint().x()) + dx;
    const float y = float(position->toPoint().y()) + dy;
    GUIDriver::MouseClick(int(std::trunc(x)), int(std::trunc(y)), true);
    Delay();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Attributes (no error leaves these)

QString AppDriver::GetAttributeOfElementAsString(const AXUIElementPtr &element, const QString &name)
{
    try {
        if (!element || name.isEmpty())
            return {};
        const std::optional<AXValue> value = element->AttributeValue(name);
        if (!value)
            return {};
        return CFUtil::asCFStringMBS(value);
    } catch (const toolkit::ThreadKilled &) {
        // ThreadKilled has to pass through, or the kill would be swallowed as an empty answer and
        // the thread would run on; other exceptions become the empty text.
        throw;
    } catch (...) {
        return {};
    }
}

bool AppDriver::SetAttributeOfElementAsString(const AXUIElementPtr &element, const QString &name, const QString &text)
{
    try {
        if (!element || name.isEmpty())
            return false;
        // This read checks that the attribute exists. The result of the write is left in the
        // element's Lasterror, so true means that it was attempted.
        if (!element->AttributeValue(name))
            return false;
        element->SetAttributeValue(name, AXValue::string(text));
        return true;
    } catch (const toolkit::ThreadKilled &) {
        throw;
    } catch (...) {
        return false;
    }
}

QList<float> AppDriver::GetAttributeOfEachElementAsSingle(const CFArray &elements, const QString &name)
{
    QList<float> values;
    if (elements.isEmpty() || name.isEmpty())
        return values;
    try {
        for (const AXValue &item : elements) {
            const AXUIElementPtr element = AXToolbox::MakeAXUIElementWith(item);
            if (!element)
                return values; // an item that is no element ends the reading
            const std::optional<AXValue> value = element->AttributeValue(name);
            // An unreadable value takes its place as 0, which keeps the list in step with
            // elements.
            values.append(value ? float(CFUtil::asCFNumberMBS(value)) : 0.0f);
            toolkit::Thread::yield();
        }
    } catch (const toolkit::ThreadKilled &) {
        throw;
    } catch (...) {
    }
    // After an exception the values read so far are returned, so the list can be shorter than
    // elements.
    return values;
}

void AppDriver::SetAttributeOfEachElementAsSingle(const CFArray &elements, const QString &name, const QList<float> &values)
{
    // Values are paired with elements by index, so a list of another length, such as one cut short
    // while reading, writes nothing at all.
    if (elements.isEmpty() || name.isEmpty() || values.size() != elements.size())
        return;
    try {
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const AXUIElementPtr element = AXToolbox::MakeAXUIElementWith(elements.at(i));
            // Stops here, but the elements before this one keep their new values.
            if (!element)
                return;
            element->SetAttributeValue(name, AXValue::number(double(values.at(i))));
            toolkit::Thread::yield();
        }
    } catch (const toolkit::ThreadKilled &) {
        throw;
    } catch (...) {
    }
}

void AppDriver::SetAttributeOfEachElementAsSingle(const CFArray &elements, const QString &name, float value)
{
    // Repeats the value once per element, so the length check of the other overload is met.
    SetAttributeOfEachElementAsSingle(elements, name, QList<float>(elements.size(), value));
}
