#include "platform/Pasteboard.h"

#include "platform/QtPasteboard.h"

#include <utility>

namespace platform {

void PasteboardContents::addData(const QString &type, const QByteArray &data)
{
    // The plain text is not raw data: it goes where every program looks for text.
    if (type.compare(Pasteboard::kPlainTextType, Qt::CaseInsensitive) == 0) {
        setText(QString::fromUtf8(data));
        return;
    }
    for (Item &item : m_items) {
        if (item.type.compare(type, Qt::CaseInsensitive) == 0) {
            item.data = data;
            return;
        }
    }
    m_items.append({type, data});
}

void PasteboardContents::setText(const QString &text)
{
    m_text = text;
}

namespace {

// The installed pasteboard; null means the desktop's.
std::shared_ptr<Pasteboard> &installedPasteboard()
{
    static std::shared_ptr<Pasteboard> pasteboard;
    return pasteboard;
}

// The desktop's pasteboard once general() has made it; null before.
Pasteboard *&desktopPasteboard()
{
    static Pasteboard *made = nullptr;
    return made;
}

} // namespace

Pasteboard &Pasteboard::general()
{
    if (const std::shared_ptr<Pasteboard> &pasteboard = installedPasteboard())
        return *pasteboard;
    static QtPasteboard desktop; // made on first use, after the QGuiApplication
    desktopPasteboard() = &desktop;
    return desktop;
}

std::shared_ptr<Pasteboard> Pasteboard::install(std::shared_ptr<Pasteboard> pasteboard)
{
    std::shared_ptr<Pasteboard> previous = std::move(installedPasteboard());
    Pasteboard *replaced = previous ? previous.get() : desktopPasteboard();
    installedPasteboard() = std::move(pasteboard);
    if (replaced && replaced != installedPasteboard().get())
        replaced->changeMoved(); // kept alive by previous while its callers run
    return previous;
}

bool Pasteboard::notifyNextChange(std::function<void()> changed)
{
    if (!changed || !tellsChanges())
        return false;
    m_waitingForChange.push_back(std::move(changed));
    return true;
}

void Pasteboard::changeMoved()
{
    // A caller may wait again from its callback: that waits for the change after this one.
    const std::vector<std::function<void()>> waiting = std::exchange(m_waitingForChange, {});
    for (const std::function<void()> &changed : waiting)
        changed();
}

std::optional<QString> PasteboardContents::publishedText() const
{
    if (m_text)
        return m_text;
    for (const Item &item : m_items) {
        if (Pasteboard::sameType(item.type, Pasteboard::kUnicodeTextType))
            return Pasteboard::fromUnicodeText(item.data);
    }
    return std::nullopt;
}

QByteArray Pasteboard::toUnicodeText(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    return bytes;
}

QString Pasteboard::fromUnicodeText(const QByteArray &bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8));
    return text;
}

bool Pasteboard::sameType(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace platform
