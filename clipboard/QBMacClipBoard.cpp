/*
 * Does the pasteboard work behind a read or write request, on the request's own thread. A read
 * picks one type, copies its bytes and origin into a new snapshot and may then wait for a preview;
 * a write gathers its items first and publishes them in one step. An exception during a read is
 * left to the caller, while a write catches standard and toolkit exceptions and answers false.
 */
#include "clipboard/QBMacClipBoard.h"

#include "app/Debugger.h"
#include "clipboard/ClipToolsPasteboard.h"
#include "clipboard/FileMakerLink.h"
#include "platform/Pasteboard.h"
#include "platform/PdfDocument.h"
#include "toolkit/RuntimeException.h"

#include <QRect>

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <vector>

namespace {

const QString kThemeType = QStringLiteral("XMTH");
constexpr auto sameType = &platform::Pasteboard::sameType;

} // namespace

QBMacClipBoard::QBMacClipBoard()
{
    // Set at construction, ahead of any Get or Set that starts the thread.
    setStackSize(kStackSize);
}

QString QBMacClipBoard::loginName()
{
    const uid_t uid = geteuid();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system names no limit; cast to size_t, that would ask for a
    // gigantic buffer.
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(size_t(size), '\0');
    passwd entry{};
    passwd *found = nullptr;
    // A missing entry also returns 0 but leaves found null, so both are tested. pw_name points
    // into buffer and must be copied before the buffer goes.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}

QImage QBMacClipBoard::previewFromPdf(const QByteArray &pdf)
{
    const std::unique_ptr<platform::PdfDocument> document = platform::PdfDocument::load(pdf);
    if (!document)
        return {};
    const QSizeF box = document->pageBox(1);
    // The negated comparison refuses a NaN side as well as a zero or negative one.
    if (!(box.width() > 0) || !(box.height() > 0))
        return {};
    double width = std::floor(box.width() * kPreviewScale);
    double height = std::floor(box.height() * kPreviewScale);
    if (width > kMaxPreviewSide || height > kMaxPreviewSide) {
        // One factor for both sides keeps the proportions: a 4096 x 1024 box scales to 16384 x
        // 4096, fit is 0.5, and the picture becomes 8192 x 2048.
        const double fit = kMaxPreviewSide / qMax(width, height);
        width = std::floor(width * fit);
        height = std::floor(height * fit);
    }
    // A very thin page can round down to nothing: a width of 0.2 gives 0.8, floored to 0.
    if (width < 1 || height < 1)
        return {};
    QImage picture(int(width), int(height), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so places the page does not paint would show noise.
    picture.fill(Qt::white);
    if (!document->drawPage(1, picture, QRect(0, 0, int(width), int(height))))
        return {};
    return picture;
}

void QBMacClipBoard::capturePreview(QBClipBoardObject &snapshot)
{
    // When no preview turns up, the sleeps add 11 x 100 ms = 1.1 s before the snapshot is
    // delivered.
    for (int attempt = 0; attempt < kPreviewTries; ++attempt) {
        // The pasteboard as it is now: the owner may have added the preview since the last try.
        platform::Pasteboard &board = platform::Pasteboard::general();
        if (board.hasData(platform::Pasteboard::kPdfType)) {
            snapshot.ClipboardPreview = previewFromPdf(board.data(platform::Pasteboard::kPdfType));
            return;
        }
        if (board.hasPicture()) {
            snapshot.ClipboardPreview = board.picture();
            return;
        }
        toolkit::Thread::sleepCurrent(kPreviewWaitMs);
    }
}

QBClipBoardObjectPtr QBMacClipBoard::getClipBoardExecute()
{
    platform::Pasteboard &board = platform::Pasteboard::general();
    QString found;
    for (const QString &type : std::as_const(scanFlavours)) {
        if (board.hasData(type)) {
            found = type;
            break;
        }
    }
    if (found.isEmpty())
        return nullptr;

    // Has to come before WindowName is copied below, which would otherwise hold the name from an
    // earlier refresh.
    ClipTools::updateClipboardInfo();
    auto snapshot = std::make_shared<QBClipBoardObject>();
    FileMakerLink::instance().cacheFocusedApplicationElement();
    snapshot->WindowName = ClipTools::WindowName;
    if (board.hasData(platform::Pasteboard::kQuillboxMarkerType))
        snapshot->isQuillbox = true;
    snapshot->ClipboardFlavour = found;
    snapshot->ClipboardContent = board.data(found);
    snapshot->ContentEncoding = sameType(found, platform::Pasteboard::kUnicodeTextType)
        ? QBClipBoardObject::Encoding::UTF16LE
        : QBClipBoardObject::Encoding::UTF8;
    // Comes after the content is taken, because the tries may wait while the pasteboard changes.
    if (clipboardPreview && (sameType(found, QStringLiteral("XMLO")) || sameType(found, QStringLiteral("XML2"))))
        capturePreview(*snapshot);
    snapshot->UserName = loginName();
    return snapshot;
}

QString QBMacClipBoard::convertFlavor(const QString &flavour)
{
    if (sameType(flavour, QStringLiteral("XMTH13")))
        return QStringLiteral("dyn.ah62d4rv4gk8u");
    if (sameType(flavour, kThemeType))
        return QStringLiteral("dyn.agk8u");
    if (sameType(flavour, QStringLiteral("XMMS")) || sameType(flavour, QStringLiteral("XMME")))
        return platform::Pasteboard::kUnicodeTextType;
    return flavour;
}

bool QBMacClipBoard::setClipBoardExecute()
{
    if (theClipBoardObjects.isEmpty())
        return false;
    try {
        platform::PasteboardContents contents;
        for (const QBClipBoardObjectPtr &item : std::as_const(theClipBoardObjects)) {
            if (!item)
                continue;
            const QString type = convertFlavor(item->ClipboardFlavour);
            if (type.isEmpty() || item->ClipboardContent.isEmpty())
                continue;
            // This test looks at the written type, the theme test below at the item's own type,
            // because XMTH has already become dyn.agk8u in type.
            if (sameType(type, platform::Pasteboard::kPlainTextType)) {
                contents.setText(item->contentText());
            } else if (sameType(item->ClipboardFlavour, kThemeType)) {
                contents.addData(QStringLiteral("dyn.agk8u"), item->ClipboardContent);
                contents.addData(convertFlavor(QStringLiteral("XMTH13")), item->ClipboardContent);
            } else {
                contents.addData(type, item->ClipboardContent);
            }
        }
        // Reached only once the whole list is gathered, so an exception while gathering leaves the
        // pasteboard as it was.
        platform::Pasteboard::general().publish(contents);
        return true;
    } catch (const toolkit::RuntimeException &e) {
        Debugger::SUPERLOG(e, QStringLiteral("QBMacClipBoard"), QStringLiteral("setClipBoardExecute"));
        return false;
    } catch (const std::exception &e) {
        Debugger::SUPERLOG(toolkit::RuntimeException(QString::fromLocal8Bit(e.what())), QStringLiteral("QBMacClipBoard"),
                           QStringLiteral("setClipBoardExecute"));
        return false;
    }
}
