// PdfDocument: a PDF document read from bytes in memory, whose pages can be measured and drawn
// into a picture (the previews of copied layout objects).
//
// Promises: load() answers null for bytes that are no readable PDF (empty, damaged, locked by a
// password); nothing here raises. Page numbers count from 1. A page's box is its visible page
// box in points (1/72 inch), already turned by the page's rotation. Drawing fills the target
// rectangle with the page at the matching scale over a white ground.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSizeF>
#include <memory>

namespace platform {

class PdfDocument {
public:
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    [[nodiscard]] static std::unique_ptr<PdfDocument> load(const QByteArray &bytes);

    [[nodiscard]] int pageCount() const;
    // The page's box in points; an empty size for a page that does not exist.
    [[nodiscard]] QSizeF pageBox(int page) const;
    // Draws the page into the image over the rectangle (pixels). False, with the image
    // unchanged, for a page that does not exist, an empty rectangle or a null image.
    bool drawPage(int page, QImage &image, const QRect &rect) const;

private:
    struct Private;
    explicit PdfDocument(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace platform
