/*
 * Reads children, roles and focus out of Accessibility elements and presses a menu item of a
 * remembered application. Values become elements through MakeAXUIElementWith, whose null result is
 * passed on as not found. One cached element is the shared state: CacheFocusedApplicationElement
 * sets it and AXSelectMenuItem works on it, so caching must come before a press.
 */
#include "filemaker/AXToolbox.h"

#include "filemaker/CFUtil.h"
#include "macos/Process.h"

namespace AXToolbox {

namespace {

// The static is made at the first call and handed out by reference, so a caller can assign a new
// element through it.
AXUIElementPtr &cached()
{
    static AXUIElementPtr element;
    return element;
}

const QString kFileMakerBundlePrefix = QStringLiteral("com.filemaker.client");

// The element at index of the first index + 1 children of parent; null when there is none.
AXUIElementPtr childAt(AXUIElement &parent, qint64 index)
{
    // Asks for the children from 0 up to and including index, so index 2 requests three; a shorter
    // answer fails the size check.
    const std::optional<CFArray> children = parent.AttributeValues(platform::ax::kChildren, 0, index + 1);
    if (!children || index >= children->size())
        return nullptr;
    return MakeAXUIElementWith(children->at(index));
}

} // namespace

bool AXGetAssistiveAccess()
{
    const platform::Accessibility &ax = platform::Accessibility::instance();
    return ax.available && ax.apiEnabled;
}

qint64 AXGetChildCount(AXUIElement &element)
{
    if (!element.AttributeValue(platform::ax::kChildren))
        return 0;
    return element.GetAttributeValueCount(platform::ax::kChildren);
}

std::optional<CFArray> AXGetChildren(AXUIElement &element, qint64 &count)
{
    count = AXGetChildCount(element);
    // count is already set here, so the caller gets 0 along with the empty answer.
    if (count == 0)
        return std::nullopt;
    return element.AttributeValues(platform::ax::kChildren, 0, count);
}

AXUIElementPtr AXGetFocusedApplicationElement()
{
    AXUIElement systemWide(platform::Accessibility::instance().systemWide());
    return MakeAXUIElementWith(systemWide.AttributeValue(platform::ax::kFocusedApplication));
}

AXUIElementPtr AXGetFocusedWindowElement(const AXUIElementPtr &application)
{
    if (!application)
        return nullptr;
    const std::optional<platform::AXValue> window = application->AttributeValue(platform::ax::kFocusedWindow);
    return window ? MakeAXUIElementWith(window) : nullptr;
}

QString AXGetRole(const std::optional<platform::AXValue> &object)
{
    if (!object)
        return {};
    const AXUIElementPtr element = MakeAXUIElementWith(object);
    if (!element)
        return {}; // not an element: it has no role
    const std::optional<platform::AXValue> role = element->AttributeValue(platform::ax::kRole);
    if (!role)
        return {};
    return CFUtil::asCFStringMBS(role);
}

QStringList AXGetRoleArray(const std::optional<CFArray> &children, QList<qint64> &positions)
{
    QStringList roles;
    if (!children)
        return roles;
    for (qint64 i = 0; i < children->size(); ++i) {
        const QString role = AXGetRole(children->at(i));
        // Only children with a role enter the two lists, which keeps them parallel: the roles "",
        // "AXMenu", "AXButton" append 1 and 2 to positions. Earlier entries of positions stay, so
        // start with an empty list to use both with one index.
        if (!role.isEmpty()) {
            roles.append(role);
            positions.append(i);
        }
    }
    return roles;
}

bool AXSelectMenuItem(qint64 menuIndex, qint64 itemIndex)
{
    // This copy of the pointer keeps the element alive for the whole walk, even if the cache is
    // given another one.
    const AXUIElementPtr application = cached();
    if (!application || menuIndex < 0 || itemIndex < 0)
        return false;
    // The copy commands are FileMaker's: another application's menu at the same place may do
    // anything.
    if (!Process::GetProcessBundleID(application->pid()).startsWith(kFileMakerBundlePrefix, Qt::CaseInsensitive))
        return false;
    const AXUIElementPtr menuBar = MakeAXUIElementWith(application->AttributeValue(platform::ax::kMenuBar));
    if (!menuBar)
        return false;
    const AXUIElementPtr barItem = childAt(*menuBar, menuIndex);
    if (!barItem)
        return false;
    const AXUIElementPtr menu = childAt(*barItem, 0);
    if (!menu)
        return false;
    const AXUIElementPtr item = childAt(*menu, itemIndex);
    if (!item)
        return false;
    const std::optional<platform::AXValue> enabled = item->AttributeValue(platform::ax::kEnabled);
    if (!enabled || !CFUtil::asCFBooleanMBS(enabled))
        return false;
    item->PerformAction(platform::ax::kPressAction);
    // PerformAction has overwritten the code left by the kEnabled read, so this is the result of
    // the press.
    return item->Lasterror == 0;
}

QString AXValueToString(const std::optional<platform::AXValue> &value)
{
    if (!value || value->type() != platform::AXValue::Type::String)
        return {};
    return value->text();
}

void CacheFocusedApplicationElement(const AXUIElementPtr &element)
{
    if (element) {
        cached() = element;
        return;
    }
    AXUIElement systemWide(platform::Accessibility::instance().systemWide());
    // When no application has the focus this stores null, so the previous element does not stay
    // behind.
    cached() = MakeAXUIElementWith(systemWide.AttributeValue(platform::ax::kFocusedApplication));
}

AXUIElementPtr CachedFocusedApplicationElement()
{
    return cached();
}

AXUIElementPtr MakeAXUIElementWith(const std::optional<platform::AXValue> &value)
{
    if (!value || value->type() != platform::AXValue::Type::Element)
        return nullptr;
    return std::make_shared<AXUIElement>(value->node());
}

} // namespace AXToolbox
