/*
 * Keeps one element tree per process id and answers reads, writes and actions on its nodes with
 * the interface's error codes. Parents own their children and children point back weakly, so a
 * tree has no ownership cycle, and a node that a caller still holds outlives its removal, marked
 * as detached. A notification is matched against the registrations when it is posted, but reaches
 * the observer's callback later, through the Qt event loop.
 */
#include "platform/Accessibility.h"

#include "platform/RunningApplications.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace platform {

// ---------------------------------------------------------------------------------------------
// AXValue

AXValue AXValue::string(const QString &text)
{
    AXValue v;
    v.m_type = Type::String;
    v.m_data = text;
    return v;
}

AXValue AXValue::number(double value)
{
    AXValue v;
    v.m_type = Type::Number;
    v.m_data = value;
    return v;
}

AXValue AXValue::boolean(bool value)
{
    AXValue v;
    v.m_type = Type::Boolean;
    v.m_data = value;
    return v;
}

// The node is kept outside the QVariant. Other kinds leave it null, which is why node() needs no
// check of the type.
AXValue AXValue::element(const AXNodePtr &node)
{
    AXValue v;
    v.m_type = Type::Element;
    v.m_node = node;
    return v;
}

AXValue AXValue::array(const QList<AXValue> &items)
{
    AXValue v;
    v.m_type = Type::Array;
    v.m_items = items;
    return v;
}

AXValue AXValue::point(const QPointF &point)
{
    AXValue v;
    v.m_type = Type::Point;
    v.m_data = point;
    return v;
}

AXValue AXValue::size(const QSizeF &size)
{
    AXValue v;
    v.m_type = Type::Size;
    v.m_data = size;
    return v;
}

QString AXValue::text() const
{
    // The type is checked first because QVariant would convert: a number 5 reads as empty text
    // here, not as "5".
    return m_type == Type::String ? m_data.toString() : QString();
}

double AXValue::toDouble() const
{
    return m_type == Type::Number ? m_data.toDouble() : 0.0;
}

bool AXValue::toBool() const
{
    return m_type == Type::Boolean && m_data.toBool();
}

// ---------------------------------------------------------------------------------------------
// AXNode

AXNode::AXNode(qint64 pid, const QString &role) : m_pid(pid), m_role(role)
{
}

int AXNode::attribute(const QString &name, std::optional<AXValue> &value) const
{
    // Cleared first, so a failed read never leaves the answer of an earlier one behind.
    value.reset();
    if (!m_attached)
        return axerror::kInvalidUIElement;
    // Role, children and parent are answered from the tree before the stored attributes are
    // searched, so a value stored under one of these names is not seen here.
    if (name == ax::kRole) {
        if (m_role.isEmpty())
            return axerror::kNoValue;
        value = AXValue::string(m_role);
        return axerror::kSuccess;
    }
    if (name == ax::kChildren) {
        // A leaf answers kNoValue, not an empty array.
        if (m_children.isEmpty())
            return axerror::kNoValue;
        QList<AXValue> items;
        for (const AXNodePtr &child : m_children)
            items.append(AXValue::element(child));
        value = AXValue::array(items);
        return axerror::kSuccess;
    }
    if (name == ax::kParent) {
        const AXNodePtr up = m_parent.lock();
        if (!up)
            return axerror::kNoValue;
        value = AXValue::element(up);
        return axerror::kSuccess;
    }
    const auto it = m_attributes.constFind(name);
    if (it == m_attributes.constEnd())
        return axerror::kAttributeUnsupported;
    value = *it;
    return axerror::kSuccess;
}

int AXNode::setAttribute(const QString &name, const AXValue &value)
{
    if (!m_attached)
        return axerror::kInvalidUIElement;
    // The hook replaces the default entirely: its code is returned as it is, and the value is kept
    // only if the hook stores it.
    if (onSet)
        return onSet(*this, name, value);
    // Without a hook, a write can change an attribute but not create one; the owner must have
    // stored it before.
    if (!m_attributes.contains(name))
        return axerror::kAttributeUnsupported;
    m_attributes.insert(name, value);
    return axerror::kSuccess;
}

int AXNode::performAction(const QString &action)
{
    if (!m_attached)
        return axerror::kInvalidUIElement;
    // The hook may change the tree, this node included: hold it for the call.
    const AXNodePtr self = shared_from_this();
    return onAction ? onAction(*this, action) : axerror::kActionUnsupported;
}

// Reads the map directly, so it also works on a detached node and tells a missing attribute by
// nullopt instead of an error code.
std::optional<AXValue> AXNode::stored(const QString &name) const
{
    const auto it = m_attributes.constFind(name);
    return it == m_attributes.constEnd() ? std::nullopt : std::optional<AXValue>(*it);
}

AXNodePtr AXNode::append(const AXNodePtr &child)
{
    // The back link needs this node to be held by a shared pointer already; otherwise the child
    // would have no parent.
    child->m_parent = weak_from_this();
    m_children.append(child);
    return child;
}

void AXNode::clearChildren()
{
    // The list is moved out first, so this node has no children by the time they are detached, and
    // the local list keeps them alive during the loop.
    const QList<AXNodePtr> gone = std::move(m_children);
    m_children.clear();
    for (const AXNodePtr &child : gone)
        child->detach();
}

void AXNode::detach()
{
    // Only the flag changes: the links stay, and nothing sets it back to true.
    m_attached = false;
    for (const AXNodePtr &child : std::as_const(m_children))
        child->detach();
}

// ---------------------------------------------------------------------------------------------
// Accessibility

Accessibility &Accessibility::instance()
{
    static Accessibility model;
    return model;
}

AXNodePtr Accessibility::application(qint64 pid) const
{
    if (const AXNodePtr root = m_applications.value(pid))
        return root;
    // A new node is made at each call, so two calls for an unregistered process give different
    // pointers.
    return std::make_shared<AXNode>(pid, QStringLiteral("AXApplication"));
}

AXNodePtr Accessibility::systemWide()
{
    if (!m_systemWide)
        m_systemWide = std::make_shared<AXNode>(0, QStringLiteral("AXSystemWide"));
    // The focus is worked out at each call and stored in the one shared element; a pointer kept
    // from before shows the state of the latest call.
    const qint64 front = RunningApplications::instance().frontmostPid();
    if (front != 0)
        m_systemWide->store(ax::kFocusedApplication, AXValue::element(application(front)));
    else
        m_systemWide->forget(ax::kFocusedApplication);
    return m_systemWide;
}

void Accessibility::setApplication(qint64 pid, const AXNodePtr &root)
{
    m_applications.insert(pid, root);
}

void Accessibility::removeApplication(qint64 pid)
{
    // The entry leaves the map before the tree is detached, so application() no longer hands out
    // this root.
    if (const AXNodePtr root = m_applications.take(pid))
        root->detach();
}

int Accessibility::createObserver(qint64 pid, const std::shared_ptr<Observer> &observer)
{
    if (!processTrusted || !apiEnabled)
        return axerror::kAPIDisabled;
    if (!observer || !RunningApplications::instance().application(pid))
        return axerror::kIllegalArgument;
    // addNotification compares elements with this pid, so an observer must come through here
    // before it registers anything.
    observer->pid = pid;
    // The list holds observers weakly: the caller keeps its observer alive, and releasing it ends
    // the subscription. Expired entries are dropped here.
    m_observers.removeIf([](const std::weak_ptr<Observer> &gone) { return gone.expired(); });
    m_observers.append(observer);
    return axerror::kSuccess;
}

int Accessibility::addNotification(const std::shared_ptr<Observer> &observer, const AXNodePtr &element,
                                   const QString &name)
{
    if (!observer || !element || name.isEmpty())
        return axerror::kIllegalArgument;
    if (!element->attached())
        return axerror::kInvalidUIElement;
    if (element->pid() != observer->pid)
        return axerror::kIllegalArgument;
    observer->registrations.append({element, name});
    return axerror::kSuccess;
}

void Accessibility::postNotification(const AXNodePtr &element, const QString &name)
{
    if (!element)
        return;
    const AXNodePtr root = m_applications.value(element->pid());
    for (const std::weak_ptr<Observer> &weak : std::as_const(m_observers)) {
        const std::shared_ptr<Observer> observer = weak.lock();
        if (!observer || observer->pid != element->pid())
            continue;
        for (const auto &[registered, registeredName] : std::as_const(observer->registrations)) {
            const AXNodePtr node = registered.lock();
            // A registration on the registered root matches every element of its process. When no
            // root is registered, root is null and only the element itself matches, since node is
            // not null here.
            if (registeredName != name || !node || (node != element && node != root))
                continue;
            // Observers hear on the main stack, as the run loop delivers them on the Mac.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak, element, name] {
                    // The observer is captured weakly, so one released before delivery hears
                    // nothing. The element is captured strongly and is still there, though it may
                    // be detached by then.
                    if (const std::shared_ptr<Observer> live = weak.lock(); live && live->deliver)
                        live->deliver(element, name);
                },
                Qt::QueuedConnection);
            // One post reaches an observer once at most, even if it registered the same name on
            // both the root and the element.
            break;
        }
    }
}

void Accessibility::resetForTests()
{
    // Nodes still held from before the reset then answer kInvalidUIElement.
    for (const AXNodePtr &root : std::as_const(m_applications))
        root->detach();
    m_applications.clear();
    m_observers.clear();
    available = apiEnabled = processTrusted = true;
}

} // namespace platform
