// QBClipBoardObject: one item of pasteboard content (the data found under one type) with what
// was known of its origin when it was read. It is the unit that crosses between the pasteboard
// threads, the poll timer, the history recorder and the get/set controller.
//
// Content: the raw bytes, never converted, with an encoding tag: as read, UTF-16LE for the type
// "utxt" and UTF-8 for every other type; as written, the bytes to put under the type ("TEXT":
// the plain text). contentText() decodes them by the tag.
//
// Hash: the duplicate key. It depends only on the type, normalised by convertFlavor and
// compared ignoring case, and on the content bytes; preview, marker flag, user and window do not
// enter it. A theme under either dynamic type or "XMTH" has one hash; the same bytes under two
// FileMaker codes have two. The hash is FNV-1a over 64 bits: deterministic, in memory only (and
// as decimal text inside the marker item, which no reader inspects).
//
// Snapshots are shared (QBClipBoardObjectPtr): the poll timer keeps the last new one, the
// recorder reads the ones it receives, the controller fills the items it writes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>

class QBClip;

class QBClipBoardObject {
public:
    enum class Encoding { UTF8, UTF16LE };

    QBClipBoardObject() = default;
    virtual ~QBClipBoardObject() = default;

    QByteArray ClipboardContent;                 // raw bytes under the type
    Encoding ContentEncoding = Encoding::UTF8;   // how ClipboardContent is to be read as text
    QString ClipboardFlavour;                    // the pasteboard type
    QImage ClipboardPreview;                     // layout-object preview; a null image: none
    bool isQuillbox = false;                     // the pasteboard also held the marker "RVQB"
    QString UserName;                            // the login name, taken when read
    QString WindowName;                          // the FileMaker file the copy came from

    // Sets text content: UTF-8 bytes, tagged UTF-8.
    void setContentText(const QString &text);
    // The content as text by its tag. A byte-order mark is dropped, and a UTF-16 XML
    // declaration becomes the UTF-8 one (the text is no longer UTF-16).
    [[nodiscard]] QString contentText() const;
    // Installs the content in the clip as QBClip::setClipboard installs text (same answer, same
    // document).
    bool installContent(QBClip &clip, bool markChanged) const;
    // The recorder's form of installContent: once the clip holds the content, the bytes are let
    // go (the content is empty after a true answer, and the hash is that of no content). The
    // poll timer keeps a waiting snapshot until its next tick, and the recorder makes and
    // analyses the clip meanwhile: a big copy's bytes stayed beside its tree all that time.
    bool handContentTo(QBClip &clip, bool markChanged);

    // A copy of the picture passed through PNG (in memory); a null image for a null image.
    // Raises toolkit::RuntimeException when the picture cannot be encoded or decoded.
    [[nodiscard]] virtual QImage ConvertToPNG(const QImage &picture) const;
    [[nodiscard]] virtual qint64 Hash() const;

private:
    // The dynamic theme types ("dyn.ah62d4rv4gk8u", "dyn.agk8u") become "XMTH"; any other type is
    // given back unchanged.
    [[nodiscard]] static QString convertFlavor(const QString &flavour);
};

using QBClipBoardObjectPtr = std::shared_ptr<QBClipBoardObject>;
using QBClipBoardObjectList = QList<QBClipBoardObjectPtr>;
