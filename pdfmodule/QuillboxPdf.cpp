// The PDF reader module: Poppler behind the table of platform/PdfModule.h.
#include "platform/PdfModule.h"

#include <QByteArray>
#include <QImage>

#include <poppler-qt6.h>

#include <memory>

namespace {

Poppler::Document *documentOf(void *handle)
{
    return static_cast<Poppler::Document *>(handle);
}

void *open(const char *bytes, std::size_t size)
{
    // A damaged PDF is answered with null; the reader's complaints about it are not the user's
    // business (by default they go to standard error).
    static const bool quiet = [] {
        // Runs as the initialiser of a static, so the silent handler is installed once, at the
        // first open, and stays in force for the whole process.
        Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    if (!bytes || size == 0)
        return nullptr;
    // QByteArray copies the bytes here, so the caller may free its buffer once open returns.
    std::unique_ptr<Poppler::Document> document =
        Poppler::Document::loadFromData(QByteArray(bytes, qsizetype(size)));
    // A document that still needs a password is answered with null too, and the unique_ptr deletes
    // it.
    if (!document || document->isLocked())
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    document->setPaperColor(Qt::white);
    // Ownership passes to the caller as an opaque handle, which lives until close deletes it.
    return document.release();
}

void close(void *handle)
{
    delete documentOf(handle);
}

int pageCount(void *handle)
{
    return documentOf(handle)->numPages();
}

bool pageBox(void *handle, int page, double *width, double *height)
{
    // Poppler counts pages from 0.
    const std::unique_ptr<Poppler::Page> p = documentOf(handle)->page(page);
    if (!p)
        return false;
    // The size is in points, 1/72 inch: a US Letter page gives 612 by 792.
    const QSizeF box = p->pageSizeF();
    *width = box.width();
    *height = box.height();
    return true;
}

// Resolutions are in dots per inch: a page 612 points wide rendered at 144 becomes 1224 pixels
// wide.
bool render(void *handle, int page, double xres, double yres, QImage *image)
{
    const std::unique_ptr<Poppler::Page> p = documentOf(handle)->page(page);
    if (!p)
        return false;
    *image = p->renderToImage(xres, yres);
    return !image->isNull();
}

const platform::PdfModule kModule{platform::PdfModule::kVersion, open, close, pageCount, pageBox, render};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by that name.
extern "C" __attribute__((visibility("default"))) const platform::PdfModule *quillbox_pdf_module()
{
    return &kModule;
}
