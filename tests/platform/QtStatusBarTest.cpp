// The tray's Qt status bar: an icon shows with its picture, never before it.
#include "platform/QtStatusBar.h"
#include "platform/StatusItem.h"

#include "common/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

// Runs both orders. An item added with its picture is shown at once; one added without stays
// hidden, even when a tooltip is set, until setImage() brings it up. Qt's warnings are captured
// throughout, because showing an icon too early would leave "No Icon set" among them even if the
// final state were right.
TEST(QtStatusBarTest, AnItemPlacedBeforeItsPictureShowsWithIt)
{
    for (const bool pictureFirst : {false, true}) {
        SCOPED_TRACE(pictureFirst ? "picture, then placed" : "placed, then picture");
        const qbtest::CapturedMessages warnings(QtWarningMsg);
        platform::QtStatusBar bar;
        platform::StatusItem item;
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::black);
        if (pictureFirst)
            item.setImage(picture);
        (void)bar.addItem(&item);
        EXPECT_EQ(bar.isShown(&item), pictureFirst);
        item.setToolTip(QStringLiteral("Quillbox"));
        item.setImage(picture);
        EXPECT_TRUE(bar.isShown(&item));
        bar.removeItem(&item);
        EXPECT_EQ(qbtest::CapturedMessages::lines().filter(QStringLiteral("No Icon set")), QStringList())
            << "no icon shown without its picture";
    }
}
