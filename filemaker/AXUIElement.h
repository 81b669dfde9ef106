// AXUIElement: the program's handle on one element of another application's Accessibility tree
// (the platform's model, platform::Accessibility), with the interface's calls: attribute reads
// and writes, array reads, actions, and the error code of the last call.
//
// An element is missing when the handle is null or its Handle() is 0; isMissing() tells.
// Wrappers are re-made, never cast: AXToolbox::MakeAXUIElementWith makes a new wrapper on the
// same element, and every wrapper keeps its element alive on its own.
//
// Main thread only (cooperative threads included).
#pragma once

#include "filemaker/AXElementInterface.h"
#include "platform/Accessibility.h"

#include <QList>
#include <memory>
#include <optional>

// An array of the interface (the children of an element, a role query's answer).
using CFArray = QList<platform::AXValue>;

class AXUIElement : public AXElementInterface {
public:
    explicit AXUIElement(platform::AXNodePtr node = nullptr) : m_node(std::move(node)) {}

    // The element reference; 0 for none.
    [[nodiscard]] quintptr Handle() const { return reinterpret_cast<quintptr>(m_node.get()); }
    [[nodiscard]] const platform::AXNodePtr &node() const { return m_node; }
    [[nodiscard]] qint64 pid() const override { return m_node ? m_node->pid() : 0; }

    // The attribute's value, or none (Lasterror says why).
    std::optional<platform::AXValue> AttributeValue(const QString &name);
    // The number of values of an array attribute; 0 without.
    qint64 GetAttributeValueCount(const QString &name);
    // Up to count values of an array attribute from index; none when there are none.
    std::optional<CFArray> AttributeValues(const QString &name, qint64 index, qint64 count);
    void SetAttributeValue(const QString &name, const platform::AXValue &value);
    void PerformAction(const QString &action);

    int Lasterror = 0; // the error code of the last call (0: success)

private:
    platform::AXNodePtr m_node;
};

using AXUIElementPtr = std::shared_ptr<AXUIElement>;

// Whether an element is missing: no wrapper, or no element under it.
[[nodiscard]] inline bool isMissing(const AXUIElementPtr &element)
{
    return !element || element->Handle() == 0;
}
