// Real FileMaker clipboard XML: every corpus document becomes a clip of the right type and
// class, and its analysis yields the objects the document holds, named as in the document.
#include "ClipCoreTestSupport.h"
#include "clips/ClipTools.h"
#include "clips/QBCustomFunctionObject.h"
#include "clips/QBFieldDefinitionObject.h"
#include "clips/QBScriptDefinitionObject.h"
#include "clips/QBScriptStepsObject.h"

#include <gtest/gtest.h>

#include <memory>

using cliptest::str;
using Type = QBClip::clipTypes;

namespace {

struct Expected {
    Type type;
    const char *clipClass;
    int fmVersion;
    const char *namesQuery; // the names of the top-level objects, in document order; null: no objects
};

Expected expectedFor(const QString &kind)
{
    if (kind.startsWith(QLatin1String("XMSS")))
        return {Type::XMSS, "XMSS", 11, "/fmxmlsnippet/Step/@name"};
    if (kind.startsWith(QLatin1String("XMSC")))
        return {Type::XMSC, "XMSC", 11, "/fmxmlsnippet/*/@name"};
    if (kind.startsWith(QLatin1String("XMFD")))
        return {Type::XMFD, "XMFD", 11, "/fmxmlsnippet/Field/@name"};
    if (kind.startsWith(QLatin1String("XMFN")))
        return {Type::XMFN, "XMFN", 11, "//CustomFunction/@name"};
    if (kind.startsWith(QLatin1String("XML2")))
        return {Type::XML2, "XML2", 12, nullptr};
    if (kind.startsWith(QLatin1String("menus")))
        return {Type::XMME, "XMME", 0, nullptr};
    return {Type::unknown, "", 0, nullptr};
}

QStringList namesIn(const toolkit::XmlDocument &document, const char *query)
{
    QStringList names;
    for (const toolkit::XmlNode &attribute : document.xpath(QString::fromUtf8(query)))
        names.append(attribute.value());
    return names;
}

// The names of the analysed objects that stand at the top of the document.
QStringList topLevelNames(const QBClip &clip)
{
    QStringList names;
    for (const QBClipObjectPtr &object : clip.clipObjects) {
        if (auto *step = dynamic_cast<QBScriptStepsObject *>(object.get()))
            names.append(step->name());
        else if (auto *field = dynamic_cast<QBFieldDefinitionObject *>(object.get()))
            names.append(field->name());
        else if (auto *function = dynamic_cast<QBCustomFunctionObject *>(object.get()))
            names.append(function->name());
        else if (auto *entry = dynamic_cast<QBScriptDefinitionObject *>(object.get()); entry && entry->parentScriptID == 0)
            names.append(entry->name());
    }
    return names;
}

bool ofClass(const QBClipObjectPtr &object, Type type)
{
    switch (type) {
    case Type::XMSS: return dynamic_cast<QBScriptStepsObject *>(object.get()) != nullptr;
    case Type::XMSC: return dynamic_cast<QBScriptDefinitionObject *>(object.get()) != nullptr;
    case Type::XMFD: return dynamic_cast<QBFieldDefinitionObject *>(object.get()) != nullptr;
    case Type::XMFN: return dynamic_cast<QBCustomFunctionObject *>(object.get()) != nullptr;
    default: return false;
    }
}

} // namespace

TEST(CorpusClipTest, EveryDocumentIsClassifiedAndAnalysed)
{
    QB_REQUIRE_CORPUS();
    const QList<cliptest::CorpusFile> files = cliptest::corpusFiles();
    ASSERT_GE(files.size(), 170);
    for (const cliptest::CorpusFile &file : files) {
        SCOPED_TRACE(str(file.path));
        const Expected expected = expectedFor(file.kind);
        ASSERT_NE(expected.type, Type::unknown) << str(file.kind);
        const QString text = ClipTools::TextFromClipboardBytes(qbtest::readFile(file.path));

        toolkit::XmlDocument guessed;
        const QString flavour = ClipTools::GuessClipboardFlavour(text, guessed);
        EXPECT_EQ(str(flavour), expected.clipClass);

        const auto clip = std::make_shared<QBClip>();
        ASSERT_TRUE(clip->setClipboard(text, false));
        EXPECT_EQ(clip->clipType(), expected.type);
        EXPECT_EQ(str(clip->clipClass()), expected.clipClass);
        EXPECT_EQ(clip->FmVersion(), expected.fmVersion);

        // The serialised form is stable: reading it back gives it again.
        const QString plain = clip->clipBoardAsClipBoardString();
        EXPECT_EQ(ClipTools::XmlText(toolkit::XmlDocument(plain, toolkit::XmlWhitespace::Keep)), plain);

        ASSERT_TRUE(cliptest::analyse(*clip));
        if (!expected.namesQuery) {
            EXPECT_TRUE(clip->clipObjects.isEmpty());
            continue;
        }
        const QStringList names = namesIn(clip->clipBoard(), expected.namesQuery);
        EXPECT_EQ(names.size(), file.topLevelObjects);
        EXPECT_EQ(topLevelNames(*clip), names);
        QStringList infos;
        for (const QBClipObjectPtr &object : clip->clipObjects) {
            EXPECT_TRUE(ofClass(object, expected.type));
            infos.append(object->clipInfo);
        }
        if (expected.type != Type::XMSC) {
            EXPECT_EQ(clip->clipObjects.size(), file.topLevelObjects);
        }
        EXPECT_EQ(clip->clipInfo, expected.type == Type::XMSC ? QString() : infos.join(QBClip::kLineEnding));
    }
}

TEST(CorpusClipTest, Utf16ScriptStepsFromAGermanFileMaker)
{
    QB_REQUIRE_CORPUS();
    const QByteArray bytes = qbtest::readFile(qbtest::corpusDir() + QStringLiteral("/files/mrwatson-de__fmCheckMate-XSLT/xml__fmxmlsnippets__.xml"));
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const auto clip = std::make_shared<QBClip>();
    ASSERT_TRUE(clip->setClipboard(ClipTools::TextFromClipboardBytes(bytes), false));
    EXPECT_EQ(clip->clipType(), Type::XMSS);
    ASSERT_TRUE(cliptest::analyse(*clip));
    ASSERT_EQ(clip->clipObjects.size(), 5);
    EXPECT_EQ(str(dynamic_cast<QBScriptStepsObject &>(*clip->clipObjects.first()).name()), "Variable setzen");
}

TEST(CorpusClipTest, LongScriptsGetBalancedLevels)
{
    QB_REQUIRE_CORPUS();
    for (const cliptest::CorpusFile &file : cliptest::corpusFiles()) {
        if (!file.kind.startsWith(QLatin1String("XMSS")) || file.topLevelObjects < 300)
            continue;
        SCOPED_TRACE(str(file.path));
        const auto clip = std::make_shared<QBClip>();
        ASSERT_TRUE(clip->setClipboard(ClipTools::TextFromClipboardBytes(qbtest::readFile(file.path)), false));
        ASSERT_TRUE(cliptest::analyse(*clip));
        // Every If and Loop of a real script is closed again: the last step is back at level 0,
        // and no step stands below it.
        qint64 deepest = 0;
        for (const QBClipObjectPtr &object : clip->clipObjects) {
            const qint64 level = dynamic_cast<QBScriptStepsObject &>(*object).level;
            EXPECT_GE(level, 0);
            deepest = std::max(deepest, level);
        }
        EXPECT_GT(deepest, 0);
        EXPECT_EQ(dynamic_cast<QBScriptStepsObject &>(*clip->clipObjects.last()).level, 0);
    }
}

// The indented text is kept while the document stands: the editor giving back what it showed
// leaves the clip's indented text as it was (indenting it again gives the same text), another
// document or a change in place gives the new document's text.
TEST(CorpusClipTest, IndentedTextIsKeptWhileTheDocumentStands)
{
    QB_REQUIRE_CORPUS();
    for (const cliptest::CorpusFile &file : cliptest::corpusFiles()) {
        SCOPED_TRACE(str(file.path));
        const auto clip = std::make_shared<QBClip>();
        ASSERT_TRUE(clip->setClipboard(ClipTools::TextFromClipboardBytes(qbtest::readFile(file.path)), false));
        const QString shown = clip->clipBoardAsString();
        EXPECT_EQ(clip->clipBoardAsString(), shown);

        // Given back as it was shown: the same text, and made afresh it is that text too.
        ASSERT_TRUE(clip->setClipboard(shown, true));
        EXPECT_EQ(clip->clipBoardAsString(), shown);
        const auto fresh = std::make_shared<QBClip>();
        ASSERT_TRUE(fresh->setClipboard(shown, false));
        EXPECT_EQ(fresh->clipBoardAsString(), shown);
    }

    const auto clip = std::make_shared<QBClip>();
    ASSERT_TRUE(clip->setClipboard(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" "
                                                  "name=\"# (comment)\"><Text>one</Text></Step></fmxmlsnippet>"),
                                   false));
    EXPECT_TRUE(clip->clipBoardAsString().contains(QStringLiteral("one")));
    // Another text installed.
    QString other = clip->clipBoardAsString();
    other.replace(QStringLiteral("one"), QStringLiteral("two"));
    ASSERT_TRUE(clip->setClipboard(other, true));
    EXPECT_TRUE(clip->clipBoardAsString().contains(QStringLiteral("two")));
    // The document changed in place, as an object changes it.
    toolkit::XmlNode text = clip->clipBoard().xpath(QStringLiteral("//Text")).first();
    text.firstChild().setValue(QStringLiteral("three"));
    clip->setDirty();
    EXPECT_TRUE(clip->clipBoardAsString().contains(QStringLiteral("three")));
    EXPECT_FALSE(clip->clipBoardAsString().contains(QStringLiteral("two")));
}

// The stores keep a clip's text as UTF-8 written straight from the document: the same bytes as
// its plain text encoded, for every corpus document (value lists included, with their returns).
TEST(CorpusClipTest, TheStoredUtf8IsThePlainTextEncoded)
{
    QB_REQUIRE_CORPUS();
    for (const cliptest::CorpusFile &file : cliptest::corpusFiles()) {
        SCOPED_TRACE(str(file.path));
        const QByteArray bytes = qbtest::readFile(file.path);
        const auto clip = std::make_shared<QBClip>();
        if (!clip->setClipboardUtf8(bytes, false) && clip->clipBoard().documentElement().isNull())
            continue;
        EXPECT_EQ(clip->clipBoardAsClipBoardUtf8(), clip->clipBoardAsClipBoardString().toUtf8());
    }
    const auto values = std::make_shared<QBClip>();
    ASSERT_TRUE(values->setClipboardUtf8("<fmxmlsnippet type=\"FMObjectList\"><ValueList id=\"1\" name=\"C\"><Source value=\"Custom\"/>"
                                         "<CustomValues><Text>red&#13;green</Text></CustomValues></ValueList></fmxmlsnippet>",
                                         false));
    EXPECT_TRUE(values->clipBoardAsClipBoardUtf8().contains("red&#13;green"));
    EXPECT_EQ(values->clipBoardAsClipBoardUtf8(), values->clipBoardAsClipBoardString().toUtf8());
}

// A clip made from the pasteboard's UTF-8 bytes is the clip made from those bytes decoded: the
// same answer, type, plain and indented text and change flag, for every corpus document (as
// read and as UTF-8) and for the bytes the decoding treats specially.
TEST(CorpusClipTest, AClipFromUtf8BytesIsTheClipFromTheirText)
{
    const auto expectSame = [](const QByteArray &bytes) {
        const QByteArrayView text = bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
        const auto fromText = std::make_shared<QBClip>();
        const auto fromBytes = std::make_shared<QBClip>();
        const bool textInstalled = fromText->setClipboard(QString::fromUtf8(text), true);
        EXPECT_EQ(fromBytes->setClipboardUtf8(bytes, true), textInstalled);
        EXPECT_EQ(fromBytes->clipType(), fromText->clipType());
        EXPECT_EQ(fromBytes->isDirtyClipBoard(), fromText->isDirtyClipBoard());
        EXPECT_EQ(fromBytes->clipBoardAsClipBoardString(), fromText->clipBoardAsClipBoardString());
        EXPECT_EQ(fromBytes->clipBoardAsString(), fromText->clipBoardAsString());
    };

    QB_REQUIRE_CORPUS();
    for (const cliptest::CorpusFile &file : cliptest::corpusFiles()) {
        SCOPED_TRACE(str(file.path));
        const QByteArray bytes = qbtest::readFile(file.path);
        expectSame(bytes);
        expectSame(ClipTools::TextFromClipboardBytes(bytes).toUtf8());
    }

    const QByteArray steps = "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\">"
                             "<Text>caf\xC3\xA9 \xE2\x82\xAC</Text></Step></fmxmlsnippet>";
    const QByteArray values = "<fmxmlsnippet type=\"FMObjectList\"><ValueList id=\"1\" name=\"Colours\"><Source value=\"Custom\"/>"
                              "<CustomValues><Text>red&#13;green&#13;</Text></CustomValues></ValueList></fmxmlsnippet>";
    const QByteArray cases[] = {
        steps,
        "\xEF\xBB\xBF" + steps,                                                         // a byte-order mark
        "<?xml version=\"1.0\" encoding=\"utf-16\"?>" + steps,                            // a declaration that does not hold
        QByteArray(steps).replace("caf\xC3\xA9", "caf\xC3"),                              // not valid UTF-8
        values,                                                                           // returns kept
        "<fmxmlsnippet type=\"LayoutObjectList\"><Layout><Object type=\"Text\"><Text> </Text></Object></Layout></fmxmlsnippet>",
        "",
        "\xEF\xBB\xBF",
        "plain text <b>",
        "<fmxmlsnippet type=\"FMObjectList\"><Step>",                                    // not well-formed
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        expectSame(bytes);
    }

    // The editor giving back the indented text it showed, as bytes: the kept text stands.
    const auto clip = std::make_shared<QBClip>();
    ASSERT_TRUE(clip->setClipboardUtf8(steps, false));
    const QString shown = clip->clipBoardAsString();
    ASSERT_TRUE(clip->setClipboardUtf8(shown.toUtf8(), true));
    EXPECT_EQ(clip->clipBoardAsString(), shown);
    EXPECT_TRUE(clip->clipBoardAsString().contains(QStringLiteral("caf\u00E9 \u20AC")));
}
