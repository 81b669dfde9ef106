// The clip: its type and names, installing text and documents, the text forms (value-list
// returns, UTF-16 menus), the change flags, list settings and the old custom-function form.
#include "ClipCoreTestSupport.h"
#include "clips/ClipTools.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <functional>
#include <gtest/gtest.h>

#include <memory>

using cliptest::snippet;
using cliptest::str;
using toolkit::XmlDocument;
using Type = QBClip::clipTypes;

namespace {

// Two small documents of different kinds: kFields makes an untyped clip XMFD, kSteps makes it
// XMSS. Tests install one after the other to see whether the type moves.
const QString kFields = snippet(QStringLiteral("<Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" name=\"a\"></Field>"));
const QString kSteps = snippet(cliptest::step(89));

// The tests that use this look at the size of the decoded picture, so a plain fill is enough.
QString pngBase64(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return qbtest::imageBase64(image);
}

} // namespace

TEST(ClipTest, NewClip)
{
    // Held by a shared_ptr because clipRef() can hand out the clip itself only then; for a clip on
    // the stack it answers null.
    const auto clip = std::make_shared<QBClip>();
    EXPECT_EQ(clip->clipType(), Type::unknown);
    EXPECT_EQ(clip->clipClass(), QString());
    EXPECT_EQ(str(clip->clipTypeName()), "Unknown clip format");
    EXPECT_TRUE(clip->clipBoard().documentElement().isNull());
    EXPECT_EQ(str(clip->clipVersion), "1");
    // This is the number of the fallback version "6.0.1", so the check holds as long as no other
    // application version is set in the process.
    EXPECT_EQ(clip->version, 60010000);
    EXPECT_LE(std::abs(clip->clipTimeStamp.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_TRUE(clip->isFinished);
    EXPECT_FALSE(clip->isDirty());
    EXPECT_FALSE(clip->isDirtyClipBoard());
    EXPECT_FALSE(clip->isDirtyClipBoardSet());
    EXPECT_TRUE(clip->clipObjects.isEmpty());
    EXPECT_EQ(clip->listboxSettings, nullptr);
    EXPECT_TRUE(clip->clipPreview.isNull());
    EXPECT_EQ(clip->clipRef(), clip);
    // A clip without a document still has a text form, the same one an empty XmlDocument gives, so
    // callers get the serializer's output and not a special case.
    EXPECT_EQ(clip->clipBoardAsClipBoardString(), ClipTools::XmlText(XmlDocument()));
}

TEST(ClipTest, TypeIsKeptOnceKnown)
{
    const auto clip = std::make_shared<QBClip>();
    // The first document whose kind is recognised settles the type, and the class code, flavor and
    // display name follow from it.
    ASSERT_TRUE(clip->setClipboard(kFields, false));
    EXPECT_EQ(clip->clipType(), Type::XMFD);
    EXPECT_EQ(str(clip->clipClass()), "XMFD");
    EXPECT_EQ(str(clip->clipFlavor()), "XMFD");
    EXPECT_EQ(str(clip->clipTypeName()), "Fields");
    EXPECT_EQ(clip->FmVersion(), 11);

    // A script-step document installed later: the clip stays a field clip.
    EXPECT_TRUE(clip->setClipboard(kSteps, false));
    // The type is worked out only while it is unknown. The step document is accepted, as the true
    // answer shows, but code that reads clipType() afterwards can't take it as the kind of the
    // latest document.
    EXPECT_EQ(clip->clipType(), Type::XMFD);
    EXPECT_EQ(str(clip->clipClass()), "XMFD");
}

TEST(ClipTest, ClassCodesAndDisplayNames)
{
    // The lookup by code ignores case and hands back a code it has no display name for, as with
    // "XMDF". The lookup by number answers "Unknown clip format" for that same type, so the two
    // are not interchangeable.
    EXPECT_EQ(str(QBClip::GetClipClassName(QStringLiteral("xmss"))), "Script steps");
    EXPECT_EQ(QBClip::GetClipClassName(QStringLiteral("XML2")), QBClip::GetClipClassName(QStringLiteral("XMLO")));
    EXPECT_EQ(str(QBClip::GetClipClassName(QStringLiteral("XMDF"))), "XMDF");
    EXPECT_EQ(QBClip::GetClipClassName(QString()), QString());
    EXPECT_EQ(str(QBClip::GetClipClassName(Type::XMDF)), "Unknown clip format");
    EXPECT_EQ(str(QBClip::GetClipClassName(Type::unknown)), "Unknown clip format");
    EXPECT_EQ(str(QBClip::GetClipClassName(Type::XML2)), "Layout elements");
    EXPECT_EQ(QBClip::GetClipClass(0), QString());
    // Numbers outside the table give an empty string: 12 is the last type, so 13 is already past
    // the end.
    EXPECT_EQ(QBClip::GetClipClass(13), QString());
    EXPECT_EQ(str(QBClip::GetClipClass(Type::XMDF)), "XMDF");
    // The position in this table is the numeric value of the type, so reordering the clipTypes
    // values breaks the loop below. Entry 0 is the unknown type and has no code.
    const char *codes[] = {"", "XMSS", "XMSC", "XMTB", "XMTH", "XMFD", "XMFN", "XMLO", "XML2", "XMVL", "XMME", "XMMS", "XMDF"};
    for (int type = 0; type <= 12; ++type)
        EXPECT_EQ(str(QBClip::GetClipClass(type)), codes[type]) << type;
}

TEST(ClipTest, TextThatIsNoXmlLeavesTheClipAsItWas)
{
    const auto clip = std::make_shared<QBClip>();
    ASSERT_TRUE(clip->setClipboard(kFields, false));
    const QString before = clip->clipBoardAsClipBoardString();
    struct Case {
        const char *name;
        QString text;
    };
    // The "leading blank" text would be good XML without its first character: the text has to
    // begin with "<" at once, and nothing is trimmed before that test.
    const Case cases[] = {{"empty", QString()}, {"plain text", QStringLiteral("Set Field [x]")},
                          {"leading blank", QStringLiteral(" ") + kSteps}, {"not well-formed", QStringLiteral("<a><b></a>")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Passing true asks for the clip to be marked changed, yet both flags stay false below: a
        // refused text must not make an untouched clip look as if it needed saving.
        EXPECT_FALSE(clip->setClipboard(c.text, true));
        EXPECT_EQ(clip->clipBoardAsClipBoardString(), before);
        EXPECT_FALSE(clip->isDirty());
        EXPECT_FALSE(clip->isDirtyClipBoard());
    }
    EXPECT_EQ(clip->clipType(), Type::XMFD);
}

// Why text was not taken, for the road that brought it to say: by either text form, the clip
// left as it was (and, made for the text, unreadable: shown nowhere).
TEST(ClipTest, TextThatIsNotTakenSaysWhy)
{
    using Kind = QBClip::TextRefusal::Kind;
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    // The encoder writes no byte order mark unless asked to, so FF FE is put in front by hand
    // here, and the second array is the same text without it. Each has its own encoder because an
    // encoder carries state from call to call.
    const QByteArray utf16Steps = QByteArray("\xff\xfe") + QByteArray(utf16.encode(kSteps));
    QStringEncoder utf16Plain(QStringEncoder::Utf16LE);
    const QByteArray utf16WithoutMark = utf16Plain.encode(kSteps);
    // Above the bound, made when given (not both alive at once): in characters of three UTF-8
    // bytes each, which the text form counts as bytes; and in bytes.
    const auto tooLargeText = [] { return QStringLiteral("<a>") + QString(QBClip::kLargestXmlBytes / 3, QChar(0x20AC)); };
    // With a bound of N bytes, the text form comes to 3 + 3 * (N / 3) in integer division, which
    // is at least N + 1, and the byte form to N + 3. Both therefore pass the bound whatever N
    // leaves when divided by 3.
    const auto tooLargeBytes = [] { return "<a>" + QByteArray(QBClip::kLargestXmlBytes, 'x'); };
    struct Case {
        const char *name;
        std::function<bool(QBClip &)> give;
        Kind kind;
        const char *text;
    };
    const QList<Case> cases = {
        {"no text", [](QBClip &c) { return c.setClipboard(QString(), false); }, Kind::empty, "It holds no XML at all."},
        {"no bytes", [](QBClip &c) { return c.setClipboardUtf8(QByteArray(), false); }, Kind::empty, "It holds no XML at all."},
        {"plain text", [](QBClip &c) { return c.setClipboard(QStringLiteral("Set Field"), false); }, Kind::notXml,
         "Its text is not XML: it does not begin with \"<\"."},
        {"UTF-16 with its mark", [&](QBClip &c) { return c.setClipboardUtf8(utf16Steps, false); }, Kind::utf16,
         "Its text is UTF-16. Clips are read as UTF-8, the encoding FileMaker writes them in."},
        {"UTF-16 without a mark", [&](QBClip &c) { return c.setClipboardUtf8(utf16WithoutMark, false); }, Kind::utf16,
         "Its text is UTF-16. Clips are read as UTF-8, the encoding FileMaker writes them in."},
        {"text above 256 MB", [&](QBClip &c) { return c.setClipboard(tooLargeText(), false); }, Kind::tooLarge,
         "Its XML is larger than the 256 MB a clip may hold."},
        {"bytes above 256 MB", [&](QBClip &c) { return c.setClipboardUtf8(tooLargeBytes(), false); }, Kind::tooLarge,
         "Its XML is larger than the 256 MB a clip may hold."},
        {"not well-formed", [](QBClip &c) { return c.setClipboard(QStringLiteral("<a>\n<b>\n</a>"), false); },
         Kind::notWellFormed, "The XML cannot be read at line 3: Opening and ending tag mismatch: b line 2 and a"},
        {"an entity", [](QBClip &c) {
             // This document is well-formed by the XML standard, but a declared entity is enough
             // to refuse it. It shares the kind notWellFormed, so only the message tells the two
             // causes apart.
             return c.setClipboardUtf8("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false);
         },
         Kind::notWellFormed,
         "The XML cannot be read at line 1: The XML declares the entity \"e\"; documents with entity declarations are not "
         "read."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each text is given twice: to a new clip, which ends up holding nothing and so counts as
        // unreadable, and below to one that already has a document, which keeps it and stays
        // readable while still reporting the refusal.
        const auto fresh = std::make_shared<QBClip>();
        EXPECT_FALSE(c.give(*fresh));
        EXPECT_EQ(fresh->textRefusal().kind, c.kind);
        EXPECT_EQ(str(fresh->textRefusal().text()), c.text);
        EXPECT_TRUE(fresh->isUnreadable());

        const auto held = std::make_shared<QBClip>();
        ASSERT_TRUE(held->setClipboard(kFields, false));
        const QString before = held->clipBoardAsClipBoardString();
        EXPECT_FALSE(c.give(*held));
        EXPECT_EQ(held->textRefusal().kind, c.kind);
        EXPECT_FALSE(held->isUnreadable()) << "it still holds its XML";
        EXPECT_EQ(held->clipBoardAsClipBoardString(), before);
        // Text taken afterwards leaves nothing to say.
        EXPECT_TRUE(held->setClipboard(kFields, false));
        // The refusal describes the latest attempt: a text that is taken clears the reason left by
        // the one before it.
        EXPECT_TRUE(held->textRefusal().isNone());
    }
    // XML of no known kind is taken (and kept), with nothing to say about its text.
    const auto unknown = std::make_shared<QBClip>();
    // False from setClipboard does not by itself mean that the text was refused. Here the kind is
    // unknown but the XML is held, so a caller who wants to report a refusal has to ask
    // textRefusal().
    EXPECT_FALSE(unknown->setClipboard(QStringLiteral("<root/>"), false));
    EXPECT_TRUE(unknown->textRefusal().isNone());
    EXPECT_FALSE(unknown->isUnreadable());
}

TEST(ClipTest, XmlOfNoKnownKindIsKeptButAnswersFalse)
{
    const auto clip = std::make_shared<QBClip>();
    // The false answer speaks of the kind alone: the document is installed all the same, and the
    // true passed in marks the clip changed just as for a known kind.
    EXPECT_FALSE(clip->setClipboard(QStringLiteral("<root/>"), true));
    EXPECT_EQ(str(clip->clipBoard().documentElement().name()), "root");
    EXPECT_TRUE(clip->isDirtyClipBoardSet());
    EXPECT_TRUE(clip->isDirty());
    EXPECT_EQ(clip->clipType(), Type::unknown);
    // Unknown is asked again: the next known document gives the type.
    EXPECT_TRUE(clip->setClipboard(kSteps, false));
    EXPECT_EQ(clip->clipType(), Type::XMSS);

    // The form that takes an optional document answers false when there is none, so the result of
    // a failed parse can be passed straight on.
    EXPECT_FALSE(clip->setClipboard(std::optional<XmlDocument>(), true));
}

TEST(ClipTest, ValueListReturnsSurviveEveryTextForm)
{
    // The reference &#13; stands for a carriage return between the values. Written out as a bare
    // character it would come back as a line feed, since XML parsers normalise line ends, so the
    // text forms have to spell it as a reference.
    const QString text = snippet(QStringLiteral(
        "<ValueList id=\"1\" name=\"Colours\"><Source value=\"Custom\"></Source>"
        "<CustomValues><Text>red&#13;green&#13;blue</Text></CustomValues></ValueList>"));
    const auto clip = std::make_shared<QBClip>();
    ASSERT_TRUE(clip->setClipboard(text, false));
    EXPECT_EQ(clip->clipType(), Type::XMVL);
    // The document holds the placeholder, every text form the character reference.
    EXPECT_EQ(str(clip->clipBoard().xpathString(QStringLiteral("string(//Text)"))), "red%%PERCENTAGE13%%green%%PERCENTAGE13%%blue");
    const QString expected = QStringLiteral("<Text>red&#13;green&#13;blue</Text>");
    EXPECT_TRUE(clip->clipBoardAsClipBoardString().contains(expected)) << str(clip->clipBoardAsClipBoardString());
    EXPECT_TRUE(clip->clipBoardAsString().contains(expected)) << str(clip->clipBoardAsString());
    EXPECT_TRUE(QString::fromUtf8(clip->clipBoardForSetClipboard()).contains(expected));
    EXPECT_TRUE(clip->clipBoard().preserveWhitespace());
}

TEST(ClipTest, PasteboardFormOfMenusIsUtf16)
{
    const auto menus = std::make_shared<QBClip>();
    ASSERT_TRUE(menus->setClipboard(QStringLiteral("<FMObjectTransfer><CustomMenuCatalog></CustomMenuCatalog></FMObjectTransfer>"), false));
    const QByteArray bytes = menus->clipBoardForSetClipboard();
    ASSERT_GE(bytes.size(), 2);
    // In little-endian UTF-16 the leading "<" is the bytes 3C 00. A zero second byte thus shows
    // both the byte order and that no mark FF FE comes first.
    EXPECT_EQ(bytes.at(1), '\0');
    QStringDecoder decoder(QStringConverter::Utf16LE);
    const QString text = decoder.decode(bytes);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>"))) << str(text);
    // The empty element keeps its separate end tag and is not shortened to a self-closing one.
    EXPECT_TRUE(text.contains(QStringLiteral("<CustomMenuCatalog></CustomMenuCatalog>")));

    const auto fields = std::make_shared<QBClip>();
    ASSERT_TRUE(fields->setClipboard(kFields, false));
    // For a field clip the pasteboard bytes are just the text form in UTF-8; the switch to UTF-16
    // depends on the clip's type.
    EXPECT_EQ(fields->clipBoardForSetClipboard(), fields->clipBoardAsClipBoardString().toUtf8());
}

TEST(ClipTest, LayoutObjectsKeepTheirWhitespace)
{
    // The two blanks, the single blank and the line break are all content here. Dropping or
    // re-indenting whitespace-only nodes on parsing or writing would change the object, so the
    // whole run is compared as one piece.
    const QString text = snippet(QStringLiteral("<Layout><Object type=\"Text\">  <Text> </Text>\n</Object></Layout>"));
    const auto clip = std::make_shared<QBClip>();
    ASSERT_TRUE(clip->setClipboard(text, false));
    EXPECT_EQ(clip->clipType(), Type::XMLO);
    EXPECT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("<Object type=\"Text\">  <Text> </Text>\n</Object>")))
        << str(clip->clipBoardAsClipBoardString());
    EXPECT_TRUE(clip->clipBoard().preserveWhitespace());
}

TEST(ClipTest, ChangeFlags)
{
    const auto clip = std::make_shared<QBClip>();
    QList<bool> heard;
    clip->isDirtyHandler = [&heard](bool value) { heard.append(value); };

    // Setting the clipboard flag raises the general flag as well, and the handler hears of the two
    // together once, not twice.
    clip->setIsDirtyClipBoard(true);
    EXPECT_TRUE(clip->isDirty());
    EXPECT_EQ(heard, QList<bool>{true});

    // Clearing the general flag clears the clipboard flag with it, so one call is enough to mark
    // the clip as unchanged.
    clip->setIsDirty(false);
    EXPECT_FALSE(clip->isDirty());
    EXPECT_FALSE(clip->isDirtyClipBoard());
    clip->setIsDirty(false); // told again, although nothing changed
    EXPECT_EQ(heard, (QList<bool>{true, false, false}));

    ASSERT_TRUE(clip->setClipboard(kFields, false));
    // Installing a document with false records that the clipboard was set without calling the clip
    // changed. setDirty() then swaps the two: the clip is changed, and the note that it was just
    // set is gone.
    EXPECT_TRUE(clip->isDirtyClipBoardSet());
    EXPECT_FALSE(clip->isDirty());
    clip->setDirty();
    EXPECT_TRUE(clip->isDirty());
    EXPECT_FALSE(clip->isDirtyClipBoardSet());
}

TEST(ClipTest, BaseClipHasNoStorage)
{
    QBClip clip;
    EXPECT_EQ(clip.name(), QString());
    // The base class ignores the new name and answers false to saving and loading. A subclass that
    // keeps clips somewhere has to supply these itself.
    clip.setName(QStringLiteral("renamed"));
    EXPECT_EQ(clip.name(), QString());
    EXPECT_FALSE(clip.saveClip(true));
    EXPECT_FALSE(clip.saveMetaDataClip());
    EXPECT_FALSE(clip.loadClip());
    EXPECT_EQ(clip.getRef(), QString());
    EXPECT_EQ(clip.clipRef(), nullptr); // not held by a shared_ptr
}

TEST(ClipTest, ListSettings)
{
    QBClip clip;
    clip.loadPrefs(QString());
    EXPECT_EQ(clip.listboxSettings, nullptr);
    // Text cut off in the middle yields no settings at all, not the keys read so far.
    clip.loadPrefs(QStringLiteral("<ListBoxSettings><key>width"));
    EXPECT_EQ(clip.listboxSettings, nullptr);

    clip.loadPrefs(QStringLiteral("<ListBoxSettings><key>width</key><integer>120</integer></ListBoxSettings>"));
    ASSERT_NE(clip.listboxSettings, nullptr);
    EXPECT_EQ(clip.listboxSettings->lookup(QStringLiteral("width")).toInt(), 120);
    const auto kept = clip.listboxSettings;
    clip.loadPrefs(QStringLiteral("not xml"));
    // The same object is still in place: unreadable text leaves the settings loaded before it
    // untouched, so a bad preference does not reset the list.
    EXPECT_EQ(clip.listboxSettings, kept);
}

TEST(ClipTest, ThemePreviewComesFromTheXml)
{
    // An uneven size such as 12 by 7 shows that the picture came from this XML and that width and
    // height were not swapped.
    const QString withPreview = snippet(QStringLiteral("<Theme name=\"Cool\"><previewImage imageType=\".png\">%1</previewImage></Theme>")
                                            .arg(pngBase64(QSize(12, 7))));
    const auto clip = std::make_shared<QBClip>();
    ASSERT_TRUE(clip->setClipboard(withPreview, false));
    EXPECT_EQ(clip->clipType(), Type::XMTH);
    // Installing the document fills clipPreview as part of setClipboard, with no further call
    // needed.
    EXPECT_EQ(clip->clipPreview.size(), QSize(12, 7));

    // A theme without a PNG preview keeps the picture the clip had.
    const QString withoutPreview = snippet(QStringLiteral("<Theme name=\"Plain\"><previewImage imageType=\".jpg\">x</previewImage></Theme>"));
    ASSERT_TRUE(clip->setClipboard(withoutPreview, false));
    EXPECT_EQ(clip->clipPreview.size(), QSize(12, 7));
}

TEST(ClipTest, OldCustomFunctionFormConverts)
{
    struct Case {
        const char *name;
        const char *parameters;
        const char *arity;
    };
    // The arity counts the pieces between semicolons, empty ones included, so "a;;b" gives 3. An
    // empty string gives 0, although a plain split would find one empty piece in it.
    const Case cases[] = {{"three names", "a;b;c", "3"}, {"none", "", "0"}, {"one", "x", "1"}, {"empty piece", "a;;b", "3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = std::make_shared<QBClip>();
        const QString text = QStringLiteral("<CustomFunction name=\"Twice\" parameters=\"%1\"><Calculation>x * 2</Calculation></CustomFunction>")
                                 .arg(QString::fromUtf8(c.parameters));
        ASSERT_TRUE(clip->setClipboard(text, false)); // kept as it is, class code XMDF
        EXPECT_EQ(str(clip->clipClass()), "XMDF");
        // Conversion is a separate step after installing: it wraps the function in a snippet, adds
        // the id and the arity, and marks the clip changed, which installing with false had not
        // done.
        EXPECT_TRUE(clip->convertXMCF());
        EXPECT_EQ(clip->clipType(), Type::XMDF);
        EXPECT_TRUE(clip->isDirty());
        const QString expected = QStringLiteral(
            "<fmxmlsnippet type=\"FMObjectList\"><CustomFunction id=\"1\" functionArity=\"%1\" parameters=\"%2\" name=\"Twice\">"
            "<Calculation>x * 2</Calculation></CustomFunction></fmxmlsnippet>")
                                     .arg(QString::fromUtf8(c.arity), QString::fromUtf8(c.parameters));
        // The expected XML goes through the same parser and serializer as the clip's own, so
        // differences in formatting can't fail the comparison.
        EXPECT_EQ(str(clip->clipBoardAsClipBoardString()), str(ClipTools::XmlText(XmlDocument(expected))));
    }
    const auto fields = std::make_shared<QBClip>();
    ASSERT_TRUE(fields->setClipboard(kFields, false));
    // A clip that does not hold the old form answers false, so the result tells a caller whether
    // anything was converted.
    EXPECT_FALSE(fields->convertXMCF());
}
