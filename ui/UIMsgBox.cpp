/*
 * Turns each kind of message box into a request, shows it through the shared service and
 * translates the answer into a button description or a delegate call. The simple notice drops the
 * answer, and the icon notice runs the confirmation without a cancel button. Captions left empty
 * in a request are filled in either before showing or, for the confirmation, when the pressed
 * button is described.
 */
#include "ui/UIMsgBox.h"

#include "strings/LocStrings.h"

#include <QCoreApplication>

namespace {

// The platform's standard captions (Qt translates them under this context when its
// translations are installed).
QString standardOkCaption()
{
    return QCoreApplication::translate("QPlatformTheme", "OK");
}

QString standardCancelCaption()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

// The running application's name: set at start-up, or the executable's name when none was set.
QString applicationName()
{
    return QCoreApplication::applicationName();
}

// Needs the same request that was shown, because the captions are read back from it.
UIMsgBox::MessageDialogButton pressedButton(toolkit::MessageBoxAnswer answer, const toolkit::MessageBoxRequest &request)
{
    UIMsgBox::MessageDialogButton button;
    switch (answer) {
    case toolkit::MessageBoxAnswer::Action:
        // The confirmation leaves actionButton empty, so the standard caption is reported in its
        // place.
        button.caption = request.actionButton.isEmpty() ? standardOkCaption() : request.actionButton;
        button.isDefault = true;
        break;
    case toolkit::MessageBoxAnswer::Cancel:
        button.caption = request.cancelButton;
        button.isCancel = true;
        break;
    case toolkit::MessageBoxAnswer::Alternate:
        button.caption = request.alternateButton;
        break;
    }
    return button;
}

} // namespace

toolkit::MessageBoxIcon UIMsgBox::iconFor(int iconNumber)
{
    switch (iconNumber) {
    case 0: return toolkit::MessageBoxIcon::Note;
    case 1: return toolkit::MessageBoxIcon::Caution;
    case 2: return toolkit::MessageBoxIcon::Stop;
    case 3: return toolkit::MessageBoxIcon::Question;
    default: return toolkit::MessageBoxIcon::None;
    }
}

void UIMsgBox::ShowMessageBox(const QString &message)
{
    toolkit::MessageBoxRequest request;
    request.icon = toolkit::MessageBoxIcon::None;
    request.message = message;
    toolkit::MessageBoxService::instance().show(request);
}

void UIMsgBox::ShowMessageBox(const QString &message, int icon)
{
    ShowMessageBox(message, icon, false);
}

UIMsgBox::MessageDialogButton UIMsgBox::ShowMessageBox(const QString &message, int icon, bool showCancel)
{
    toolkit::MessageBoxRequest request;
    request.icon = iconFor(icon);
    request.message = message;
    // Without this the cancel caption stays empty, which is how a request asks for no cancel
    // button.
    if (showCancel)
        request.cancelButton = standardCancelCaption();
    return pressedButton(toolkit::MessageBoxService::instance().show(request), request);
}

void UIMsgBox::ShowMessageBox(const QString &message, const QString &actionCaption, const QString &cancelCaption,
                              int icon, const buttonActionDelegate &actionDelegate,
                              const buttonActionDelegate &cancelDelegate)
{
    toolkit::MessageBoxRequest request;
    request.icon = iconFor(icon);
    // Both captions are filled here, so the request never carries an empty one and the box keeps
    // two buttons.
    request.actionButton = actionCaption.isEmpty() ? standardOkCaption() : actionCaption;
    request.cancelButton = cancelCaption.isEmpty() ? standardCancelCaption() : cancelCaption;
    request.message = message;
    const toolkit::MessageBoxAnswer answer = toolkit::MessageBoxService::instance().show(request);
    if (answer == toolkit::MessageBoxAnswer::Action) {
        // An empty std::function throws when called, so a missing delegate is tested for and the
        // press simply does nothing.
        if (actionDelegate)
            actionDelegate();
    } else if (answer == toolkit::MessageBoxAnswer::Cancel) {
        if (cancelDelegate)
            cancelDelegate();
    }
}

void UIMsgBox::ShowMessedUpMessageBox(const buttonActionDelegate &sendDelegate)
{
    toolkit::MessageBoxRequest request;
    request.icon = toolkit::MessageBoxIcon::Stop;
    request.actionButton = locZRApp::kQuit.text();
    request.message = messedUpMessage(locZRApp::kErrMessedUp.text(), applicationName());
    // Send takes the cancel slot, so a press of it comes back as the Cancel answer, and so does
    // Escape.
    if (sendDelegate)
        request.cancelButton = locZRApp::kSend.text();
    const toolkit::MessageBoxAnswer answer = toolkit::MessageBoxService::instance().show(request);
    // Any other answer, Quit included, just returns to the caller.
    if (answer == toolkit::MessageBoxAnswer::Cancel && sendDelegate)
        sendDelegate();
}

QString UIMsgBox::messedUpMessage(const QString &text, const QString &applicationName)
{
    QString result = text;
    // Replaces by position, so only the first marker changes and the inserted name is not scanned
    // again: "%1 stopped, %1" with "App" gives "App stopped, %1". Text without a marker is
    // returned as it is.
    const qsizetype at = result.indexOf(QLatin1String("%1"), 0, Qt::CaseSensitive);
    if (at >= 0)
        result.replace(at, 2, applicationName);
    return result;
}
