// Accessibility: the platform's Accessibility interface as an in-process model: an element tree
// per application, the system-wide element whose focused application is the front application,
// and observers that hear the notifications the trees post.
//
// Linux has no Accessibility tree of FileMaker, so the trees are built by whoever plays an
// application in this process: the tests' simulated FileMaker builds its windows, menus,
// dialogs and lists here and reacts to presses and attribute writes through the hooks of its
// nodes. Without such a tree an application's element exists but has no attributes, which is
// what the callers meet when another application has the focus: every read answers nothing.
//
// Values are AXValue: a string, number, boolean, element, array, point or size, the kinds of the
// Core Foundation objects that the Mac interface hands out. An element is an AXNode held by
// shared pointer; it stays valid (and answers kAXErrorInvalidUIElement once detached) after its
// application removed it.
//
// Main thread only (cooperative threads included). Observers hear notifications on the main
// stack, queued from wherever they were posted.
#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class AXNode;
using AXNodePtr = std::shared_ptr<AXNode>;

// Error codes of the Accessibility interface.
namespace axerror {
constexpr int kSuccess = 0;
constexpr int kFailure = -25200;
constexpr int kIllegalArgument = -25201;
constexpr int kInvalidUIElement = -25202;
constexpr int kCannotComplete = -25204;
constexpr int kAttributeUnsupported = -25205;
constexpr int kActionUnsupported = -25206;
constexpr int kNoValue = -25212;
constexpr int kAPIDisabled = -25211;
} // namespace axerror

// Names of the attributes, actions and notifications the program uses.
namespace ax {
inline const QString kRole = QStringLiteral("AXRole");
inline const QString kChildren = QStringLiteral("AXChildren");
inline const QString kParent = QStringLiteral("AXParent");
inline const QString kTitle = QStringLiteral("AXTitle");
inline const QString kValue = QStringLiteral("AXValue");
inline const QString kEnabled = QStringLiteral("AXEnabled");
inline const QString kFocused = QStringLiteral("AXFocused");
inline const QString kSelected = QStringLiteral("AXSelected");
inline const QString kPosition = QStringLiteral("AXPosition");
inline const QString kSize = QStringLiteral("AXSize");
inline const QString kMenuBar = QStringLiteral("AXMenuBar");
inline const QString kFocusedWindow = QStringLiteral("AXFocusedWindow");
inline const QString kFocusedUIElement = QStringLiteral("AXFocusedUIElement");
inline const QString kFocusedApplication = QStringLiteral("AXFocusedApplication");
inline const QString kPressAction = QStringLiteral("AXPress");
inline const QString kFocusedWindowChangedNotification = QStringLiteral("AXFocusedWindowChanged");
inline const QString kFocusedUIElementChangedNotification = QStringLiteral("AXFocusedUIElementChanged");
inline const QString kMenuItemSelectedNotification = QStringLiteral("AXMenuItemSelected");
inline const QString kUnitsChangedNotification = QStringLiteral("AXUnitsChanged");
inline const QString kApplicationActivatedNotification = QStringLiteral("AXApplicationActivated");
} // namespace ax

// One value of the interface.
class AXValue {
public:
    enum class Type { String, Number, Boolean, Element, Array, Point, Size };

    [[nodiscard]] static AXValue string(const QString &text);
    [[nodiscard]] static AXValue number(double value);
    [[nodiscard]] static AXValue boolean(bool value);
    [[nodiscard]] static AXValue element(const AXNodePtr &node);
    [[nodiscard]] static AXValue array(const QList<AXValue> &items);
    [[nodiscard]] static AXValue point(const QPointF &point);
    [[nodiscard]] static AXValue size(const QSizeF &size);

    [[nodiscard]] Type type() const { return m_type; }
    // The held value of each kind; the neutral value (empty, 0, false, null) for another kind.
    [[nodiscard]] QString text() const;
    [[nodiscard]] double toDouble() const;
    [[nodiscard]] bool toBool() const;
    [[nodiscard]] AXNodePtr node() const { return m_node; }
    [[nodiscard]] const QList<AXValue> &items() const { return m_items; }
    [[nodiscard]] QPointF toPoint() const { return m_type == Type::Point ? m_data.toPointF() : QPointF(); }
    [[nodiscard]] QSizeF toSize() const { return m_type == Type::Size ? m_data.toSizeF() : QSizeF(); }

private:
    Type m_type = Type::String;
    QVariant m_data;
    AXNodePtr m_node;
    QList<AXValue> m_items;
};

// One element. Role, children and parent are the tree's; every other attribute is stored. The
// owner of the tree decides what writes and actions do through the hooks; without a hook a
// write of a stored attribute stores the value and an action is unsupported.
class AXNode : public std::enable_shared_from_this<AXNode> {
public:
    AXNode(qint64 pid, const QString &role);

    [[nodiscard]] qint64 pid() const { return m_pid; }
    [[nodiscard]] const QString &role() const { return m_role; }
    [[nodiscard]] const QList<AXNodePtr> &children() const { return m_children; }
    [[nodiscard]] AXNodePtr parent() const { return m_parent.lock(); }
    // False once the node left its tree (its application removed it).
    [[nodiscard]] bool attached() const { return m_attached; }

    // The interface's reads and writes; each answers an error code.
    int attribute(const QString &name, std::optional<AXValue> &value) const;
    int setAttribute(const QString &name, const AXValue &value);
    int performAction(const QString &action);

    // -- the owner's side
    void store(const QString &name, const AXValue &value) { m_attributes.insert(name, value); }
    void forget(const QString &name) { m_attributes.remove(name); }
    [[nodiscard]] std::optional<AXValue> stored(const QString &name) const;
    AXNodePtr append(const AXNodePtr &child);
    AXNodePtr append(const QString &role) { return append(std::make_shared<AXNode>(m_pid, role)); }
    void clearChildren();
    // Takes the node and its whole subtree out of the tree (they answer kInvalidUIElement).
    void detach();

    // Hooks: a write (answer an error code; store() keeps the value) and an action.
    std::function<int(AXNode &node, const QString &name, const AXValue &value)> onSet;
    std::function<int(AXNode &node, const QString &action)> onAction;

private:
    qint64 m_pid;
    QString m_role;
    QMap<QString, AXValue> m_attributes; // names compared as given (the interface's names are fixed)
    QList<AXNodePtr> m_children;
    std::weak_ptr<AXNode> m_parent;
    bool m_attached = true;
};

class Accessibility {
public:
    // A registered observer: it hears the notifications of its names posted on its elements
    // (an application element stands for every element of that application).
    struct Observer {
        qint64 pid = 0;
        QList<std::pair<std::weak_ptr<AXNode>, QString>> registrations;
        std::function<void(const AXNodePtr &element, const QString &notification)> deliver;
    };

    static Accessibility &instance();

    // Whether the interface exists and is switched on, and whether this program may use it.
    bool available = true;
    bool apiEnabled = true;
    bool processTrusted = true;

    // The application element of a process: the root its player registered, else an element
    // without attributes (what the Mac gives for any process id).
    [[nodiscard]] AXNodePtr application(qint64 pid) const;
    // The system-wide element: its AXFocusedApplication is the front application's element
    // (none when no application is in front).
    [[nodiscard]] AXNodePtr systemWide();
    void setApplication(qint64 pid, const AXNodePtr &root);
    void removeApplication(qint64 pid);

    // Observers: made for a process id (kIllegalArgument for an id of no process, kAPIDisabled
    // while the program is not trusted).
    int createObserver(qint64 pid, const std::shared_ptr<Observer> &observer);
    int addNotification(const std::shared_ptr<Observer> &observer, const AXNodePtr &element, const QString &name);
    // Posts a notification of an element to the observers that hear it (queued to the main stack).
    void postNotification(const AXNodePtr &element, const QString &name);

    // Forgets every application and observer and restores the switches (tests).
    void resetForTests();

private:
    QMap<qint64, AXNodePtr> m_applications;
    AXNodePtr m_systemWide;
    QList<std::weak_ptr<Observer>> m_observers;
};

} // namespace platform
