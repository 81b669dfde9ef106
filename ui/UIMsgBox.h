// UIMsgBox: Quillbox's common message boxes: plain notices, notices with an icon, a
// confirmation with an optional cancel button, a two-button question whose buttons run
// delegates, and the fatal-error box.
//
// Every box goes through toolkit::MessageBoxService (tests answer it with the double) and is
// application-modal: each call returns only after the user has pressed a button. The class has
// no state; each call builds its own request. The boxes set only the icon, the main message and
// the action and cancel buttons; never an explanation, a title or an alternate button. The action
// button is the default button (Return), the cancel button answers Escape.
//
// Icon numbers: -1 none, 0 note, 1 caution, 2 stop, 3 question; any other number shows none.
//
// Exceptions from delegates are not caught: they reach the caller after the box has closed.
#pragma once

#include "toolkit/MessageBoxService.h"

#include <QString>
#include <functional>

class UIMsgBox {
public:
    UIMsgBox() = delete;

    using buttonActionDelegate = std::function<void()>;

    // The button that closed a box.
    struct MessageDialogButton {
        QString caption;
        bool isDefault = false; // true only for the action button
        bool isCancel = false;  // true only for the cancel button
    };

    // A notice in the simple message box: the text and one OK button.
    static void ShowMessageBox(const QString &message);
    // A notice with an icon and one OK button.
    static void ShowMessageBox(const QString &message, int icon);
    // A confirmation: OK, and Cancel when showCancel; returns the pressed button.
    static MessageDialogButton ShowMessageBox(const QString &message, int icon, bool showCancel);
    // A question with two captioned buttons; runs the pressed button's delegate (each may be
    // empty) after the box has closed. An empty caption shows the standard OK or Cancel caption,
    // so both buttons are always there.
    static void ShowMessageBox(const QString &message, const QString &actionCaption, const QString &cancelCaption,
                               int icon, const buttonActionDelegate &actionDelegate,
                               const buttonActionDelegate &cancelDelegate);
    // The fatal-error box: stop icon, "Oops, we messed up! <application> must quit.", a "Quit"
    // button, and a "Send" button only when sendDelegate is set; Send runs it. Never quits
    // itself: the caller decides what follows.
    static void ShowMessedUpMessageBox(const buttonActionDelegate &sendDelegate);

    // The fatal-error text: the first "%1" of text (matched exactly) replaced by applicationName.
    [[nodiscard]] static QString messedUpMessage(const QString &text, const QString &applicationName);
    // The service's icon for an icon number.
    [[nodiscard]] static toolkit::MessageBoxIcon iconFor(int iconNumber);
};
