// QtPasteboard: the general pasteboard on the desktop: the X11 CLIPBOARD selection through
// QClipboard.
//
// FileMaker's type codes are the X11 target names as they stand ("XMFD" is the target XMFD),
// found ignoring letter case; "PDF " is application/pdf; the plain text is Qt's text (the targets
// UTF8_STRING, STRING, TEXT and text/plain); "utxt" falls back to the plain text as UTF-16LE.
// Publishing hands one QMimeData with every item and the text to the clipboard, so the new
// contents appear at once; they also carry "text/plain;charset=utf-8" beside the text.
//
// The change count moves by one at every QClipboard::dataChanged (another program took the
// clipboard, or its owner went away) and by one at each publish of our own (the dataChanged
// that Qt raises inside that publish is not counted again).
//
// X11 calls (checking who owns the selection) are made in QtPasteboard.cpp only.
//
// Only X11 lets a program read the clipboard while it is not in front; under Wayland the
// program runs through XWayland (QT_QPA_PLATFORM=xcb).
#pragma once

#include "platform/Pasteboard.h"

#include <QObject>
#include <QStringList>

class QClipboard;
class QMimeData;

namespace platform {

class QtPasteboard : public Pasteboard {
public:
    // Taking the X11 clipboard over: tries, and the wait between them (see publish).
    static constexpr int kTakeOverTries = 10;
    static constexpr int kTakeOverWaitMs = 20;

    QtPasteboard();
    ~QtPasteboard() override;

    [[nodiscard]] qint64 changeCount() override;
    [[nodiscard]] bool hasData(const QString &type) override;
    [[nodiscard]] QByteArray data(const QString &type) override;
    [[nodiscard]] bool hasText() override;
    [[nodiscard]] QString text() override;
    [[nodiscard]] bool hasPicture() override;
    [[nodiscard]] QImage picture() override;
    // Raises toolkit::IOException when the X11 clipboard cannot be taken over from its owner
    // within kTakeOverTries tries (each one lets the event loop run).
    bool publish(const PasteboardContents &contents) override;

    // The MIME format under which a type is kept ("PDF " -> application/pdf).
    [[nodiscard]] static QString mimeFormat(const QString &type);

protected:
    // The count moves only at dataChanged and at our own publish, and both tell of it.
    [[nodiscard]] bool tellsChanges() const override { return true; }

private:
    void connectClipboard();
    [[nodiscard]] const QMimeData *currentData();

    QObject m_context;          // the receiver of the clipboard's signal; dies with this object
    bool m_connected = false;   // connected to QClipboard::dataChanged
    bool m_publishing = false;  // inside our own setMimeData
    qint64 m_changeCount = 0;
    // The clipboard's data and its formats as last asked for, until it changes: each ask of Qt's
    // X11 clipboard, for the data or for whether it holds a format, asks the X server who owns
    // the selection, and one read looks for many types.
    QClipboard *m_currentBoard = nullptr;
    const QMimeData *m_current = nullptr;
    QStringList m_formats;
};

} // namespace platform
