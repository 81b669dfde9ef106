#include "platform/PdfDocument.h"

#include "platform/PdfModule.h"

#include <QByteArray>
#include <QDebug>
#include <QPainter>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>

namespace platform {

namespace {

// The folder of the running program, from the kernel's own link (never from the environment).
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return {};
    const std::string exe(path, size_t(length));
    return exe.substr(0, exe.rfind('/'));
}

// QB_PDF_MODULE_FROM_PROGRAM: where the installed program keeps the reader, from the program's
// folder ("../lib/quillbox" for a program in bin/); the build sets it from its install folders.
#ifndef QB_PDF_MODULE_FROM_PROGRAM
#error "QB_PDF_MODULE_FROM_PROGRAM is set by the build (cmake/Layers.cmake)"
#endif

// The reader's file: beside the program, as the build folder has it, else where an installed
// program has it. Empty when neither holds it.
std::string moduleFile()
{
    const std::string folder = programFolder();
    if (folder.empty())
        return {};
    for (const std::string &file : {folder + '/' + PdfModule::kFileName,
                                    folder + '/' + QB_PDF_MODULE_FROM_PROGRAM + '/' + PdfModule::kFileName}) {
        if (::access(file.c_str(), F_OK) == 0)
            return file;
    }
    return {};
}

// The PDF reader module, loaded at the first call; null (said once on the log) when it cannot be.
const PdfModule *module()
{
    static std::once_flag once;
    static const PdfModule *loaded = nullptr;
    std::call_once(once, [] {
        const std::string file = moduleFile();
        if (file.empty()) {
            qWarning().noquote() << "PDF previews are off:" << PdfModule::kFileName << "is neither beside the program nor in"
                                 << QString::fromStdString(programFolder() + '/' + QB_PDF_MODULE_FROM_PROGRAM);
            return;
        }
        void *library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qWarning().noquote() << "PDF previews are off: the PDF reader could not be loaded:" << ::dlerror();
            return;
        }
        using Entry = const PdfModule *(*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(library, PdfModule::kEntryPoint));
        const PdfModule *table = entry ? entry() : nullptr;
        if (!table || table->version != PdfModule::kVersion) {
            qWarning().noquote() << "PDF previews are off:" << QString::fromStdString(file)
                                 << "is not this program's PDF reader";
            ::dlclose(library);
            return;
        }
        loaded = table; // kept loaded for the program's life
    });
    return loaded;
}

} // namespace

struct PdfDocument::Private {
    const PdfModule *module = nullptr;
    void *document = nullptr;
    ~Private()
    {
        if (document)
            module->close(document);
    }
};

PdfDocument::PdfDocument(std::unique_ptr<Private> priv)
    : d(std::move(priv))
{
}

PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::load(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    const PdfModule *reader = module();
    if (!reader)
        return nullptr;
    void *document = reader->open(bytes.constData(), size_t(bytes.size()));
    if (!document)
        return nullptr;
    auto priv = std::make_unique<Private>();
    priv->module = reader;
    priv->document = document;
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(priv)));
}

int PdfDocument::pageCount() const
{
    return d->module->pageCount(d->document);
}

QSizeF PdfDocument::pageBox(int page) const
{
    if (page < 1 || page > pageCount())
        return {};
    double width = 0, height = 0;
    if (!d->module->pageBox(d->document, page - 1, &width, &height))
        return {};
    return {width, height};
}

bool PdfDocument::drawPage(int page, QImage &image, const QRect &rect) const
{
    const QSizeF box = pageBox(page);
    if (image.isNull() || rect.isEmpty() || box.isEmpty())
        return false;
    // Render at the resolution that makes the page box as large as the rectangle.
    const double xres = 72.0 * rect.width() / box.width();
    const double yres = 72.0 * rect.height() / box.height();
    QImage rendered;
    if (!d->module->render(d->document, page - 1, xres, yres, &rendered) || rendered.isNull())
        return false;
    QPainter painter(&image);
    painter.setClipRect(rect);
    painter.drawImage(rect.topLeft(), rendered);
    return true;
}

} // namespace platform
