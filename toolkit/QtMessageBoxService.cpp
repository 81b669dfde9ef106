#include "toolkit/MessageBoxService.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

// The Qt implementation has a file of its own: a program without widgets links none of them.
namespace toolkit {

namespace {

QMessageBox::Icon qtIcon(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::None: return QMessageBox::NoIcon;
    case MessageBoxIcon::Note: return QMessageBox::Information;
    case MessageBoxIcon::Caution: return QMessageBox::Warning;
    case MessageBoxIcon::Stop: return QMessageBox::Critical;
    case MessageBoxIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Messages carry file names and clip texts: show them as they are, never as markup.
void makePlain(QMessageBox &box, const char *labelName, bool bold)
{
    if (auto *label = box.findChild<QLabel *>(QLatin1String(labelName))) {
        label->setTextFormat(Qt::PlainText);
        if (bold) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
    }
}

} // namespace

MessageBoxAnswer QtMessageBoxService::show(const MessageBoxRequest &request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(qtIcon(request.icon));
    box.setWindowTitle(request.windowTitle.isEmpty() ? QGuiApplication::applicationDisplayName()
                                                     : request.windowTitle);
    box.setTextFormat(Qt::PlainText);
    box.setText(request.message);
    makePlain(box, "qt_msgbox_label", true);
    if (!request.explanation.isEmpty()) {
        box.setInformativeText(request.explanation);
        makePlain(box, "qt_msgbox_informativelabel", false);
    }

    QPushButton *action = box.addButton(
        request.actionButton.isEmpty() ? QStringLiteral("OK") : request.actionButton, QMessageBox::AcceptRole);
    QPushButton *cancel = request.cancelButton.isEmpty()
        ? nullptr
        : box.addButton(request.cancelButton, QMessageBox::RejectRole);
    QPushButton *alternate = request.alternateButton.isEmpty()
        ? nullptr
        : box.addButton(request.alternateButton, QMessageBox::DestructiveRole);
    box.setDefaultButton(request.destructive && cancel ? cancel : action);
    if (cancel)
        box.setEscapeButton(cancel);

    box.exec();

    const QAbstractButton *clicked = box.clickedButton();
    if (clicked && clicked == alternate)
        return MessageBoxAnswer::Alternate;
    if (clicked && clicked == action)
        return MessageBoxAnswer::Action;
    // Cancel, or a box closed some other way: the safe answer when there is one.
    return cancel ? MessageBoxAnswer::Cancel : MessageBoxAnswer::Action;
}

} // namespace toolkit
