// MessageBoxService: where every modal message box and question of Quillbox goes.
//
// The program's application object (GuardedApplication) makes the Qt implementation the default,
// and so does the tests' main; tests install MessageBoxServiceDouble, which records each box and
// answers with a scripted button. A program without widgets (a tool of the benchmarks that reads
// a store) keeps the first default, which writes each box to the log and answers it as Escape
// would, and links no widget code. Code that shows a box calls MessageBoxService::instance(),
// never QMessageBox directly.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace toolkit {

enum class MessageBoxIcon { None, Note, Caution, Stop, Question };

struct MessageBoxRequest {
    MessageBoxIcon icon = MessageBoxIcon::Note;
    QString message;            // the bold first line
    QString explanation;        // the smaller text below it; may be empty
    QString actionButton;       // the default button's caption ("OK" when empty)
    QString cancelButton;       // empty: no cancel button
    // The action cannot be undone: Cancel is the default button (Return answers it), never the
    // action. Only with a cancel button.
    bool destructive = false;
    QString alternateButton;    // empty: no alternate button
    QString windowTitle;        // empty: the application name
};

// Which button ended the box.
enum class MessageBoxAnswer { Action, Cancel, Alternate };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box modally and returns the button that closed it.
    virtual MessageBoxAnswer show(const MessageBoxRequest &request) = 0;
    // A notice through the installed service: the icon, the bold message, the explanation below
    // it (none when empty) and OK.
    static void showNotice(MessageBoxIcon icon, const QString &message, const QString &explanation = {});

    // The installed service; the default until one is installed.
    static MessageBoxService &instance();
    // Installs a service (nullptr restores the default). Returns the previous one.
    static std::shared_ptr<MessageBoxService> install(std::shared_ptr<MessageBoxService> service);
    // Makes the service the default (null changes nothing): the Qt implementation, once a
    // QApplication stands. Until then the default logs each box and answers Cancel when the box
    // has a cancel button, else the action.
    static void setDefault(std::shared_ptr<MessageBoxService> service);
};

// The Qt implementation: a QMessageBox with the request's texts and buttons.
class QtMessageBoxService : public MessageBoxService {
public:
    MessageBoxAnswer show(const MessageBoxRequest &request) override;
};

// The test double: records each request and answers from a script (Action when the script is
// empty). Install it with MessageBoxServiceDouble::installNew().
class MessageBoxServiceDouble : public MessageBoxService {
public:
    MessageBoxAnswer show(const MessageBoxRequest &request) override;

    QList<MessageBoxRequest> shown;        // every box, in order
    QList<MessageBoxAnswer> scriptedAnswers; // consumed front first

    // Installs a fresh double for the scope of the returned guard's life.
    struct Guard {
        std::shared_ptr<MessageBoxServiceDouble> box;
        std::shared_ptr<MessageBoxService> previous;
        ~Guard();
    };
    [[nodiscard]] static std::unique_ptr<Guard> installNew();
};

} // namespace toolkit
