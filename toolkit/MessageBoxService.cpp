#include "toolkit/MessageBoxService.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace toolkit {

namespace {

// The installed service; null means the Qt implementation.
std::shared_ptr<MessageBoxService> &installedService()
{
    static std::shared_ptr<MessageBoxService> service;
    return service;
}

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

MessageBoxService &MessageBoxService::instance()
{
    static QtMessageBoxService qtService;
    const std::shared_ptr<MessageBoxService> &service = installedService();
    return service ? *service : static_cast<MessageBoxService &>(qtService);
}

std::shared_ptr<MessageBoxService> MessageBoxService::install(std::shared_ptr<MessageBoxService> service)
{
    std::shared_ptr<MessageBoxService> previous = std::move(installedService());
    installedService() = std::move(service);
    return previous;
}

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

MessageBoxAnswer MessageBoxServiceDouble::show(const MessageBoxRequest &request)
{
    shown.append(request);
    if (scriptedAnswers.isEmpty())
        return MessageBoxAnswer::Action;
    return scriptedAnswers.takeFirst();
}

MessageBoxServiceDouble::Guard::~Guard()
{
    MessageBoxService::install(std::move(previous));
}

std::unique_ptr<MessageBoxServiceDouble::Guard> MessageBoxServiceDouble::installNew()
{
    auto guard = std::make_unique<Guard>();
    guard->box = std::make_shared<MessageBoxServiceDouble>();
    guard->previous = MessageBoxService::install(guard->box);
    return guard;
}

} // namespace toolkit
