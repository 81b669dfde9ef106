// QBNotification: the in-process bus through which Quillbox's parts tell each other what has
// just happened (a FileMaker copy was recorded, FileMaker became active, one of its windows
// opened, a diagnostic message was produced, ...).
//
// Every bus notification has the name "QuillboxInternalNotification"; what happened is the text
// entry "action" of its user info, with the text details "flavor" (a clip class code) and
// "wFunction" (a FileMaker window's function identifier), an optional object and optional
// further user-info entries. The three text entries are present on every bus notification.
//
// Delivery is synchronous on the posting thread (always the main thread): a post returns after
// every observer's handler has run. Observers compare the action with the names below ignoring
// case (isAction). The module keeps no state of its own; registrations live in the default
// notification centre.
#pragma once

#include "app/NotificationObserver.h"
#include "platform/Notification.h"
#include "toolkit/Dictionary.h"

#include <QString>
#include <QVariant>

class QBNotification {
public:
    QBNotification() = delete;

    // The name of every bus notification.
    static inline const QString kNotificationName = QStringLiteral("QuillboxInternalNotification");

    // The actions, spelled exactly as posters and observers have always spelled them (including
    // the capital I of "MainWIndow" and the curly quotes around XMFNUpdated).
    static inline const QString kQBClipboardChanged = QStringLiteral("QBClipboardChanged");
    static inline const QString kXMFNUpdated = QStringLiteral("\u201CXMFNUpdated\u201D");
    static inline const QString kDebugMessage = QStringLiteral("DebugMessage");
    static inline const QString kBecameSelectedFileMaker = QStringLiteral("becameSelectedFileMaker");
    static inline const QString kMovedAwayFromFileMakerAction = QStringLiteral("movedAwayFromFileMakerAction");
    static inline const QString kFileMakerWindowOpened = QStringLiteral("FileMakerWindowOpened");
    static inline const QString kFileMakerWindowClosed = QStringLiteral("FileMakerWindowClosed");
    static inline const QString kFileMakerWindowBecameFrontmost = QStringLiteral("FileMakerWindowBecameFrontmost");
    static inline const QString kFileMakerwFunctionSet = QStringLiteral("FileMakerwFunctionSet");
    static inline const QString kFileMakerDocWindowBecameContext = QStringLiteral("FileMakerDocWindowBecameContext");
    static inline const QString kFileMakerBecameMainWIndow = QStringLiteral("FileMakerBecameMainWIndow");
    static inline const QString kWindowModeChanged = QStringLiteral("WindowModeChanged");
    static inline const QString kContextFileChanged = QStringLiteral("ContextFileChanged");
    static inline const QString kTableInfoUpdated = QStringLiteral("TableInfoUpdated");
    static inline const QString kAnalyseWindowNotification = QStringLiteral("AnalyseWindowNotification");
    static inline const QString kAnalyseMenuNotification = QStringLiteral("AnalyseMenuNotification");
    static inline const QString kAnalyseTabViewNotification = QStringLiteral("AnalyseTabViewNotification");
    static inline const QString kAnalyseApplicationEvaluations = QStringLiteral("AnalyseApplicationEvaluations");
    static inline const QString kLayoutTableNameSet = QStringLiteral("LayoutTableNameSet");
    static inline const QString kFileMakerFileClosed = QStringLiteral("FileMakerFileClosed");
    static inline const QString kFileMakerFlushWindow = QStringLiteral("FileMakerFlushWindow");
    static inline const QString kFileMakerWindowBoundsChanged = QStringLiteral("FileMakerWindowBoundsChanged");
    static inline const QString kAnalyzeLayoutFieldsNotification = QStringLiteral("AnalyzeLayoutFieldsNotification");
    static inline const QString kAnalyzeLayoutObjectsNotification = QStringLiteral("AnalyzeLayoutObjectsNotification");
    static inline const QString kPopulateTableCache = QStringLiteral("PopulateTableCache");
    static inline const QString kPopulateFieldCache = QStringLiteral("PopulateFieldCache");
    static inline const QString kTableCheckSumHandler = QStringLiteral("TableCheckSumHandler");
    static inline const QString kApplicationKey = QStringLiteral("ApplicationKey");
    // The current FileMaker's process ended (it is no longer current).
    static inline const QString kFileMakerTerminated = QStringLiteral("FileMakerTerminated");

    // The user-info keys the bus itself sets.
    static inline const QString kActionKey = QStringLiteral("action");
    static inline const QString kFlavorKey = QStringLiteral("flavor");
    static inline const QString kWFunctionKey = QStringLiteral("wFunction");

    // Posting. Omitted texts are posted as the empty text, an omitted object as none. A given
    // userInfo dictionary itself becomes the notification's user info (it is not copied): its
    // "action", "flavor" and "wFunction" entries are replaced, its other entries reach the
    // observers. An empty userInfo pointer is replaced by a new dictionary.
    static void postNotification(const QString &action);
    static void postNotification(const QString &action, const QString &flavor);
    static void postNotification(const QString &action, const QString &flavor, const toolkit::DictionaryPtr &userInfo);
    static void postNotification(const QString &action, const QString &flavor, const QString &wFunction);
    static void postNotification(const QString &action, const QString &flavor, const QString &wFunction,
                                 const QVariant &object);
    static void postNotification(const QString &action, const QString &flavor, const QString &wFunction,
                                 const QVariant &object, const toolkit::DictionaryPtr &userInfo);

    // Posts "DebugMessage" with the object: the current time (short format), a blank, message.
    static void postDebugMessage(const QString &message);

    // Registers observer for every bus notification; nullptr is ignored. Registering twice
    // delivers twice.
    static void addObserver(NotificationObserver *observer);
    // Removes every registration of observer; nullptr is ignored.
    static void removeObserver(NotificationObserver *observer);

    // The details of a received notification: the text of the user-info entry, or the empty
    // text when there is no notification, no user info, or no such entry.
    [[nodiscard]] static QString action(const platform::Notification *notification);
    [[nodiscard]] static QString flavor(const platform::Notification *notification);
    [[nodiscard]] static QString wFunction(const platform::Notification *notification);
    [[nodiscard]] static QString action(const platform::Notification &n) { return action(&n); }
    [[nodiscard]] static QString flavor(const platform::Notification &n) { return flavor(&n); }
    [[nodiscard]] static QString wFunction(const platform::Notification &n) { return wFunction(&n); }

    // The text of a "DebugMessage" notification; the empty text for any other notification or
    // when its object is not a text.
    [[nodiscard]] static QString debugMessage(const platform::Notification *notification);
    [[nodiscard]] static QString debugMessage(const platform::Notification &n) { return debugMessage(&n); }

    // Whether the notification's action is name, compared ignoring case (how observers dispatch).
    [[nodiscard]] static bool isAction(const platform::Notification &notification, const QString &name);

private:
    static QString detail(const platform::Notification *notification, const QString &key);
};
