/*
 * Forwards reads, writes and actions to the node and keeps the resulting error code in Lasterror,
 * which the next call overwrites. Without a node the calls set kInvalidUIElement instead. Array
 * reads build on AttributeValue.
 */
#include "filemaker/AXUIElement.h"

#include <algorithm>

std::optional<platform::AXValue> AXUIElement::AttributeValue(const QString &name)
{
    if (!m_node) {
        Lasterror = platform::axerror::kInvalidUIElement;
        return std::nullopt;
    }
    std::optional<platform::AXValue> value;
    Lasterror = m_node->attribute(name, value);
    return value;
}

qint64 AXUIElement::GetAttributeValueCount(const QString &name)
{
    const std::optional<platform::AXValue> value = AttributeValue(name);
    return value && value->type() == platform::AXValue::Type::Array ? value->items().size() : 0;
}

std::optional<CFArray> AXUIElement::AttributeValues(const QString &name, qint64 index, qint64 count)
{
    const std::optional<platform::AXValue> value = AttributeValue(name);
    // A wrong type or range leaves Lasterror as the read set it, so none can come back together
    // with a success code.
    if (!value || value->type() != platform::AXValue::Type::Array || index < 0 || count <= 0)
        return std::nullopt;
    const CFArray &all = value->items();
    if (index >= all.size())
        return std::nullopt;
    // The count is cut to what is left: five values, index 3 and count 10 give the last two.
    return all.mid(index, std::min<qint64>(count, all.size() - index));
}

void AXUIElement::SetAttributeValue(const QString &name, const platform::AXValue &value)
{
    Lasterror = m_node ? m_node->setAttribute(name, value) : platform::axerror::kInvalidUIElement;
}

void AXUIElement::PerformAction(const QString &action)
{
    Lasterror = m_node ? m_node->performAction(action) : platform::axerror::kInvalidUIElement;
}
