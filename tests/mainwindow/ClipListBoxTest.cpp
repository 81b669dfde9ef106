// The clip lists' common base: the drag format, its link to the controller, its pictures.
#include "MainWindowTestSupport.h"

#include "clips/QBGetClip.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include "ui/QBTheme.h"
#include "ui/UITheme.h"

#include <QPainter>

using namespace mwtest;

// Calls QBClipListBox directly and inspects what it leaves behind. For drags, a DragItem is filled
// and then read back type by type, for absent entries as well as present ones. For the controller,
// a short-lived one is linked and then destroyed while the list lives on. For pictures, pointers
// show that icons are shared, and opacity maps compare them with the theme's glyphs, so colour
// plays no part.
class ClipListBox : public MainWindowFixture {};

TEST_F(ClipListBox, DragItemsCarryTheFileTheXmlAndThePrivateType)
{
    const QString path = QDir::homePath() + QStringLiteral("/New Clip.xmfd");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An empty file will do, since the file entry depends on the path existing and not on its
    // content.
    f.close();
    auto withXml = std::make_shared<QBGetClip>();
    withXml->setClipBoardAsClipBoardString(fieldXml(QStringLiteral("Name")));
    auto withoutXml = std::make_shared<QBGetClip>();
    // Three different states: a file that exists, a path with nothing at it, and no file at all.
    const toolkit::FolderItem existing(path), missing(QDir::homePath() + QStringLiteral("/gone.xmfd")), none;

    // The file entry needs an existing file, the two text entries a clip with XML. The clip counts
    // only when a file item is given, even a missing one: "gone.xmfd" still lets the XML travel,
    // while no file at all drops it. The result is false only when nothing was put in.
    const struct {
        const char *name;
        toolkit::FolderItem file;
        std::shared_ptr<QBClip> clip;
        const char *privateType;
        bool result;
        QStringList types;
    } cases[] = {
        {"nothing at all", none, nullptr, "", false, {}},
        {"private type only, clip ignored", none, withXml, "qbhi", true, {}},
        {"existing file and clip", existing, withXml, "qbsn", true, {"furl", "XMFD", "utxt"}},
        {"missing file and clip", missing, withXml, "", true, {"XMFD", "utxt"}},
        {"clip without document", existing, withoutXml, "", true, {"furl"}},
    };
    QBClipListBox list;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        toolkit::DragItem drag;
        EXPECT_EQ(list.getDragItem(drag, c.file, c.clip, QLatin1String(c.privateType), "True"), c.result);
        // Checking all three types in each case also catches an entry that should not be there.
        for (const char *type : {"furl", "XMFD", "utxt"})
            EXPECT_EQ(drag.RawDataAvailable(QLatin1String(type)), c.types.contains(QLatin1String(type))) << type;
        // An empty private type means none was asked for, so there is nothing to read back.
        if (*c.privateType) {
            EXPECT_EQ(drag.PrivateRawData(QLatin1String(c.privateType)), QByteArray("True"));
        }
    }
    toolkit::DragItem drag;
    ASSERT_TRUE(list.getDragItem(drag, existing, withXml, QString(), {}));
    // The file travels as a URL in UTF-8, so it has to be turned back into a local path before
    // comparing.
    EXPECT_EQ(QUrl(QString::fromUtf8(drag.RawData(QStringLiteral("furl")))).toLocalFile(), path);
    // The plain text and the typed entry carry the same XML.
    EXPECT_EQ(drag.Text(), withXml->clipBoardAsClipBoardString());
    EXPECT_EQ(QString::fromUtf8(drag.RawData(QStringLiteral("XMFD"))), withXml->clipBoardAsClipBoardString());
}

TEST_F(ClipListBox, AFileWithoutAClipTravelsAsTheFileAndThePrivateType)
{
    const QString path = QDir::homePath() + QStringLiteral("/folder");
    ASSERT_TRUE(QDir().mkpath(path));
    QBClipListBox list;
    toolkit::DragItem drag;
    EXPECT_TRUE(list.getDragItem(drag, toolkit::FolderItem(path), nullptr, QStringLiteral("qbfi"), "True"));
    EXPECT_EQ(drag.Folder().nativePath(), path);
    EXPECT_TRUE(drag.PrivateRawDataAvailable(QStringLiteral("qbfi")));
    EXPECT_FALSE(drag.RawDataAvailable(QStringLiteral("utxt")));
    // The several-rows form takes a clip without a file; its private entry alone answers false.
    toolkit::DragItem several;
    // Differs from getDragItem, which answers true for a private entry alone; here the entry is
    // stored all the same.
    EXPECT_FALSE(list.getDragItems(several, toolkit::FolderItem(), nullptr, QStringLiteral("qbfi"), "True"));
    EXPECT_TRUE(several.PrivateRawDataAvailable(QStringLiteral("qbfi")));
    auto clip = std::make_shared<QBGetClip>();
    clip->setClipBoardAsClipBoardString(fieldXml(QStringLiteral("Name")));
    // The same drag item is filled further, and now the clip's XML makes the answer true.
    EXPECT_TRUE(list.getDragItems(several, toolkit::FolderItem(), clip, QString(), {}));
    EXPECT_TRUE(several.RawDataAvailable(QStringLiteral("XMFD")));
}

TEST_F(ClipListBox, TheControllerLinkIsWeakAndANullLinkKeepsThePreviousOne)
{
    QBClipListBox list;
    EXPECT_EQ(list.clipListBoxController(), nullptr);
    EXPECT_EQ(list.source(), nullptr);
    list.handleOpen(std::make_shared<QBClip>()); // no controller: nothing happens
    std::shared_ptr<QBClip> opened;
    {
        // Lives only to the end of this block, so that the list outlasts its controller.
        QBClipListController controller;
        controller.openClipHandler = [&opened](const std::shared_ptr<QBClip> &clip) { opened = clip; };
        controller.source = std::make_shared<UIListBoxSource>(QStringLiteral("Today"));
        list.setClipListBoxController(&controller);
        // Passing null must not unlink: the controller set just before has to remain.
        list.setClipListBoxController(nullptr);
        ASSERT_EQ(list.clipListBoxController(), &controller);
        EXPECT_EQ(list.source(), controller.source);
        const auto clip = std::make_shared<QBClip>();
        list.handleOpen(clip);
        EXPECT_EQ(opened, clip);
    }
    // Nobody unlinked the list; the link reads as null because the controller has been destroyed.
    EXPECT_EQ(list.clipListBoxController(), nullptr);
    EXPECT_EQ(list.clipViewer(), nullptr);
}

TEST_F(ClipListBox, IconsAreMadeOnceAndTheSortComesBackAfterALoad)
{
    QBClipListBox list;
    list.createIcons();
    const auto star = list.favoritesIcon;
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->Width(), 14 * UITheme::WholeScalingFactor());
    list.createIcons();
    // Compares pointers, so an equal picture made anew would fail.
    EXPECT_EQ(list.favoritesIcon, star);
    // Every list shows the same pictures, made once.
    QBClipListBox other;
    other.createIcons();
    EXPECT_EQ(other.favoritesIcon, star);
    EXPECT_EQ(other.selectedIcon, list.selectedIcon);
    EXPECT_EQ(other.selectedIconInverted, list.selectedIconInverted);
    // The star is opaque at its centre and transparent in its corner.
    EXPECT_GT(qAlpha(star->image().pixel(star->Width() / 2, star->Height() / 2)), 200);
    EXPECT_EQ(qAlpha(star->image().pixel(0, 0)), 0);

    // Set before loading, because the load has to carry this direction over to the column.
    list.sortDirection = -1;
    UIListBoxSourceArray rows;
    for (const char *t : {"b", "c", "a"})
        rows.append(std::make_shared<UIListBoxSource>(QLatin1String(t)));
    list.LoadSource(rows);
    // Only the direction is checked, not the order in which the rows ended up.
    EXPECT_EQ(list.ColumnSortDirection(0), -1);
}

TEST_F(ClipListBox, TheListsStarAndMarkAreTheThemesGlyphs)
{
    QBClipListBox list;
    list.createIcons();
    // Sizes below are in unscaled units times this factor, and pixel tolerances grow with its
    // square.
    const int e = UITheme::WholeScalingFactor();
    // The shape of a picture: where it is more opaque than not.
    const auto shape = [](const QImage &image) {
        QList<bool> out;
        // Brings both pictures to one pixel format, whatever format each was made in.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            for (int x = 0; x < argb.width(); ++x)
                out.append(qAlpha(argb.pixel(x, y)) > 128);
        }
        return out;
    };
    // Counts the pixels that differ, plus any difference in length, so pictures of unequal size
    // cannot pass as alike: 14 x 14 against 28 x 28 gives at least 784 - 196 = 588.
    const auto differing = [](const QList<bool> &a, const QList<bool> &b) {
        int n = 0;
        for (int i = 0; i < std::min(a.size(), b.size()); ++i)
            n += a[i] != b[i];
        return n + int(std::abs(a.size() - b.size()));
    };
    // The cell's star: the theme's glyph over the whole square.
    const toolkit::PicturePtr themeStar = QBTheme::glyph(QStringLiteral("iconFavorites"));
    ASSERT_NE(themeStar, nullptr);
    const toolkit::PicturePtr star = QBTheme::glyphPicture(*themeStar, 14 * e, QColor(0xFFC200));
    // Leaves room for edge pixels near the threshold: 2 of 196 at factor 1, 8 of 784 at factor 2.
    EXPECT_LE(differing(shape(list.favoritesIcon->image()), shape(star->image())), 2 * e * e);
    // The selected mark: the theme's glyph in its 10 x 12 box at 2, 2.
    const toolkit::PicturePtr themeMark = QBTheme::glyph(QStringLiteral("iconSelectedClip"));
    ASSERT_NE(themeMark, nullptr);
    QImage mark(14 * e, 14 * e, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and those outside the glyph's box would otherwise count
    // in the shape.
    mark.fill(Qt::transparent);
    {
        // The painter has its own block so that it has finished with the image before the pixels
        // are read.
        QPainter p(&mark);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // At factor 1 the box covers columns 2 to 11 and rows 2 to 13, so it touches the bottom
        // edge of the square.
        p.drawImage(QRect(2 * e, 2 * e, 10 * e, 12 * e), themeMark->image());
    }
    EXPECT_LE(differing(shape(list.selectedIcon->image()), shape(mark)), 4 * e * e);
    // No tolerance here: the inverted mark may differ in colour but not in outline.
    EXPECT_EQ(shape(list.selectedIcon->image()), shape(list.selectedIconInverted->image()));
}
