// PdfModule: what the PDF reader module offers the program. Poppler and the sixty libraries under
// it take longer to load than the rest of the program's libraries together, and only layout
// previews need them, so they live in a module of their own (libquillbox_pdf.so: beside the
// program in the build folder, in lib/quillbox/ beside bin/ when installed) that PdfDocument
// loads when the first PDF comes.
//
// The module answers quillbox_pdf_module() with this table. A document is an opaque handle:
// open answers null for bytes that are no readable PDF (damaged, locked by a password); page
// numbers count from 0; pageBox answers the page's box in points, turned by its rotation;
// render draws the page at the resolutions given over the paper colour white.
#pragma once

#include <cstddef>

class QImage;

namespace platform {

struct PdfModule {
    static constexpr int kVersion = 1;
    static constexpr const char *kFileName = "libquillbox_pdf.so";
    static constexpr const char *kEntryPoint = "quillbox_pdf_module";

    int version;
    void *(*open)(const char *bytes, std::size_t size);
    void (*close)(void *document);
    int (*pageCount)(void *document);
    bool (*pageBox)(void *document, int page, double *width, double *height);
    bool (*render)(void *document, int page, double xres, double yres, QImage *image);
};

} // namespace platform

extern "C" const platform::PdfModule *quillbox_pdf_module();
