/*
 * Turns the raw bytes of one pasteboard item into text, into a clip's content or into a duplicate
 * key. The encoding tag picks the path: installContent passes UTF-8 bytes straight to the clip and
 * sends UTF-16 through contentText first. Hash reads the same bytes, so it has to be taken before
 * handContentTo empties them.
 */
#include "clipboard/QBClipBoardObject.h"

#include "clips/ClipTools.h"
#include "clips/QBClip.h"
#include "toolkit/RuntimeException.h"

#include <QBuffer>

namespace {

constexpr quint64 kFnvOffset = 14695981039346656037ULL;
constexpr quint64 kFnvPrime = 1099511628211ULL;

quint64 fnv1a(quint64 hash, const QByteArray &bytes)
{
    for (const char c : bytes) {
        // The cast keeps the byte between 0 and 255: where char is signed, 0xE9 would otherwise
        // widen to a negative number and flip the upper 56 bits too.
        hash ^= quint8(c);
        hash *= kFnvPrime;
    }
    return hash;
}

} // namespace

void QBClipBoardObject::setContentText(const QString &text)
{
    ClipboardContent = text.toUtf8();
    ContentEncoding = Encoding::UTF8;
}

QString QBClipBoardObject::contentText() const
{
    // UTF-16: a byte-order mark in front of the bytes makes the clip-text reader decode them as
    // UTF-16LE whatever they look like (it drops the mark and rewrites the utf-16 declaration).
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    static const QByteArray utf16LeBom("\xFF\xFE");
    if (ClipboardContent.isEmpty())
        return {};
    if (ContentEncoding == Encoding::UTF16LE) {
        if (ClipboardContent.startsWith(utf16LeBom))
            return ClipTools::TextFromClipboardBytes(ClipboardContent);
        return ClipTools::TextFromClipboardBytes(utf16LeBom + ClipboardContent);
    }
    if (ClipboardContent.startsWith(utf8Bom))
        return QString::fromUtf8(QByteArrayView(ClipboardContent).sliced(utf8Bom.size()));
    return QString::fromUtf8(ClipboardContent);
}

bool QBClipBoardObject::installContent(QBClip &clip, bool markChanged) const
{
    // UTF-8 goes to the clip as it is: no decoded copy of a big clip is made beside its tree.
    if (ContentEncoding == Encoding::UTF8)
        return clip.setClipboardUtf8(ClipboardContent, markChanged);
    return clip.setClipboard(contentText(), markChanged);
}

bool QBClipBoardObject::handContentTo(QBClip &clip, bool markChanged)
{
    if (!installContent(clip, markChanged))
        return false;
    // Every holder of this shared object sees the content vanish. After a refused install the
    // bytes stay, so the caller can still use them.
    ClipboardContent = QByteArray();
    return true;
}

QImage QBClipBoardObject::ConvertToPNG(const QImage &picture) const
{
    if (picture.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw toolkit::RuntimeException(QStringLiteral("The picture could not be saved as PNG."));
    QImage copy;
    if (!copy.loadFromData(png, "PNG"))
        throw toolkit::RuntimeException(QStringLiteral("The PNG picture could not be read."));
    return copy;
}

qint64 QBClipBoardObject::Hash() const
{
    // Upper-casing after the conversion makes dyn.agk8u, xmth and XMTH one type. The type's hash
    // then seeds the run over the content, so both enter the key.
    const QByteArray type = convertFlavor(ClipboardFlavour).toUpper().toUtf8();
    return qint64(fnv1a(fnv1a(kFnvOffset, type), ClipboardContent));
}

QString QBClipBoardObject::convertFlavor(const QString &flavour)
{
    if (flavour.compare(QLatin1String("dyn.ah62d4rv4gk8u"), Qt::CaseInsensitive) == 0
        || flavour.compare(QLatin1String("dyn.agk8u"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("XMTH");
    return flavour;
}
