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
// At quit (handOverAtQuit), a clipboard the program owns goes to the desktop's clipboard manager
// (ICCCM's SAVE_TARGETS on CLIPBOARD_MANAGER), so that what the user copied from it can still be
// pasted after it ended. The handover waits only while the manager takes the data: it is given
// up after kHandOverQuietMs without a request from the manager (xfce4-clipman, for one, owns
// CLIPBOARD_MANAGER and never answers), and after kHandOverMostMs in all. Afterwards the program
// lets both selections go, so that Qt's own handover as the application ends, which waits five
// seconds for a manager that does not answer, has nothing left to do.
//
// X11 calls (who owns a selection, the handover) are made in QtPasteboard.cpp only.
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

    // The handover at quit: the wait after the last sign of the manager, and the longest wait.
    static constexpr int kHandOverQuietMs = 150;
    static constexpr int kHandOverMostMs = 2000;
    // What handOverAtQuit did.
    enum class HandOver { NotOwned, NoManager, Taken, NotAnswered };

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

    // Hands a clipboard the program owns to the clipboard manager and lets the program's
    // selections go (see above). Called once the application's windows are closed, with the
    // application object still there; the event loop runs meanwhile (without user input or
    // timers) to answer the manager's requests.
    static HandOver handOverAtQuit();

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
