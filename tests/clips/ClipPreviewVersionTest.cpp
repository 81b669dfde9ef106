// Preview pictures as Base64 PNG (in memory, size-capped), the application version number and
// time-stamp conversions.
#include "ClipCoreTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using cliptest::str;

// An empty clipPreview gives a null string, and text that yields no image gives a null QImage, so
// callers test isNull() and need no error path.
TEST(ClipPreviewTest, NoPreviewNoText)
{
    QBClip clip;
    EXPECT_EQ(clip.getBase64StringFromPicture(), QString());
    EXPECT_TRUE(clip.MakePictureFromBase64String(QString()).isNull());
    EXPECT_TRUE(clip.MakePictureFromBase64String(QStringLiteral("bm90IGEgcGljdHVyZQ==")).isNull());
}

TEST(ClipPreviewTest, RoundTripInLinesOf76)
{
    QBClip clip;
    QImage image(64, 48, QImage::Format_ARGB32);
    // The values stay within a byte (63 * 4 = 252, 47 * 5 = 235), and the alpha of 200 makes the
    // round trip prove that transparency survives too.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 4, y * 5, (x ^ y) & 0xFF, 200));
    clip.clipPreview = image;
    const QString text = clip.getBase64StringFromPicture();
    const QStringList lines = text.split(u'\n');
    ASSERT_GT(lines.size(), 1);
    // The last line is left out because it holds the remainder and may be shorter. The assertion
    // above ensures that at least one full line is checked.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines.at(i).size(), 76) << i;
    EXPECT_LE(lines.last().size(), 76);

    const QImage back = clip.MakePictureFromBase64String(text);
    EXPECT_EQ(back.size(), image.size());
    // The decoder picks its own pixel format, so the picture is brought back to the source's
    // format before the comparison.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image);
}

TEST(ClipPreviewTest, OversizedPicturesAreRefused)
{
    QBClip clip;
    // One pixel high and one bit per pixel, so a picture past the width limit costs little memory.
    // The limit is inclusive: kMaxPictureSide passes, one more is refused.
    QImage wide(QBClip::kMaxPictureSide + 1, 1, QImage::Format_Mono);
    wide.fill(0);
    EXPECT_TRUE(clip.MakePictureFromBase64String(qbtest::imageBase64(wide)).isNull());
    QImage largest(QBClip::kMaxPictureSide, 1, QImage::Format_Mono);
    largest.fill(0);
    EXPECT_EQ(clip.MakePictureFromBase64String(qbtest::imageBase64(largest)).width(), QBClip::kMaxPictureSide);
}

TEST(ClipVersionTest, VersionNumbers)
{
    struct Case {
        const char *version;
        qint64 number;
    };
    const Case cases[] = {
        {"6.0.1", 60010000},
        {"6.1.2.3", 61020003},
        {"6", 60000000},       // missing parts count 0 instead of failing
        {"6.1", 61000000},
        {"", 0},
        {"7b.2x.3", 72030000}, // leading digits only
        {"x.1.1", 1010000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QBClip::versionNumber(QString::fromUtf8(c.version)), c.number) << c.version;
}

TEST(ClipVersionTest, RunningApplicationVersion)
{
    // The version is global to the process, so it is put back at the end for the tests that
    // follow. A clip takes its number when it is made, hence a new QBClip for each check.
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(str(QBClip::applicationShortVersion()), "6.0.1");
    EXPECT_EQ(QBClip().version, 60010000);
    QCoreApplication::setApplicationVersion(QStringLiteral("7.2"));
    EXPECT_EQ(QBClip().version, 72000000);
    QCoreApplication::setApplicationVersion(saved);
}

TEST(ClipTimeStampTest, SecondsSince1904)
{
    QBClip clip;
    EXPECT_EQ(clip.getTimeStamp(QDateTime()), 0);
    // One day and one second after the start of 1904: 86400 + 1. An invalid date gives 0, and
    // negative stamps reach back before 1904.
    EXPECT_EQ(clip.getTimeStamp(QDateTime(QDate(1904, 1, 2), QTime(0, 0, 1))), 86401);
    EXPECT_EQ(clip.getTimeStampAsDate(86401), QDateTime(QDate(1904, 1, 2), QTime(0, 0, 1)));
    EXPECT_EQ(clip.getTimeStampAsDate(-1), QDateTime(QDate(1903, 12, 31), QTime(23, 59, 59)));

    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime back = clip.getTimeStampAsDate(clip.getTimeStamp(now));
    // Stamps hold whole seconds, so the milliseconds of now are taken off before comparing.
    EXPECT_EQ(back, now.addMSecs(-now.time().msec()));
    EXPECT_NEAR(double(clip.getCurrentTimeStamp()), double(clip.getTimeStamp(now)), 5.0);
}
