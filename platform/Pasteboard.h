// Pasteboard: the general pasteboard (the desktop clipboard) as Quillbox's clipboard code sees
// it: raw data under typed names, the plain text, a picture, and a change count.
//
// Type names are FileMaker's pasteboard codes as they stand ("XMSS", "XMFD", "dyn.ah62d4rv4gk8u",
// "RVQB", ...) and are compared ignoring letter case. Three names have a meaning of their own:
//   "utxt"  the text as UTF-16LE bytes without a byte-order mark: the raw data that a provider
//           put under "utxt", otherwise the plain text converted (as FileMaker's own platform
//           offers every text under this type)
//   "TEXT"  the plain text as UTF-8 bytes (present whenever there is plain text)
//   "PDF "  (ending in a blank) a PDF document (application/pdf)
//
// Change count: a number that moves with every change of the contents that this layer sees,
// the program's own publish included. It starts at 0; only its changes mean anything.
//
// Publishing replaces the whole contents at once with the items and the plain text of a
// PasteboardContents; contents with nothing in them publish nothing and leave the pasteboard
// (and its change count) as it was.
//
// The application uses QtPasteboard (the X11 clipboard through Qt); tests install
// PasteboardDouble, an in-memory pasteboard. Code calls Pasteboard::general(), never QClipboard.
// Everything runs on the main thread (cooperative threads included). Reading another program's
// clipboard waits for that program's answer (Qt gives up after a few seconds).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

namespace platform {

// New contents of the pasteboard, gathered before they are published in one step.
class PasteboardContents {
public:
    struct Item {
        QString type;
        QByteArray data;
    };

    // Adds raw data under a type; a later item of the same type (ignoring case) replaces it.
    void addData(const QString &type, const QByteArray &data);
    // Sets the plain text (the last call wins).
    void setText(const QString &text);

    [[nodiscard]] const QList<Item> &items() const { return m_items; }
    [[nodiscard]] const std::optional<QString> &text() const { return m_text; }
    // The plain text that publishing these contents gives: the text set, else that of a "utxt"
    // item, which is the plain text under its platform name (a custom menu's form).
    [[nodiscard]] std::optional<QString> publishedText() const;
    // Nothing to publish: no item and no text.
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty() && !m_text.has_value(); }

private:
    QList<Item> m_items; // in the order added
    std::optional<QString> m_text;
};

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    static inline const QString kUnicodeTextType = QStringLiteral("utxt");
    static inline const QString kPlainTextType = QStringLiteral("TEXT");
    static inline const QString kPdfType = QStringLiteral("PDF ");
    // The marker of the program's own copies: content under it was put there by Quillbox, and
    // the history recorder leaves it alone. Its data (a number) is read by nobody.
    static inline const QString kQuillboxMarkerType = QStringLiteral("RVQB");

    [[nodiscard]] virtual qint64 changeCount() = 0;
    // Whether raw data of the type is present (see the names above).
    [[nodiscard]] virtual bool hasData(const QString &type) = 0;
    // The raw bytes of the type; empty when it is not present.
    [[nodiscard]] virtual QByteArray data(const QString &type) = 0;
    [[nodiscard]] virtual bool hasText() = 0;
    [[nodiscard]] virtual QString text() = 0;
    [[nodiscard]] virtual bool hasPicture() = 0;
    // The picture; a null image when there is none.
    [[nodiscard]] virtual QImage picture() = 0;
    // Replaces the contents (see above). False when nothing was published.
    virtual bool publish(const PasteboardContents &contents) = 0;

    // Calls `changed` once, from the event loop's thread, at the next move of the change count,
    // where the pasteboard tells of its changes without being asked (the desktop's: another
    // program took the clipboard, or a publish of ours; the test double: provide and publish).
    // False, and `changed` is never called, where it cannot tell: the caller keeps asking
    // changeCount. Any number of callers may wait at once. A pasteboard replaced by install()
    // calls its waiting callers as well, since the one installed is new to them.
    bool notifyNextChange(std::function<void()> changed);

    // The installed pasteboard; a QtPasteboard until one is installed (it needs the
    // QGuiApplication).
    static Pasteboard &general();
    // Installs a pasteboard (nullptr restores the desktop's). Returns the previous one.
    static std::shared_ptr<Pasteboard> install(std::shared_ptr<Pasteboard> pasteboard);

    // Text as "utxt" bytes: UTF-16LE, no byte-order mark; and such bytes as text.
    [[nodiscard]] static QByteArray toUnicodeText(const QString &text);
    [[nodiscard]] static QString fromUnicodeText(const QByteArray &bytes);
    // Pasteboard types are compared without regard to letter case.
    [[nodiscard]] static bool sameType(const QString &a, const QString &b);

protected:
    // True where every move of the change count calls changeMoved (see notifyNextChange).
    [[nodiscard]] virtual bool tellsChanges() const { return false; }
    // The change count moved: calls, and forgets, the callers waiting for it.
    void changeMoved();

private:
    std::vector<std::function<void()>> m_waitingForChange; // callers of notifyNextChange
};

} // namespace platform
