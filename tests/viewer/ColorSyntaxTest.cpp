// The XML source view's highlight definition per clip type, read back through the editor's
// definition reader, and what it colours; the ten editor colours and their preferences.
#include "ColorSyntaxTestSupport.h"
#include "editor/HighlightTestSupport.h"

#include "editor/HighlightDefinition.h"
#include "strings/LocLookup.h"
#include "strings/LocStrings.h"
#include "toolkit/Xml.h"
#include "viewer/QBColorSyntax.h"

#include <QColor>
#include <QLocale>
#include <gtest/gtest.h>

using colortest::ColoursFixture;
using hltest::Seg;

namespace {

// One symbol of a definition reduced to the three values the tests compare. The defaulted
// comparison looks at every member, so whole lists of rules can be compared at once, and hide
// starts as false so that an expected rule has to name it only when the symbol is hidden.
struct Rule {
    QString type;
    QString pattern;
    bool hide = false;
    bool operator==(const Rule &) const = default;
};

// Lets a failed comparison print the rules as text instead of raw bytes. It stands in the same
// namespace as Rule, because gtest finds it through the argument's type.
std::ostream &operator<<(std::ostream &out, const Rule &r)
{
    return out << "{" << r.type.toStdString() << ", " << r.pattern.toStdString() << ", " << r.hide << "}";
}

// Generates the XML for a clip type and parses it with the editor's reader, so both sides are
// tested together. The checks here don't stop the test: a failure is recorded and the definition,
// which is never null, is returned all the same. Its colours are those set at the moment of the
// call.
std::shared_ptr<HighlightDefinition> loaded(int clipType)
{
    auto definition = std::make_shared<HighlightDefinition>();
    const QString xml = QBColorSyntax::colorSyntax(clipType);
    EXPECT_FALSE(xml.isEmpty());
    EXPECT_TRUE(definition->LoadFromXml(xml)) << clipType;
    return definition;
}

// Keeps the order of the definition, since comparing two lists also compares the order of their
// entries.
QList<Rule> rules(const HighlightDefinition &d)
{
    QList<Rule> out;
    for (const SymbolsDefinitionPtr &s : d.Symbols)
        out.append({s->Type(), s->EntryRegex(), s->hide});
    return out;
}

// Lists one level only. The contexts nested in another one have to be asked for with its own
// Contexts().
QStringList names(const QList<HighlightContextPtr> &contexts)
{
    QStringList out;
    for (const HighlightContextPtr &c : contexts)
        out.append(c->Name());
    return out;
}

// Returns the first context of that name in the given list, without searching nested ones, and
// null if there is none. For "attributes" the caller therefore has to pass the list of "tags".
HighlightContextPtr contextNamed(const QList<HighlightContextPtr> &contexts, const QString &name)
{
    for (const HighlightContextPtr &c : contexts) {
        if (c->Name() == name)
            return c;
    }
    return nullptr;
}

// The space after Field is part of the pattern: it keeps <FieldList> from being taken for a field.
const QString kFieldTag = QStringLiteral("<Field [^>]*>");
const QString kScriptTag = QStringLiteral("<Script [^>]*>");
// [^>]+ keeps the search for fieldType= inside the one tag. <Field table="T" id="1" name="a"/>, a
// mere reference, has no such attribute and doesn't match.
const QString kFieldWithType = QStringLiteral("<Field[^>]+fieldType=.*?>");
// Without a space after the name, the pattern also accepts a tag that has no attributes.
const QString kBaseTable = QStringLiteral("<BaseTable[^>]*>");

// The symbol lists of the clip types, as the symbol bar relies on them.
QList<Rule> expectedRules(int clipType)
{
    // Read on each call and not kept in constants, because these names follow the current
    // language.
    const QString fields = locSourceView::kFields, scripts = locSourceView::kScripts;
    switch (clipType) {
    case 1:
    case 7:
    case 8: return {{fields, kFieldTag}, {scripts, kScriptTag}};
    case 2:
        // The order counts here: folder start, script, folder end. The end is a symbol as well,
        // but a hidden one, and TheDocumentIsBuiltAsDescribed looks it up as the third.
        return {{locSourceView::kScriptsGroups, QStringLiteral("<Group [^>]*>")},
                {scripts, QStringLiteral("<Script[^>]+includeInMenu=.*?>")},
                {QStringLiteral("endGroup"), QStringLiteral("</Group[^>]*>"), true}};
    // A table clip can hold references to fields besides their definitions, so the pattern that
    // asks for fieldType= is used and not the plain field tag.
    case 3: return {{fields, kFieldWithType}, {locSourceView::kTables, kBaseTable}};
    case 4: return {{locSourceView::kThemes, QStringLiteral("<Theme [^>]*>")}};
    case 5: return {{fields, kFieldWithType}};
    case 6: return {{locSourceView::kFunction, QStringLiteral("<CustomFunction[^>]*>")}};
    // This type and pattern differ from the general list below, which says "Value Lists" and asks
    // for a space after the tag name. Both forms are compared exactly.
    case 9: return {{QStringLiteral("ValueLists"), QStringLiteral("<ValueList[^>]*>")}};
    // The space separates <CustomMenu id="1"> from <CustomMenuSet id="1">, which would otherwise
    // match as well.
    case 10: return {{QStringLiteral("Menu"), QStringLiteral("<CustomMenu [^>]*>")}};
    case 11: return {{QStringLiteral("MenuSet"), QStringLiteral("<CustomMenuSet [^>]*>")}};
    // Every number without a case of its own, such as -1, 0, 12 or 99, gets the general list with
    // one rule for each kind of object.
    default:
        return {{fields, kFieldTag},
                {locSourceView::kTables, kBaseTable},
                {scripts, kScriptTag},
                {locSourceView::kFunction, QStringLiteral("<CustomFunction[^>]*>")},
                {locSourceView::kThemes, QStringLiteral("<Theme [^>]*>")},
                {QStringLiteral("Value Lists"), QStringLiteral("<ValueList [^>]*>")},
                {QStringLiteral("Custom Menus"), QStringLiteral("<CustomMenu [^>]*>")},
                {QStringLiteral("Custom Menu Sets"), QStringLiteral("<CustomMenuSet [^>]*>")}};
    }
}

} // namespace

// Runs the same checks over known and unknown clip types. The symbols are the part that may differ
// between them; markers, contexts and colours are expected to be the same for all.
TEST(ColorSyntaxDefinition, EveryClipTypeReadsBackWithItsMarkersContextsAndSymbols)
{
    // The colours are shared by the whole program, so a colour set by an earlier test would show
    // up in the values expected below.
    QBColorSyntax::resetForTesting();
    // 1 to 11 have rules of their own, with 1, 7 and 8 sharing one set. The other numbers, below,
    // between and above them, must fall back to the general list and still give a readable
    // definition.
    for (int clipType : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 99}) {
        SCOPED_TRACE(clipType);
        const auto d = loaded(clipType);
        EXPECT_EQ(d->Name(), QStringLiteral("XML"));
        EXPECT_FALSE(d->CaseSensitive());
        EXPECT_EQ(d->DefaultColor(), 0xFFFFFFu);
        d->checkInvariants();
        EXPECT_EQ(rules(*d), expectedRules(clipType));

        // The block markers, patterns of 103 and 52 characters, one start marker with indent 1.
        ASSERT_TRUE(d->SupportsCodeBlocks());
        // These sizes are asserted and not merely expected, because front() on an empty container
        // is undefined.
        ASSERT_EQ(d->blockStartDef.size(), 1u);
        ASSERT_EQ(d->blockStartDef.front().second.size(), 1u);
        const auto &start = d->blockStartDef.front().second.front();
        EXPECT_EQ(start.indent, 1);
        // Only the length is checked here. The text of both marker patterns is compared with the
        // editor's in TheEditorTestsDefinitionHasTheSamePatterns.
        EXPECT_EQ(start.regex->SearchPattern().size(), 103);
        EXPECT_EQ(d->blockEndDef.front().second.front().regex->SearchPattern().size(), 52);
        EXPECT_TRUE(d->lineContinuationDef.empty());
        EXPECT_FALSE(d->PlaceholderContextDef);

        // The contexts in their order of precedence, all enabled, with the built-in colours.
        const QList<HighlightContextPtr> contexts = d->Contexts();
        // The order decides which context wins where two could match. "comment" has to stand
        // before "tags", because the tags pattern also matches the "<!-- a >" at the start of
        // "<!-- a > b -->".
        EXPECT_EQ(names(contexts), (QStringList{"comment", "tags", "cssComment", "cComment", "escape", "Entities"}));
        const HighlightContextPtr tags = contextNamed(contexts, QStringLiteral("tags"));
        ASSERT_TRUE(tags);
        EXPECT_EQ(names(tags->Contexts()), (QStringList{"attributes", "stringsInTags"}));
        // The lookahead refuses a tag that begins with "<?". Without it the pattern would take all
        // of <?xml version="1.0"?>, which belongs to the "escape" context.
        EXPECT_EQ(tags->EntryRegEx(), QStringLiteral(R"re((?!<\?)(<[^>]*>))re"));
        EXPECT_EQ(tags->HighlightColor(), 0x5D9B7Du);
        EXPECT_EQ(contextNamed(tags->Contexts(), QStringLiteral("attributes"))->EntryRegEx().size(), 34);
        EXPECT_EQ(contextNamed(tags->Contexts(), QStringLiteral("attributes"))->HighlightColor(), 0x5E9C7Fu);
        EXPECT_EQ(contextNamed(tags->Contexts(), QStringLiteral("stringsInTags"))->EntryRegEx().size(), 23);
        EXPECT_EQ(contextNamed(tags->Contexts(), QStringLiteral("stringsInTags"))->HighlightColor(), 0xD7B43Du);
        // These contexts have a start and an end pattern instead of one entry pattern, which is
        // what lets a comment stay open over several lines. The line comment ends at a line break
        // character.
        const struct {
            const char *name;
            QString start;
            QString end;
            QRgb colour;
        } multiLine[] = {
            {"comment", QStringLiteral("<!--"), QStringLiteral("-->"), 0x666666},
            {"cssComment", QStringLiteral(R"(/\*)"), QStringLiteral(R"(\*/)"), 0x666666},
            {"cComment", QStringLiteral("//"), QStringLiteral(R"([\n\r])"), 0x666666},
            {"escape", QStringLiteral(R"(<\?)"), QStringLiteral(R"(\?>)"), 0x666666},
        };
        for (const auto &m : multiLine) {
            SCOPED_TRACE(m.name);
            const HighlightContextPtr c = contextNamed(contexts, QLatin1String(m.name));
            ASSERT_TRUE(c);
            EXPECT_EQ(c->StartRegEx(), m.start);
            EXPECT_EQ(c->EndRegEx(), m.end);
            EXPECT_EQ(c->HighlightColor(), m.colour);
            EXPECT_TRUE(c->Enabled());
            // One check for five properties: it fails as soon as any of them is set.
            EXPECT_FALSE(c->HasBackgroundColor() || c->Bold() || c->Italic() || c->Underline());
        }
        const HighlightContextPtr entities = contextNamed(contexts, QStringLiteral("Entities"));
        // One to eight word characters between & and ;. "&amp;" has three and matches, "&#10;"
        // fails at the number sign, and a name of nine characters is too long.
        // WhatTheContextsColour tries all three.
        EXPECT_EQ(entities->EntryRegEx(), QStringLiteral(R"((&\w{1,8};))"));
        EXPECT_EQ(entities->HighlightColor(), 0x952121u);
    }
    // Compares the complete XML text, which is stricter than the parsed values above: even the
    // order of attributes has to agree.
    EXPECT_EQ(QBColorSyntax::colorSyntax(7), QBColorSyntax::colorSyntax(8));
    EXPECT_EQ(QBColorSyntax::colorSyntax(1), QBColorSyntax::colorSyntax(7)) << "script steps and layout objects";
    EXPECT_EQ(QBColorSyntax::colorSyntax(0), QBColorSyntax::colorSyntax(12));
}

// The comparison goes one way: each pattern of the editor tests' definition must occur in the
// generated one, which may hold more.
TEST(ColorSyntaxDefinition, TheEditorTestsDefinitionHasTheSamePatterns)
{
    // The editor's tests colour with a definition of their own (in colours they can tell apart);
    // until it is generated here too, its markers and patterns must be the view's.
    QBColorSyntax::resetForTesting();
    const auto generated = loaded(0);
    const HighlightDefinitionPtr editors = hltest::loadXmlDefinition();
    EXPECT_EQ(editors->blockStartDef.front().second.front().regex->SearchPattern(),
              generated->blockStartDef.front().second.front().regex->SearchPattern());
    EXPECT_EQ(editors->blockEndDef.front().second.front().regex->SearchPattern(),
              generated->blockEndDef.front().second.front().regex->SearchPattern());
    // Turns each context into one line of text made of its name and patterns, with nested ones as
    // "tags/attributes" and their entry pattern. A changed name, pattern or parent therefore gives
    // a different line. It goes one level deep, which covers the contexts inside "tags".
    const auto patterns = [](const QList<HighlightContextPtr> &contexts) {
        QStringList out;
        for (const HighlightContextPtr &c : contexts) {
            out.append(c->Name() + QLatin1Char(' ') + c->EntryRegEx() + c->StartRegEx() + c->EndRegEx());
            for (const HighlightContextPtr &sub : c->Contexts())
                out.append(c->Name() + QLatin1Char('/') + sub->Name() + QLatin1Char(' ') + sub->EntryRegEx());
        }
        return out;
    };
    // Searched with contains below, so the order of the contexts doesn't matter in this test.
    const QStringList all = patterns(generated->Contexts());
    for (const QString &p : patterns(editors->Contexts()))
        EXPECT_TRUE(all.contains(p)) << p.toStdString();
}

// Checks the XML tree before the editor's reader sees it, down to the order of elements and
// attributes, and then the builders' behaviour when there is no parent to add to.
TEST(ColorSyntaxDefinition, TheDocumentIsBuiltAsDescribed)
{
    QBColorSyntax::resetForTesting();
    // Clip type 2 is used because its third symbol, the end of a script folder, is one that
    // carries the hide attribute.
    const toolkit::XmlDocument doc = QBColorSyntax::GetColorSyntaxDocument(2);
    const toolkit::XmlNode root = doc.firstChild();
    EXPECT_EQ(root.name(), QStringLiteral("highlightDefinition"));
    EXPECT_EQ(root.attribute(QStringLiteral("version")), QStringLiteral("1.2"));
    QStringList children;
    // The loop ends when nextSibling() returns an empty node, which converts to false.
    for (toolkit::XmlNode n = root.firstChild(); n; n = n.nextSibling())
        children.append(n.name());
    EXPECT_EQ(children, (QStringList{"name", "blockStartMarker", "blockEndMarker", "symbols", "contexts"}));
    // XPath counts from 1, so symbol[3] is the third one. attributeName() below counts from 0.
    const toolkit::XmlNode symbol = root.xpath(QStringLiteral("symbols/symbol[3]")).first();
    EXPECT_EQ(symbol.attributeName(0), QStringLiteral("type"));
    EXPECT_EQ(symbol.attributeName(1), QStringLiteral("hide"));
    EXPECT_EQ(symbol.attribute(QStringLiteral("hide")), QStringLiteral("True"));
    const toolkit::XmlNode contexts = root.xpath(QStringLiteral("contexts")).first();
    EXPECT_EQ(contexts.attributeName(0), QStringLiteral("defaultColor"));
    EXPECT_EQ(contexts.attribute(QStringLiteral("defaultColor")), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(contexts.attribute(QStringLiteral("caseSensitive")), QStringLiteral("no"));
    EXPECT_EQ(root.xpathString(QStringLiteral("string(contexts/highlightContext[@name='tags']/highlightContext[1]/@name)")),
              QStringLiteral("attributes"));
    // The * selects child elements only, so the attributes of the context don't add to the 2.
    EXPECT_EQ(root.xpath(QStringLiteral("contexts/highlightContext[@name='comment']/*")).size(), 2)
        << "startRegEx and endRegEx";

    // The builders leave a missing parent alone, and the out element with it.
    toolkit::XmlDocument scratch;
    // A node that was never assigned stands for the missing parent.
    toolkit::XmlNode none;
    toolkit::XmlNode kept = scratch.appendChild(scratch.createElement(QStringLiteral("kept")));
    // kept goes in as the out element. If the call created a context in spite of the missing
    // parent, kept would refer to that and no longer be named "kept".
    QBColorSyntax::addHighlightContext(scratch, none, QStringLiteral("x"), 0, QStringLiteral("x"), {}, kept);
    EXPECT_EQ(kept.name(), QStringLiteral("kept"));
    // With a parent, type 2 would add three symbols. Here the scratch document must still have
    // none.
    QBColorSyntax::addSymbols(2, scratch, none);
    EXPECT_EQ(scratch.toString().count(QStringLiteral("<symbol")), 0);
}

// Runs the editor's colouring over single lines and looks at the colour of one character in each,
// then follows a comment from one line into the next.
TEST_F(ColoursFixture, WhatTheContextsColour)
{
    constexpr QRgb tag = 0x5D9B7D, attr = 0x5E9C7F, str = 0xD7B43D, comment = 0x666666, entity = 0x952121,
                   text = 0xFFFFFF, escape = 0xE5CA9E;
    // Must come before loaded(0), since the colours are written into the definition when it is
    // generated. With a colour of its own, a declaration can be told from a comment.
    QBColorSyntax::setColorEscape(escape); // built in, it is the comments' grey
    const auto d = loaded(0);
    // Finds the run that holds the character. A run covers offset up to, but not including, offset
    // + length. The fallback 0xDEAD is none of the expected colours, so a character outside every
    // run fails the check.
    const auto colourAt = [&](const QString &line, qint64 at) -> QRgb {
        for (const Seg &s : hltest::runs(*d, line)) {
            if (at >= s.offset && at < s.offset + s.length)
                return s.color;
        }
        return 0xDEAD;
    };
    // at counts characters from 0. In <Field id="1">, 1 is the F of the tag name, 7 the i of id
    // and 11 the digit between the quotes. In "<!-- a > b -->" the inner > is at 7, so 5 and 9 lie
    // on either side of it and 13 is the closing >.
    const struct {
        const char *name;
        QString line;
        qint64 at;
        QRgb colour;
    } cases[] = {
        {"a tag", QStringLiteral("<Field id=\"1\">"), 1, tag},
        {"an attribute", QStringLiteral("<Field id=\"1\">"), 7, attr},
        {"an attribute value", QStringLiteral("<Field id=\"1\">"), 11, str},
        {"a comment", QStringLiteral("<!-- note -->"), 6, comment},
        {"a comment with > on its line, before the >", QStringLiteral("<!-- a > b -->"), 5, comment},
        {"a comment with > on its line, after the >", QStringLiteral("<!-- a > b -->"), 9, comment},
        {"a comment with > on its line, its end", QStringLiteral("<!-- a > b -->"), 13, comment},
        {"an XML declaration", QStringLiteral("<?xml version=\"1.0\"?>"), 8, escape},
        {"an entity", QStringLiteral("a &amp; b"), 3, entity},
        {"a numeric character reference", QStringLiteral("a &#10; b"), 3, text},
        {"an entity name of nine characters", QStringLiteral("a &abcdefghi; b"), 3, text},
        {"a block comment", QStringLiteral("x /* y */ z"), 5, comment},
        {"a line comment", QStringLiteral("x // y"), 5, comment},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(hltest::contiguous(hltest::runs(*d, c.line), c.line.size()));
        EXPECT_EQ(colourAt(c.line, c.at), c.colour);
    }

    // A comment whose first line holds a ">" stays a comment over the following lines.
    HighlightContextPtr open;
    // Starts with no open context and receives, through the last argument, the one still open at
    // the end of the line.
    hltest::runs(*d, QStringLiteral("<!-- if a > b"), nullptr, &open);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->Name(), QStringLiteral("comment"));
    // Taken by itself, <Field/> would be coloured as a tag. Starting in the open comment, its
    // first run must have the comment colour.
    const std::vector<Seg> next = hltest::runs(*d, QStringLiteral("<Field/> -->"), open);
    EXPECT_EQ(next.front().color, comment);
}

// Tries the symbol patterns on real lines, including near misses: <FieldList> and <CustomMenuSet
// ...> fail the patterns for Field and CustomMenu because those ask for a space after the name.
TEST(ColorSyntaxDefinition, SymbolsAsTheEditorFindsThem)
{
    QBColorSyntax::resetForTesting();
    const struct {
        const char *name;
        int clipType;
        QString line;
        QStringList types; // of the symbols found, in text order
        QList<bool> hidden;
    } cases[] = {
        {"a script folder's start and end", 2, QStringLiteral("<Group id=\"1\" name=\"R\"></Group>"),
         {locSourceView::kScriptsGroups, QStringLiteral("endGroup")}, {false, true}},
        {"a script with includeInMenu", 2, QStringLiteral("<Script includeInMenu=\"True\" id=\"2\" name=\"P\">"),
         {locSourceView::kScripts}, {false}},
        {"a script reference without it", 2, QStringLiteral("<Script id=\"2\" name=\"P\"></Script>"), {}, {}},
        {"a field with a field type in a table", 3, QStringLiteral("<Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" name=\"a\">"),
         {locSourceView::kFields}, {false}},
        {"a field reference in a table clip", 3, QStringLiteral("<Field table=\"T\" id=\"1\" name=\"a\"/>"), {}, {}},
        {"FieldList is not Field", 1, QStringLiteral("<FieldList><Field table=\"T\" id=\"1\" name=\"a\"/>"),
         {locSourceView::kFields}, {false}},
        {"CustomMenuSet is not CustomMenu", 10, QStringLiteral("<CustomMenuSet id=\"1\" name=\"S\">"), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = loaded(c.clipType);
        QStringList types;
        QList<bool> hidden;
        // For a line without symbols the result may be null. Both lists then stay empty, which is
        // what the cases with {} expect.
        if (const LineSymbolsPtr found = d->ScanSymbols(c.line)) {
            // Each value is a variant that wraps a symbol pointer, so it has to be unwrapped
            // before its type and hidden flag can be read.
            for (const QVariant &v : found->values()) {
                types.append(v.value<DocumentSymbolPtr>()->Type);
                hidden.append(v.value<DocumentSymbolPtr>()->hide);
            }
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(hidden, c.hidden);
    }
}

// Some symbol types are translated names and others are fixed text. Under a German locale the
// first kind must change while "endGroup" and "ValueLists" stay as they are.
TEST(ColorSyntaxDefinition, LocalisedTypesFollowTheLanguageAndTheFixedOnesDoNot)
{
    QBColorSyntax::resetForTesting();
    LocLookup::registerTranslation(QStringLiteral("de"), {{QStringLiteral("locSourceView.kFields"), QStringLiteral("Felder")},
                                                         {QStringLiteral("locSourceView.kScriptsGroups"), QStringLiteral("Skriptordner")}});
    // A default-constructed QLocale is a copy of the current default, kept here to restore it
    // below.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The three texts are generated while German is the default. The checks further down work on
    // these copies, after the locale has been put back.
    const QString fields = QBColorSyntax::colorSyntax(5);
    const QString scripts = QBColorSyntax::colorSyntax(2);
    const QString values = QBColorSyntax::colorSyntax(9);
    QLocale::setDefault(before);
    LocLookup::reloadTranslations();
    EXPECT_TRUE(fields.contains(QStringLiteral("type=\"Felder\"")));
    EXPECT_TRUE(scripts.contains(QStringLiteral("type=\"Skriptordner\"")));
    EXPECT_TRUE(scripts.contains(QStringLiteral("type=\"endGroup\"")));
    EXPECT_TRUE(values.contains(QStringLiteral("type=\"ValueLists\"")));
}

// Changes colours first and generates the definition afterwards, to show that it is built from the
// current values and not from the built-in ones.
TEST_F(ColoursFixture, TheDefinitionCarriesTheColoursOfTheMoment)
{
    QBColorSyntax::setColorComment(0x123456);
    QBColorSyntax::setColorTags(0xFF0A0B0C); // a top byte is dropped
    // A value with leading zeros: it must be written as six digits, "#00000A" and not "#A", as the
    // last check shows.
    QBColorSyntax::setColorDefaultText(0x00000A);
    const auto d = loaded(0);
    const QList<HighlightContextPtr> contexts = d->Contexts();
    for (const char *name : {"comment", "cssComment", "cComment"})
        EXPECT_EQ(contextNamed(contexts, QLatin1String(name))->HighlightColor(), 0x123456u) << name;
    // The escape context is built in with the same grey as the comments but has its own setting,
    // so setting the comment colour must not move it.
    EXPECT_EQ(contextNamed(contexts, QStringLiteral("escape"))->HighlightColor(), 0x666666u);
    EXPECT_EQ(contextNamed(contexts, QStringLiteral("tags"))->HighlightColor(), 0x0A0B0Cu);
    EXPECT_EQ(d->DefaultColor(), 0x00000Au);
    EXPECT_TRUE(QBColorSyntax::colorSyntax(0).contains(QStringLiteral("defaultColor=\"#00000A\"")));
}

// -- the colours and their preferences

TEST(EditorColours, ColorToText)
{
    // The text has six upper-case digits, padded with zeros on the left. The top byte is left out:
    // 0xFF212C3B gives "212C3B".
    EXPECT_EQ(QBColorSyntax::ColorToText(0x000000), QStringLiteral("000000"));
    EXPECT_EQ(QBColorSyntax::ColorToText(0x0A0B0C), QStringLiteral("0A0B0C"));
    EXPECT_EQ(QBColorSyntax::ColorToText(0xFF212C3B), QStringLiteral("212C3B"));
    EXPECT_EQ(QBColorSyntax::ColorToText(0xFFFFFF), QStringLiteral("FFFFFF"));
}

TEST_F(ColoursFixture, AFirstStartHasTheBuiltInColours)
{
    QBColorSyntax::init();
    // Ties each preference key to the getter of its colour through a function pointer, so that a
    // getter returning a neighbour's colour is noticed wherever the two values differ.
    const struct {
        const char *key;
        QRgb (*colour)();
        QRgb builtIn;
    } rows[] = {
        {"color_xml_background", QBColorSyntax::colorBackground, 0x212C3B},
        {"color_xml_defaulttext", QBColorSyntax::colorDefaultText, 0xFFFFFF},
        {"color_xml_LineHighLight", QBColorSyntax::colorLineHighLight, 0x12181F},
        {"color_xml_TextSelection", QBColorSyntax::colorTextSelection, 0x3068D7},
        {"color_xml_Escape", QBColorSyntax::colorEscape, 0x666666},
        {"color_xml_Comment", QBColorSyntax::colorComment, 0x666666},
        {"color_xml_Entities", QBColorSyntax::colorEntities, 0x952121},
        {"color_xml_Tags", QBColorSyntax::colorTags, 0x5D9B7D},
        {"color_xml_Attributes", QBColorSyntax::colorAttributesInTags, 0x5E9C7F},
        {"color_xml_Strings", QBColorSyntax::colorStringInTags, 0xD7B43D},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(r.colour(), r.builtIn);
        EXPECT_FALSE(Prefs::GetPref(QLatin1String(r.key)).isValid()) << "opening stores nothing";
    }
}

// Follows a colour from its setter through the preferences file and back. Setting alone changes
// the stored preference at once; reading it back after a restart takes init().
TEST_F(ColoursFixture, AChosenColourIsStoredUnderItsKeyAndComesBackAtTheNextStart)
{
    QBColorSyntax::init();
    QBColorSyntax::setColorComment(0x00FF7F);
    QBColorSyntax::setColorStringInTags(0x7F123456); // a top byte is not stored
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("color_xml_Comment")).toString(), QStringLiteral("00FF7F"));
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("color_xml_Strings")).toString(), QStringLiteral("123456"));
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("color_xml_Escape")).isValid()) << "the escape colour is its own";

    // Saves and reloads the preferences and puts the colours in memory back to the built-in ones,
    // so what init() brings back can only come from the stored values.
    restart();
    EXPECT_EQ(QBColorSyntax::colorComment(), 0x666666u) << "built in until the XML field opens";
    QBColorSyntax::init();
    EXPECT_EQ(QBColorSyntax::colorComment(), 0x00FF7Fu);
    EXPECT_EQ(QBColorSyntax::colorStringInTags(), 0x123456u);
    EXPECT_EQ(QBColorSyntax::colorEscape(), 0x666666u);
}

TEST_F(ColoursFixture, StoredFormsThatAreRead)
{
    // The stored value is a variant because a colour may be found as text or as a QColor.
    const struct {
        const char *name;
        QVariant stored;
        QRgb expected;
    } cases[] = {
        {"six digits", QStringLiteral("0A0B0C"), 0x0A0B0C},
        {"lower case", QStringLiteral("a0b0c0"), 0xA0B0C0},
        {"a colour migrated from the previous version", QVariant::fromValue(QColor(0x12, 0x34, 0x56)), 0x123456},
        {"a number sign in front", QStringLiteral("#ABCDEF"), 0xABCDEF},
        {"the empty text: nothing stored", QStringLiteral(""), 0x952121},
        {"not a number: nothing stored", QStringLiteral("blue"), 0x952121},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case to the value that must survive. updateColorFromPrefs changes the
        // variable only if it finds a readable colour, so "blue" and the empty text leave
        // 0x952121.
        QRgb colour = 0x952121;
        Prefs::SetPref(QStringLiteral("color_xml_Entities"), c.stored);
        QBColorSyntax::updateColorFromPrefs(colour, QStringLiteral("color_xml_Entities"));
        EXPECT_EQ(colour, c.expected);
    }
    // An arbitrary value that none of the three calls may change when the key is empty.
    QRgb untouched = 0x1;
    QBColorSyntax::updateColorFromPrefs(untouched, QString());
    QBColorSyntax::storeDefaultValue(untouched, QString());
    QBColorSyntax::resetColor(untouched, QString());
    EXPECT_EQ(untouched, 0x1u) << "an empty key does nothing";
}

// reset() depends on init(), which records the defaults. The test calls it once before and once
// after init(), then restarts to see that the emptied entries aren't taken for colours.
TEST_F(ColoursFixture, ResetBringsTheDefaultsBackAndEmptiesTheStoredColours)
{
    // Before any XML field opened there are no defaults: reset changes nothing.
    QBColorSyntax::setColorTags(0x010203);
    QBColorSyntax::reset();
    EXPECT_EQ(QBColorSyntax::colorTags(), 0x010203u);
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("color_xml_Tags")).toString(), QStringLiteral("010203"));

    // The stored "010203" survives the restart, so the next init() has both a default and a
    // differing stored colour to deal with.
    restart();
    QBColorSyntax::init(); // the defaults are the built-in colours, then the stored one applies
    EXPECT_EQ(QBColorSyntax::colorTags(), 0x010203u);
    // Now one changed colour came from the preferences and another was set in this session.
    // reset() has to undo both.
    QBColorSyntax::setColorEscape(0x0000FF);
    QBColorSyntax::reset();
    EXPECT_EQ(QBColorSyntax::colorTags(), 0x5D9B7Du);
    EXPECT_EQ(QBColorSyntax::colorEscape(), 0x666666u);
    // The background and the strings colour were never changed in this test, yet reset() writes
    // the empty text for them too.
    for (const char *key : {"color_xml_background", "color_xml_Tags", "color_xml_Escape", "color_xml_Strings"}) {
        const QVariant stored = Prefs::GetPref(QLatin1String(key));
        EXPECT_TRUE(stored.isValid()) << key << ": the empty text, not a missing key";
        EXPECT_EQ(stored.toString(), QString()) << key;
    }

    restart();
    QBColorSyntax::init();
    EXPECT_EQ(QBColorSyntax::colorTags(), 0x5D9B7Du) << "the empty text is no stored colour";
    const QList<prefstest::Row> file = rows();
    // Looks the key up among the saved rows, since a valid value in memory wouldn't show that an
    // empty text also reaches the file.
    const auto row = std::find_if(file.begin(), file.end(),
                                  [](const prefstest::Row &r) { return r.key == QStringLiteral("color_xml_Tags"); });
    // Asserted because the next line dereferences the iterator.
    ASSERT_NE(row, file.end()) << "the empty text is saved with the other preferences";
    EXPECT_EQ(row->value.toString(), QString());
}
