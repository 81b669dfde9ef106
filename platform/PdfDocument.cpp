#include "platform/PdfDocument.h"

#include <QPainter>

#include <poppler-qt6.h>

namespace platform {

struct PdfDocument::Private {
    std::unique_ptr<Poppler::Document> document;
};

PdfDocument::PdfDocument(std::unique_ptr<Private> priv)
    : d(std::move(priv))
{
}

PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::load(const QByteArray &bytes)
{
    // A damaged PDF is answered with null; the reader's complaints about it are not the user's
    // business (by default they go to standard error).
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    if (bytes.isEmpty())
        return nullptr;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document || document->isLocked())
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    document->setPaperColor(Qt::white);
    auto priv = std::make_unique<Private>();
    priv->document = std::move(document);
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(priv)));
}

int PdfDocument::pageCount() const
{
    return d->document->numPages();
}

QSizeF PdfDocument::pageBox(int page) const
{
    if (page < 1 || page > pageCount())
        return {};
    const std::unique_ptr<Poppler::Page> p = d->document->page(page - 1);
    return p ? p->pageSizeF() : QSizeF();
}

bool PdfDocument::drawPage(int page, QImage &image, const QRect &rect) const
{
    const QSizeF box = pageBox(page);
    if (image.isNull() || rect.isEmpty() || box.isEmpty())
        return false;
    const std::unique_ptr<Poppler::Page> p = d->document->page(page - 1);
    if (!p)
        return false;
    // Render at the resolution that makes the page box as large as the rectangle.
    const double xres = 72.0 * rect.width() / box.width();
    const double yres = 72.0 * rect.height() / box.height();
    const QImage rendered = p->renderToImage(xres, yres);
    if (rendered.isNull())
        return false;
    QPainter painter(&image);
    painter.setClipRect(rect);
    painter.drawImage(rect.topLeft(), rendered);
    return true;
}

} // namespace platform
