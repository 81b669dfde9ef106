// QBMacClipBoard: the pasteboard thread that reads and writes the general pasteboard
// (platform::Pasteboard::general()).
//
// Read, in this order: the first type of scanFlavours present is the type read (none present:
// no snapshot); the source name is refreshed (ClipTools::updateClipboardInfo); the focused
// application is noted (FileMakerLink); the snapshot gets the source name, the marker flag (the
// type "RVQB" present), the type as spelled in scanFlavours, the raw bytes (tagged UTF-16LE for
// "utxt", UTF-8 otherwise), for "XMLO" and "XML2" when asked a preview, and the login name.
//
// Preview: at most kPreviewTries tries, each on the pasteboard as it is then, with a sleep of
// kPreviewWaitMs of this thread only after each failed try. A "PDF " ends the tries: its page 1
// drawn into a 32-bit picture of 4 times the page box (whole pixels; larger than
// kMaxPreviewSide a side is scaled down to fit, so a huge layout cannot exhaust memory), or no
// preview when the PDF cannot be read or its box is empty. Else a picture on the pasteboard ends
// them. After the last try the snapshot has no preview.
//
// Login name: the effective user's name from the password database (what `id -un` prints),
// read without starting a program; the USER variable when the database has no entry.
//
// Write: an empty list answers false and leaves the pasteboard alone. Otherwise every item with
// a type and content is gathered under its written type (see convertFlavor): "TEXT" as the plain
// text, an "XMTH" item under "dyn.agk8u" and again under "dyn.ah62d4rv4gk8u", any other under its
// type as raw bytes; then all of them are published at once (nothing when nothing was gathered)
// and the answer is true. A failure is logged (class "QBMacClipBoard", method
// "setClipBoardExecute") and answers false.
#pragma once

#include "clipboard/QBClipBoard.h"

class QBMacClipBoard : public QBClipBoard {
public:
    static constexpr int kPreviewTries = 11;
    static constexpr int kPreviewWaitMs = 100;
    static constexpr int kPreviewScale = 4;
    static constexpr int kMaxPreviewSide = 8192;
    // Reading another program's data, and drawing a PDF, need more stack than the default.
    static constexpr std::size_t kStackSize = 2 * 1024 * 1024;

    QBMacClipBoard();

    // The preview picture of a PDF as the read makes it; a null image when there is none.
    [[nodiscard]] static QImage previewFromPdf(const QByteArray &pdf);
    // The login name of the user running the program.
    [[nodiscard]] static QString loginName();

protected:
    [[nodiscard]] QBClipBoardObjectPtr getClipBoardExecute() override;
    [[nodiscard]] bool setClipBoardExecute() override;

private:
    // The writer's type mapping: "XMTH13" -> "dyn.ah62d4rv4gk8u", "XMTH" -> "dyn.agk8u", "XMMS" and
    // "XMME" -> "utxt" (ignoring case); any other type unchanged.
    [[nodiscard]] static QString convertFlavor(const QString &flavour);
    void capturePreview(QBClipBoardObject &snapshot);
};
