// PDF pages measured and drawn into pictures, on PDFs made here with Qt's PDF writer.
#include "common/TestSupport.h"
#include "platform/PdfDocument.h"

#include <QColor>
#include <QRectF>
#include <cstring>
#include <link.h>
#include <gtest/gtest.h>

using platform::PdfDocument;

namespace {

// A one-page PDF of the size in points: its left half red, its right half white.
QByteArray makePdf(const QSizeF &points)
{
    return qbtest::makePdf(points, QRectF(0, 0, points.width() / 2, points.height()), Qt::red);
}

} // namespace

TEST(PdfDocument, MeasuresAndDrawsPageOne)
{
    const std::unique_ptr<PdfDocument> document = PdfDocument::load(makePdf(QSizeF(120, 60)));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), 1);
    const QSizeF box = document->pageBox(1);
    EXPECT_NEAR(box.width(), 120, 0.5);
    EXPECT_NEAR(box.height(), 60, 0.5);

    QImage image(480, 240, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(document->drawPage(1, image, QRect(0, 0, 480, 240)));
    EXPECT_EQ(QColor(image.pixel(100, 120)), QColor(Qt::red)) << "left half";
    EXPECT_EQ(QColor(image.pixel(380, 120)), QColor(Qt::white)) << "right half on the white ground";
    EXPECT_EQ(QColor(image.pixel(479, 239)), QColor(Qt::white)) << "the page fills the rectangle";
}

TEST(PdfDocument, RefusesWhatIsNoPdfAndPagesThatAreNotThere)
{
    EXPECT_FALSE(PdfDocument::load(QByteArray()));
    EXPECT_FALSE(PdfDocument::load("%PDF-1.4 this is not a pdf"));
    EXPECT_FALSE(PdfDocument::load("<fmxmlsnippet/>"));

    const std::unique_ptr<PdfDocument> document = PdfDocument::load(makePdf(QSizeF(50, 50)));
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->pageBox(2).isEmpty());
    EXPECT_TRUE(document->pageBox(0).isEmpty());
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_FALSE(document->drawPage(2, image, QRect(0, 0, 10, 10)));
    EXPECT_FALSE(document->drawPage(1, image, QRect()));
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::blue));
}

namespace {

bool popplerLoaded()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "libpoppler"))
                *static_cast<bool *>(data) = true;
            return 0;
        },
        &found);
    return found;
}

} // namespace

// The PDF reader and the libraries under it are loaded with the first PDF, not with the program
// (in a process of its own, where no other test has read a PDF yet).
TEST(PdfDocumentDeathTest, TheReaderIsLoadedWithTheFirstPdf)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool before = popplerLoaded();
            const bool read = PdfDocument::load(makePdf(QSizeF(40, 40))) != nullptr;
            std::exit(!before && read && popplerLoaded() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
