// The pasteboard snapshot: its duplicate key, its text by the encoding tag, the PNG copy, and
// its content handed to a clip.
#include "clipboard/QBClipBoardObject.h"

#include "clips/QBClip.h"
#include "platform/Pasteboard.h"

#include <gtest/gtest.h>

namespace {

// Leaves ContentEncoding at its default, under which contentText reads the bytes as UTF-8. Callers
// therefore pass UTF-8 content; a UTF-16 snapshot has to set its tag itself, as the tests below
// do.
QBClipBoardObject snapshot(const QString &type, const QByteArray &content)
{
    QBClipBoardObject s;
    s.ClipboardFlavour = type;
    s.ClipboardContent = content;
    return s;
}

} // namespace

TEST(QBClipBoardObject, HashNormalisesThemeTypesButKeepsOtherCodesApart)
{
    const QByteArray xml = "<fmxmlsnippet type=\"FMObjectList\"><Theme/></fmxmlsnippet>";
    // XMTH is the reference value. Each dynamic spelling and the lower-case code must give this
    // same number, or a theme read first under a dynamic type and then under its code would pass
    // for two different copies.
    const qint64 theme = snapshot(QStringLiteral("XMTH"), xml).Hash();
    EXPECT_EQ(snapshot(QStringLiteral("dyn.agk8u"), xml).Hash(), theme);
    EXPECT_EQ(snapshot(QStringLiteral("dyn.ah62d4rv4gk8u"), xml).Hash(), theme);
    EXPECT_EQ(snapshot(QStringLiteral("DYN.AGK8U"), xml).Hash(), theme) << "types compare ignoring case";
    EXPECT_EQ(snapshot(QStringLiteral("xmth"), xml).Hash(), theme);
    // The folding must stop at themes: the same bytes under XMSS are another copy. The content
    // counts to the byte, so a single trailing space is enough to change the hash.
    EXPECT_NE(snapshot(QStringLiteral("XMSS"), xml).Hash(), theme);
    EXPECT_NE(snapshot(QStringLiteral("XMTH"), xml + " ").Hash(), theme);
}

TEST(QBClipBoardObject, EmptyContentHashesTheTypeAlone)
{
    EXPECT_EQ(QBClipBoardObject().Hash(), QBClipBoardObject().Hash());
    EXPECT_EQ(snapshot(QStringLiteral("XMSS"), {}).Hash(), snapshot(QStringLiteral("XMSS"), {}).Hash());
    // With no bytes to tell them apart, the type alone has to: these two codes differ only in
    // their last letter.
    EXPECT_NE(snapshot(QStringLiteral("XMSS"), {}).Hash(), snapshot(QStringLiteral("XMSC"), {}).Hash());
}

TEST(QBClipBoardObject, OriginAndPreviewDoNotEnterTheHash)
{
    QBClipBoardObject s = snapshot(QStringLiteral("XMFD"), "<fmxmlsnippet/>");
    // Taken before the origin fields are filled in, so a field that entered the hash would show as
    // a different number. The same copy would then stop being recognised as a repeat once its
    // window or user changed.
    const qint64 before = s.Hash();
    s.isQuillbox = true;
    s.UserName = QStringLiteral("ada");
    s.WindowName = QStringLiteral("Invoices");
    s.ClipboardPreview = QImage(4, 4, QImage::Format_RGB32);
    EXPECT_EQ(s.Hash(), before);
}

TEST(QBClipBoardObject, ContentTextFollowsTheEncodingTag)
{
    QBClipBoardObject utxt;
    utxt.ClipboardContent = platform::Pasteboard::toUnicodeText(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?><FMObjectTransfer>\u00e9</FMObjectTransfer>"));
    // The tag, not the XML declaration, decides how the bytes are decoded. The declaration is
    // rewritten from utf-16 to utf-8 in the resulting text, while the content, including the
    // accented letter, stays as it was.
    utxt.ContentEncoding = QBClipBoardObject::Encoding::UTF16LE;
    EXPECT_EQ(utxt.contentText(), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><FMObjectTransfer>\u00e9</FMObjectTransfer>"));

    QBClipBoardObject withMark = utxt;
    // FF FE is the little-endian mark. Left in, it would decode to U+FEFF in front of the XML
    // declaration.
    withMark.ClipboardContent.prepend("\xFF\xFE");
    EXPECT_EQ(withMark.contentText(), utxt.contentText()) << "a byte-order mark is dropped";

    QBClipBoardObject utf8;
    // EF BB BF is the UTF-8 mark and C3 A9 the two bytes of the accented letter, so a byte-wise
    // reading would give two characters where one is expected.
    utf8.ClipboardContent = "\xEF\xBB\xBF<a>\xC3\xA9</a>";
    EXPECT_EQ(utf8.contentText(), QStringLiteral("<a>\u00e9</a>"));
    // Writing follows the same tag as reading: the euro sign becomes the three bytes E2 82 AC, and
    // no byte-order mark is put in front.
    utf8.setContentText(QStringLiteral("plain \u20ac"));
    EXPECT_EQ(utf8.ClipboardContent, QByteArray("plain \xE2\x82\xAC"));
    EXPECT_EQ(utf8.contentText(), QStringLiteral("plain \u20ac"));
}

TEST(QBClipBoardObject, ConvertToPngCopiesThePicture)
{
    const QBClipBoardObject s;
    EXPECT_TRUE(s.ConvertToPNG(QImage()).isNull());

    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30, 255));
    // A half-transparent pixel shows what an opaque one hides. Stored premultiplied, red 200 at
    // alpha 128 becomes 100 and comes back as 199, so the exact comparison below fails if the copy
    // takes that way.
    picture.setPixelColor(1, 1, QColor(200, 100, 50, 128));
    const QImage copy = s.ConvertToPNG(picture);
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy.size(), picture.size());
    EXPECT_EQ(copy.pixelColor(0, 0), QColor(10, 20, 30, 255));
    EXPECT_EQ(copy.pixelColor(1, 1), QColor(200, 100, 50, 128));
}

// The recorder hands a snapshot's content to its clip: the clip is the one installContent makes,
// and the bytes go only once the clip holds them (a big copy's would stay beside its tree until
// the poll timer's next tick). Content that makes no clip keeps its bytes.
TEST(QBClipBoardObject, HandingTheContentToAClipLetsItsBytesGoOnceTheClipHoldsThem)
{
    const QString script = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" "
                                          "name=\"# (comment)\"><Text>caf\u00e9</Text></Step></fmxmlsnippet>");
    QBClipBoardObject utf16;
    utf16.ClipboardContent = platform::Pasteboard::toUnicodeText(script);
    utf16.ContentEncoding = QBClipBoardObject::Encoding::UTF16LE;
    // The text cut to 40 characters ends just after the opening of the Step tag, so it begins like
    // a clip but is not well-formed.
    const struct {
        const char *what;
        QBClipBoardObject snapshot;
        bool makesClip;
    } cases[] = {
        {"UTF-8 script steps", snapshot(QStringLiteral("XMSS"), script.toUtf8()), true},
        {"UTF-8 with a byte-order mark", snapshot(QStringLiteral("XMSS"), "\xEF\xBB\xBF" + script.toUtf8()), true},
        {"UTF-16 text", utf16, true},
        {"plain text", snapshot(QStringLiteral("XMSS"), "not a clip"), false},
        {"XML cut short", snapshot(QStringLiteral("XMSS"), script.left(40).toUtf8()), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QBClip installed;
        // The reference result comes from installContent on the const snapshot, which keeps its
        // bytes for the second run below.
        const bool reference = c.snapshot.installContent(installed, true);
        ASSERT_EQ(reference, c.makesClip);

        // Copying a snapshot shares its byte buffer until one side changes it, hence the detach
        // that follows: handContentTo then meets a buffer with a single owner.
        QBClipBoardObject handed = c.snapshot;
        handed.ClipboardContent.detach(); // the snapshot's own bytes, as the pasteboard read gives them
        QBClip clip;
        EXPECT_EQ(handed.handContentTo(clip, true), c.makesClip);
        if (c.makesClip) {
            EXPECT_EQ(clip.clipClass(), installed.clipClass());
            EXPECT_EQ(clip.clipBoardAsClipBoardString(), installed.clipBoardAsClipBoardString());
            EXPECT_EQ(clip.isDirty(), installed.isDirty());
            EXPECT_TRUE(handed.ClipboardContent.isEmpty());
            // Emptiness alone would also hold for an array shortened to nothing that keeps its
            // allocation; a capacity of 0 shows that the memory was given up.
            EXPECT_EQ(handed.ClipboardContent.capacity(), 0) << "the bytes themselves are freed";
        } else {
            EXPECT_EQ(handed.ClipboardContent, c.snapshot.ClipboardContent) << "kept for whoever tries again";
        }
    }
}
