// The symbol icons: which member the clip type picks, which shape or letter each kind gets, and
// in which colour; every icon 11 x 11 pixels.
#include "SymbolBarTestSupport.h"

#include "strings/LocStrings.h"
#include "ui/QBTheme.h"
#include "viewer/QBEditFieldControls.h"

#include <QImage>
#include <gtest/gtest.h>

using symboltest::samePixels;

namespace {

// Judges each icon by counting pixels instead of comparing it with a stored picture. looksLike
// sorts the 121 pixels of an icon into transparent, coloured, white and other, and the three tests
// hand it the form and colour they expect. Where two icons must be the same or must differ,
// samePixels compares them whole. The colours here are plain RGB with no alpha byte, because
// looksLike strips the alpha from a pixel before it compares.
constexpr QRgb kOrange = 0xD26926, kNavy = 0x24285F, kGrey = 0x888888, kBlack = 0x000000;

enum class Form { Shape, Letter, Plain }; // Plain: a letter square without a letter

// The expected result for one icon. The colour must have a zero alpha byte: with 0xFF there, no
// masked pixel could equal it and every check would fail.
struct Look {
    Form form;
    QRgb colour;
};

// Lets a failure message print the expectation, for example "shape #24285f" for a navy shape. The
// stream goes back to decimal at the end because looksLike prints its pixel counts to the same
// stream right after.
std::ostream &operator<<(std::ostream &out, const Look &l)
{
    return out << (l.form == Form::Shape ? "shape" : l.form == Form::Letter ? "letter" : "plain") << " #" << std::hex
               << l.colour << std::dec;
}

// What an icon is: a shape (some pixels transparent, the others of one colour, partly covered at
// the edges) or a letter square (opaque, one colour with a white, antialiased letter in it, or
// none for Plain).
::testing::AssertionResult looksLike(const toolkit::PicturePtr &icon, const Look &look)
{
    // The null check has to come first, as everything below dereferences the icon. Problems are
    // returned as results, so the EXPECT_TRUE of the caller reports them along with its own trace
    // and message.
    if (!icon)
        return ::testing::AssertionFailure() << "no icon";
    if (icon->Width() != 11 || icon->Height() != 11)
        return ::testing::AssertionFailure() << icon->Width() << " x " << icon->Height();
    const QImage image = icon->image().convertToFormat(QImage::Format_ARGB32);
    int transparent = 0, white = 0, coloured = 0, other = 0;
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            const QRgb p = image.pixel(x, y);
            // The order matters. Transparency is tested first, since the colour of an invisible
            // pixel means nothing. Each pixel lands in exactly one count, so the four always add
            // up to 121. A partly covered edge pixel, with an alpha from 1 to 254, goes to other.
            if (qAlpha(p) == 0)
                ++transparent;
            else if (qAlpha(p) == 255 && (p & 0xFFFFFF) == look.colour)
                ++coloured;
            else if (qAlpha(p) == 255 && qRed(p) > 0xE0 && qGreen(p) > 0xE0 && qBlue(p) > 0xE0)
                ++white;
            else
                ++other;
        }
    }
    switch (look.form) {
    case Form::Shape:
        // The other count is left free here, because the soft edges of a shape land in it. A
        // single opaque near-white pixel is enough to fail, as that would belong to a letter.
        if (transparent > 0 && coloured > 0 && white == 0)
            return ::testing::AssertionSuccess();
        break;
    case Form::Letter:
        // The strokes of an antialiased letter are mostly blends of white and the square's colour,
        // so white and other are added together and three such pixels will do. More than 40 of the
        // 121 pixels must still show the pure colour of the square.
        if (transparent == 0 && white + other >= 3 && coloured > 40)
            return ::testing::AssertionSuccess();
        break;
    case Form::Plain:
        // 121 is 11 x 11: every pixel has the colour, so there is no letter and no transparent
        // corner.
        if (coloured == 121)
            return ::testing::AssertionSuccess();
        break;
    }
    return ::testing::AssertionFailure() << "expected " << look << ": transparent " << transparent << ", coloured "
                                         << coloured << ", white " << white << ", other " << other;
}

} // namespace

TEST(SymbolIcons, ByClipTypeAndKind)
{
    const QString fields = locSourceView::kFields, scripts = locSourceView::kScripts,
                  groups = locSourceView::kScriptsGroups;
    const struct {
        const char *name;
        int clipType;
        QString kind;
        Look look;
    } cases[] = {
        {"default: a grey square with the kind's first letter", 0, "Custom functions", {Form::Letter, kGrey}},
        {"default: an empty kind has no letter", 0, "", {Form::Plain, kGrey}},
        {"old custom functions use the default", 12, "Fields", {Form::Letter, kGrey}},
        {"script steps: a field reference", 1, fields, {Form::Shape, kNavy}},
        {"script steps: a script", 1, scripts, {Form::Shape, kOrange}},
        {"script steps: another kind", 1, "Other", {Form::Letter, kBlack}},
        {"layout objects: a field", 7, fields, {Form::Shape, kNavy}},
        {"layout objects: a script", 8, scripts, {Form::Shape, kOrange}},
        {"scripts: a folder", 2, groups, {Form::Shape, kNavy}},
        {"scripts: a script", 2, scripts, {Form::Shape, kOrange}},
        {"scripts: another kind", 2, "endGroup", {Form::Letter, kBlack}},
        {"fields: the kind is the field key", 5, "Number", {Form::Shape, kOrange}},
        {"tables go to the default member", 3, "Tables", {Form::Letter, kGrey}},
    };
    // One bar serves all rows, so the clip type has to be set before each ImageForSymbol call;
    // otherwise the row would be answered for the type of the row before it.
    QBEditFieldControls bar;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bar.setClipType(c.clipType);
        EXPECT_TRUE(looksLike(bar.ImageForSymbol(c.kind), c.look));
    }

    // The members choose the same shapes whatever clip type the bar has.
    bar.setClipType(1);
    EXPECT_TRUE(samePixels(bar.ImageForSymbol(fields), bar.ImageForSymbolLayout(fields)));
    EXPECT_TRUE(samePixels(bar.ImageForSymbolScriptsSteps(scripts), bar.ImageForSymbolScripts(scripts)));
    // Folder and script must be told apart in the menu, so the two kinds may not give the same
    // picture.
    EXPECT_FALSE(samePixels(bar.ImageForSymbolScripts(groups), bar.ImageForSymbolScripts(scripts)));
}

TEST(SymbolIcons, FieldKeys)
{
    QBEditFieldControls bar;
    const struct {
        const char *name;
        QString key;
        QString sameAs; // a key that must give the very same icon
        Look look;
    } cases[] = {
        {"a calculation", "Calculated", "calculated", {Form::Shape, kOrange}},
        {"a summary", "Summary", "SUMMARY", {Form::Shape, kOrange}},
        {"a container", "Binary", "binary", {Form::Shape, kOrange}},
        {"a date", "Date", "DATE", {Form::Shape, kOrange}},
        {"a number", "Number", "number", {Form::Shape, kOrange}},
        {"a text", "Text", "text", {Form::Shape, kOrange}},
        {"a time", "Time", "TIME", {Form::Shape, kOrange}},
        {"a timestamp", "TimeStamp", "timestamp", {Form::Shape, kOrange}},
        {"a table", "Table", "table", {Form::Shape, kNavy}},
        {"an unknown data type: its first letter", "Global", "", {Form::Letter, kOrange}},
        {"no data type: an orange square", "", "", {Form::Plain, kOrange}},
    };
    // Collects the shapes seen so far. QImage compares by content, so a second key that draws an
    // earlier shape is found even though it comes as a picture of its own.
    QList<QImage> shapes;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const toolkit::PicturePtr icon = bar.ImageForSymbolFields(c.key);
        EXPECT_TRUE(looksLike(icon, c.look));
        // The last two rows name no second key and skip this check. In the others the second
        // spelling differs only in letter case, so the lookup has to ignore case.
        if (!c.sameAs.isEmpty()) {
            EXPECT_TRUE(samePixels(icon, bar.ImageForSymbolFields(c.sameAs)));
        }
        if (c.look.form == Form::Shape) {
            EXPECT_FALSE(shapes.contains(icon->image())) << "every field key has a shape of its own";
            shapes.append(icon->image());
        }
    }
    // Time is the beginning of TimeStamp, so a lookup that compared only the start of the key
    // would mix up the two.
    EXPECT_FALSE(samePixels(bar.ImageForSymbolFields(QStringLiteral("Time")), bar.ImageForSymbolFields(QStringLiteral("TimeStamp"))))
        << "Time is not TimeStamp";
}

TEST(SymbolIcons, ShapesGivenByTheCaller)
{
    QBEditFieldControls bar;
    for (const char *glyph : {"iconXMTH", "iconXMFN", "iconXMVL", "iconXMME", "iconXMME"}) {
        // The shared pointer is kept in a variable while its raw pointer is passed on. A missing
        // shape has to stop the test here, since a null pointer is valid input with a result of
        // its own, checked further down.
        const toolkit::PicturePtr shape = QBEditFieldControls::clipKindShape(QLatin1String(glyph));
        ASSERT_TRUE(shape) << glyph;
        EXPECT_TRUE(looksLike(bar.ImageForSymbolImage(shape.get()), {Form::Shape, kOrange})) << glyph;
    }
    // A sidebar icon's mask serves as well: dark shows the colour.
    EXPECT_TRUE(looksLike(bar.ImageForSymbolImage(&QBTheme::SideBarGenericFolder()->Mask()), {Form::Shape, kOrange}));
    const toolkit::PicturePtr none = bar.ImageForSymbolImage(nullptr);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Width(), 11);
    EXPECT_EQ(none->Height(), 11);
    // Pixel 5, 5 is the centre of the 11 x 11 picture. Without a shape the caller still gets a
    // picture of full size, only a transparent one, and not a null pointer.
    EXPECT_EQ(qAlpha(none->image().pixel(5, 5)), 0) << "nothing drawn";

    // Each call makes a new picture.
    EXPECT_NE(bar.ImageForSymbolFields(QStringLiteral("Text")), bar.ImageForSymbolFields(QStringLiteral("Text")));
}
