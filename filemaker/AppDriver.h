// AppDriver: drives one other running application, named by its process id, through
// Accessibility: its menu items by a path of 1-based positions, its focused window and title,
// the buttons and tabs of that window, clicks into it, attribute reads and writes, and role
// queries down its element tree. Shared operations bring a process or the program itself to the
// front, tell the front process and list the processes of a bundle identifier.
//
// Counting: child positions count from 1 among the children of one role; tab indices count from
// 0 among the radio buttons of the focused window's first tab group; a tab is selected when its
// AXValue is 1. Every menu press, tab press and click ends with Delay (half a second).
//
// Not finding is no error: null, an empty array, the empty text, -1 or false. The five attribute
// operations catch every error; the others let errors of the interface reach the caller.
// Nothing that acts on the application (a menu, button or tab press, a click) is done while the
// application is not the front one: the act answers false (or is skipped) instead, so nothing
// lands in another program.
//
// The application element is made on first use and kept for the driver's life. Main thread
// only (cooperative threads included); the loops yield once per step.
#pragma once

#include "filemaker/AXUIElement.h"

#include <QList>
#include <QString>

class AppDriver {
public:
    explicit AppDriver(qint64 pid);
    virtual ~AppDriver() = default;
    AppDriver(const AppDriver &) = delete;
    AppDriver &operator=(const AppDriver &) = delete;

    // -- the process
    [[nodiscard]] qint64 PID() const { return m_pid; }
    // The application's element (made from the process id on first use).
    [[nodiscard]] AXUIElementPtr applicationElement();
    void setApplicationElement(const AXUIElementPtr &element) { m_applicationElement = element; }
    // Whether the driven application is the front application now.
    [[nodiscard]] bool isFront() const;

    // -- shared
    static bool activateApplication();
    static bool activateApplication(qint64 pid);
    static void Delay();
    [[nodiscard]] static qint64 getPIDFrontProcess();
    [[nodiscard]] static QList<qint64> getPIDsForBundleID(const QString &bundleID);
    // The same for several ids at once, from one look at the running processes.
    [[nodiscard]] static QList<qint64> getPIDsForBundleIDs(const QStringList &bundleIDs);

    // -- in the order of the class's operations
    virtual bool ClickCenterOfWindow();
    [[nodiscard]] virtual qint64 CurrentTabIndex();
    virtual bool EnableButton(qint64 position, bool enable);
    [[nodiscard]] virtual QList<float> GetAttributeOfEachElementAsSingle(const CFArray &elements, const QString &name);
    [[nodiscard]] virtual QString GetAttributeOfElementAsString(const AXUIElementPtr &element, const QString &name);
    [[nodiscard]] virtual CFArray GetChildrenWithRole(const AXUIElementPtr &element, const QString &role, bool firstOnly);
    [[nodiscard]] virtual CFArray GetChildrenWithRole(const CFArray &elements, const QString &role, bool firstOnly);
    [[nodiscard]] virtual AXUIElementPtr GetFocusedWindowElement();
    [[nodiscard]] virtual QString GetFocusedWindowTitle();
    [[nodiscard]] virtual AXUIElementPtr GetMenuBar();
    [[nodiscard]] virtual AXUIElementPtr GetMenuItem(const QList<qint64> &path);
    [[nodiscard]] virtual AXUIElementPtr GetNthChildWithRole(const AXUIElementPtr &element, const QString &role,
                                                             qint64 position);
    [[nodiscard]] virtual AXUIElementPtr GetTab(qint64 index);
    virtual bool PressButton(qint64 position);
    virtual bool PressButtonVintage(qint64 position);
    virtual bool PressMenuItem(const QList<qint64> &path);
    [[nodiscard]] virtual CFArray QueryElementWithRoles(const AXUIElementPtr &root, const QStringList &roles,
                                                        bool firstOnly);
    virtual bool SelectTab(qint64 index);
    virtual void SetAttributeOfEachElementAsSingle(const CFArray &elements, const QString &name,
                                                   const QList<float> &values);
    virtual void SetAttributeOfEachElementAsSingle(const CFArray &elements, const QString &name, float value);
    virtual bool SetAttributeOfElementAsString(const AXUIElementPtr &element, const QString &name, const QString &text);
    virtual bool SelectTab(qint64 index, qint64 ignored);

private:
    // The focused window's button at position (1-based); null when there is none.
    AXUIElementPtr button(qint64 position);

    qint64 m_pid;
    AXUIElementPtr m_applicationElement; // made on first use; owned
};
