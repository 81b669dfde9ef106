/*
 * Holds the editor's colours in one table and builds, from their current values, the XML document
 * that tells the editor how to colour, fold and list symbols. A setter writes to memory and to
 * Prefs; init records the values in use as defaults before it applies the stored ones, and reset
 * relies on those records. GetColorSyntaxDocument makes the root, then hands document and root to
 * the marker, symbol and context builders in turn, and colorSyntax turns the result into text. The
 * colours and the defaults table are the shared state; the document is local to each call.
 */
#include "viewer/QBColorSyntax.h"

#include "app/Prefs.h"
#include "editor/HighlightXml.h"
#include "strings/LocStrings.h"

#include <QColor>
#include <QHash>
#include <QVariant>
#include <optional>

namespace QBColorSyntax {

namespace {

// One editor colour: its current value, its built-in value and its preference key.
struct Colour {
    // The getters return this, and init and reset pass it by reference to the functions that read
    // or change it.
    QRgb value;
    // Read by resetForTesting alone; reset goes back to g_defaultValues, which differs from this
    // if a colour was set before init.
    const QRgb builtIn;
    const char *key;
};

// These values index g_colours, so a new colour needs its name and its row at the same position,
// and Count must stay last because it sizes the array.
enum Index { Background, DefaultText, LineHighLight, TextSelection, Escape, Comment, Entities, Tags, Attributes, Strings, Count };

Colour g_colours[Count] = {
    {0x212C3B, 0x212C3B, "color_xml_background"},
    {0xFFFFFF, 0xFFFFFF, "color_xml_defaulttext"},
    {0x12181F, 0x12181F, "color_xml_LineHighLight"},
    {0x3068D7, 0x3068D7, "color_xml_TextSelection"},
    {0x666666, 0x666666, "color_xml_Escape"},
    {0x666666, 0x666666, "color_xml_Comment"},
    {0x952121, 0x952121, "color_xml_Entities"},
    {0x5D9B7D, 0x5D9B7D, "color_xml_Tags"},
    {0x5E9C7F, 0x5E9C7F, "color_xml_Attributes"},
    {0xD7B43D, 0xD7B43D, "color_xml_Strings"},
};

// The defaults table (defaultValues): preference key -> colour; absent until the first init.
std::optional<QHash<QString, QRgb>> g_defaultValues;

QString keyOf(Index i)
{
    return QString::fromLatin1(g_colours[i].key);
}

// The value changes before the preference is written, so it stays changed if SetPref throws. A top
// byte stays in memory but not in the store: 0xFF5D9B7D is kept whole and stored as 5D9B7D.
void set(Index i, QRgb colour)
{
    g_colours[i].value = colour;
    Prefs::SetPref(keyOf(i), ColorToText(colour));
}

// The stored form of a colour: six hexadecimal digits (a "#" in front is taken too), or a
// QColor, as the previous version's preferences arrive after their migration. nullopt: nothing
// stored, or nothing that reads as a colour.
std::optional<QRgb> storedColour(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType().id() == QMetaType::QColor) {
        const QColor c = value.value<QColor>();
        if (!c.isValid())
            return std::nullopt;
        // rgb() puts 0xFF in the top byte; the mask restores the form of the built-in values, so
        // 0xFF3068D7 becomes 0x3068D7.
        return c.rgb() & 0xFFFFFFu;
    }
    // Trimming comes first so that a "#" behind leading spaces is still found.
    QString text = value.toString().trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The length is not checked: "FFF" reads as 0x000FFF, "FF12181F" loses its top byte to the
    // mask below, and a number beyond 32 bits clears ok and so gives nullopt.
    const uint number = text.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return number & 0xFFFFFFu;
}

// The XML source view's block markers: a line that opens a foldable block, one that closes it.
const QString kBlockStart = QStringLiteral(
    R"re(^\s*(<[^!?%/](?!.+?(/>|</.+?>))|<[!%]--(?!.+?--%?>)|<%[!]?(?!.+?%>)|\{\s*(?:$|//|/\*|\\)|\s*/\*\*?\s*$))re");
// A "/*" alone on its line opens a block that the "*/" starting a later line closes.
const QString kBlockEnd = QStringLiteral(R"re(^[^\r|^<]*(</[^>]+>|[/%]>|-->)\s*$|^\s*\}|^\s*\*\*?/)re");

// The elements of the symbol lists.
const QString kFieldTag = QStringLiteral("<Field [^>]*>");
// Takes a Field tag only if it has a fieldType attribute: the first part cannot leave the tag, and
// the lazy end stops at the next ">".
const QString kFieldWithType = QStringLiteral("<Field[^>]+fieldType=.*?>");
// The space after the name keeps out longer element names that begin with Script.
const QString kScriptTag = QStringLiteral("<Script [^>]*>");
// With no space after the name, a tag without attributes matches too, and so does a longer name
// that begins with BaseTable.
const QString kBaseTable = QStringLiteral("<BaseTable[^>]*>");
const QString kCustomFunction = QStringLiteral("<CustomFunction[^>]*>");
const QString kThemeTag = QStringLiteral("<Theme [^>]*>");

// Appends a new element of that name to parent and answers it.
toolkit::XmlNode appendElement(toolkit::XmlDocument &doc, toolkit::XmlNode &parent, const QString &name)
{
    return parent.appendChild(doc.createElement(name));
}

void appendText(toolkit::XmlDocument &doc, toolkit::XmlNode &element, const QString &text)
{
    element.appendChild(doc.createTextNode(text));
}

// The list builders' frame: the "symbols" element and its rules, in order.
struct Rule {
    QString type;
    QString pattern;
    // A rule written with two values leaves this false; only the group end in addSymbolsScripts
    // sets it.
    bool hide = false;
};
// The null test comes before the first append, so a failed call leaves no empty "symbols" element
// behind. Rules are written in the order given.
void addSymbolList(toolkit::XmlDocument &doc, toolkit::XmlNode &root, const std::initializer_list<Rule> &rules)
{
    if (doc.isNull() || root.isNull())
        return;
    toolkit::XmlNode symbols = appendElement(doc, root, QStringLiteral("symbols"));
    for (const Rule &rule : rules)
        addSymbol(doc, symbols, rule.type, rule.pattern, rule.hide);
}

} // namespace

// -- the colours

QRgb colorBackground() { return g_colours[Background].value; }
void setColorBackground(QRgb colour) { set(Background, colour); }
QRgb colorDefaultText() { return g_colours[DefaultText].value; }
void setColorDefaultText(QRgb colour) { set(DefaultText, colour); }
QRgb colorLineHighLight() { return g_colours[LineHighLight].value; }
void setColorLineHighLight(QRgb colour) { set(LineHighLight, colour); }
QRgb colorTextSelection() { return g_colours[TextSelection].value; }
void setColorTextSelection(QRgb colour) { set(TextSelection, colour); }
QRgb colorEscape() { return g_colours[Escape].value; }
void setColorEscape(QRgb colour) { set(Escape, colour); }
QRgb colorComment() { return g_colours[Comment].value; }
void setColorComment(QRgb colour) { set(Comment, colour); }
QRgb colorEntities() { return g_colours[Entities].value; }
void setColorEntities(QRgb colour) { set(Entities, colour); }
QRgb colorTags() { return g_colours[Tags].value; }
void setColorTags(QRgb colour) { set(Tags, colour); }
QRgb colorAttributesInTags() { return g_colours[Attributes].value; }
void setColorAttributesInTags(QRgb colour) { set(Attributes, colour); }
QRgb colorStringInTags() { return g_colours[Strings].value; }
void setColorStringInTags(QRgb colour) { set(Strings, colour); }

void init()
{
    // Every colour must be listed here: one left out would get no default, and resetColor would
    // then skip it, and its stored colour would not be read.
    static constexpr Index order[] = {DefaultText, Background, LineHighLight, TextSelection, Escape,
                                      Comment,     Entities,   Tags,          Attributes,    Strings};
    // All defaults are recorded before any preference is read. The second loop overwrites the same
    // values, and an exception from Prefs there still leaves a complete table for reset.
    for (Index i : order)
        storeDefaultValue(g_colours[i].value, keyOf(i));
    for (Index i : order)
        updateColorFromPrefs(g_colours[i].value, keyOf(i));
}

void reset()
{
    for (int i = 0; i < Count; ++i)
        resetColor(g_colours[i].value, keyOf(Index(i)));
}

QString ColorToText(QRgb colour)
{
    return HighlightXml::ColorToText(colour);
}

// Only reads the colour, despite the reference. A key recorded earlier gets the new value in place
// of the old one.
void storeDefaultValue(QRgb &colour, const QString &key)
{
    if (key.isEmpty())
        return;
    if (!g_defaultValues)
        g_defaultValues.emplace();
    g_defaultValues->insert(key, colour);
}

void updateColorFromPrefs(QRgb &colour, const QString &key)
{
    if (key.isEmpty())
        return;
    // A missing or unreadable preference leaves the colour untouched, so after the first loop of
    // init it simply keeps its default.
    if (const std::optional<QRgb> stored = storedColour(Prefs::GetPref(key)))
        colour = *stored;
}

void resetColor(QRgb &colour, const QString &key)
{
    if (key.isEmpty() || !g_defaultValues)
        return;
    // A key that was never recorded leaves both the colour and its preference alone.
    const auto it = g_defaultValues->constFind(key);
    if (it == g_defaultValues->constEnd())
        return;
    // Assigned before the preference is written, so the colour is already back at its default if
    // SetPref throws.
    colour = *it;
    Prefs::SetPref(key, QString(QLatin1String("")));
}

// The preferences are not touched, so the next init applies whatever colours are stored there.
void resetForTesting()
{
    for (Colour &c : g_colours)
        c.value = c.builtIn;
    g_defaultValues.reset();
}

// -- the highlight definition

QString colorSyntax(int clipType)
{
    const toolkit::XmlDocument doc = GetColorSyntaxDocument(clipType);
    if (doc.isNull() || doc.firstChild().isNull())
        return {};
    return doc.toString();
}

// The order of the calls is the order of the elements under the root: name, markers, symbols,
// contexts. Colours are read during addContexts, so a later setter does not alter a document
// already built.
toolkit::XmlDocument GetColorSyntaxDocument(int clipType)
{
    toolkit::XmlDocument doc;
    toolkit::XmlNode root = doc.appendChild(doc.createElement(QStringLiteral("highlightDefinition")));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    toolkit::XmlNode name = appendElement(doc, root, QStringLiteral("name"));
    appendText(doc, name, QStringLiteral("XML"));
    addMarkers(doc, root);
    addSymbols(clipType, doc, root);
    addContexts(doc, root);
    return doc;
}

void addMarkers(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    if (doc.isNull() || root.isNull())
        return;
    // With these patterns a start tag alone on its line opens a block, while an element closed on
    // the same line does not, because the lookahead finds its end tag.
    toolkit::XmlNode start = appendElement(doc, root, QStringLiteral("blockStartMarker"));
    appendText(doc, start, kBlockStart);
    start.setAttribute(QStringLiteral("indent"), QStringLiteral("1"));
    toolkit::XmlNode end = appendElement(doc, root, QStringLiteral("blockEndMarker"));
    appendText(doc, end, kBlockEnd);
}

// QBEditFieldControls::repaint switches on the same numbers to choose icons, so a new clip type
// needs a case in both places.
void addSymbols(int clipType, toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    switch (clipType) {
    case 1: addSymbolsScriptsSteps(doc, root); break;
    case 2: addSymbolsScripts(doc, root); break;
    case 3: addSymbolsTables(doc, root); break;
    case 4: addSymbolsTheme(doc, root); break;
    case 5: addSymbolsFields(doc, root); break;
    case 6: addSymbolsCustomFunctions(doc, root); break;
    case 7:
    case 8: addSymbolsLayout(doc, root); break;
    case 9: addSymbolsValueLists(doc, root); break;
    case 10: addSymbolsMenu(doc, root); break;
    case 11: addSymbolsMenuSet(doc, root); break;
    default: addSymbolsDefault(doc, root); break;
    }
}

void addContexts(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    if (doc.isNull() || root.isNull())
        return;
    toolkit::XmlNode contexts = appendElement(doc, root, QStringLiteral("contexts"));
    // ColorToText gives no prefix, so "#" is added here; 0xFFFFFF becomes "#FFFFFF".
    contexts.setAttribute(QStringLiteral("defaultColor"), QLatin1Char('#') + ColorToText(colorDefaultText()));
    contexts.setAttribute(QStringLiteral("caseSensitive"), QStringLiteral("no"));
    toolkit::XmlNode added;
    // The comment comes first: the contexts are tried in this order at one place, and the tags'
    // pattern would otherwise take a comment's start up to the first ">" in it for a tag.
    addHighlightContext(doc, contexts, QStringLiteral("comment"), colorComment(), QStringLiteral("<!--"),
                        QStringLiteral("-->"), added);
    // Kept apart from added because the next two contexts are appended beneath it; as children of
    // "contexts" they would not be tied to tags.
    toolkit::XmlNode tags;
    // The lookahead refuses "<?". This context precedes "escape", so without it the tags would
    // take that text first.
    addHighlightContext(doc, contexts, QStringLiteral("tags"), colorTags(), QStringLiteral(R"re((?!<\?)(<[^>]*>))re"),
                        {}, tags);
    // The lookahead requires a double-quoted value but does not consume it: in id="7" this matches
    // id= and leaves "7" to stringsInTags.
    addHighlightContext(doc, tags, QStringLiteral("attributes"), colorAttributesInTags(),
                        QStringLiteral(R"re(([\w-]*)[ \t]*=(?=[ \t]*"[^"><]*"))re"), {}, added);
    addHighlightContext(doc, tags, QStringLiteral("stringsInTags"), colorStringInTags(),
                        QStringLiteral(R"re(("[^"><]*")|('[^'><]*'))re"), {}, added);
    addHighlightContext(doc, contexts, QStringLiteral("cssComment"), colorComment(), QStringLiteral(R"re(/\*)re"),
                        QStringLiteral(R"re(\*/)re"), added);
    // Either line-end character closes the comment, so the pattern serves both Unix and Windows
    // line ends.
    addHighlightContext(doc, contexts, QStringLiteral("cComment"), colorComment(), QStringLiteral("//"),
                        QStringLiteral(R"re([\n\r])re"), added);
    addHighlightContext(doc, contexts, QStringLiteral("escape"), colorEscape(), QStringLiteral(R"re(<\?)re"),
                        QStringLiteral(R"re(\?>)re"), added);
    // "#" is not a word character, so a named entity such as &amp; matches but a numeric one such
    // as &#10; does not.
    addHighlightContext(doc, contexts, QStringLiteral("Entities"), colorEntities(),
                        QStringLiteral(R"re((&\w{1,8};))re"), {}, added);
}

// The type and the hide flag become attributes of the "symbol" element, while the pattern goes
// into a child element as text.
void addSymbol(toolkit::XmlDocument &doc, toolkit::XmlNode &symbols, const QString &type, const QString &pattern,
               bool hide)
{
    if (doc.isNull() || symbols.isNull())
        return;
    toolkit::XmlNode symbol = appendElement(doc, symbols, QStringLiteral("symbol"));
    symbol.setAttribute(QStringLiteral("type"), type);
    symbol.setAttribute(QStringLiteral("hide"), hide ? QStringLiteral("True") : QStringLiteral("False"));
    toolkit::XmlNode entry = appendElement(doc, symbol, QStringLiteral("entryRegEx"));
    appendText(doc, entry, pattern);
}

void addHighlightContext(toolkit::XmlDocument &doc, toolkit::XmlNode &parent, const QString &name, QRgb colour,
                         const QString &pattern, const QString &endPattern, toolkit::XmlNode &added)
{
    if (doc.isNull() || parent.isNull())
        return;
    toolkit::XmlNode context = appendElement(doc, parent, QStringLiteral("highlightContext"));
    // Assigned only once an element exists; addContexts uses it to nest contexts under "tags".
    added = context;
    context.setAttribute(QStringLiteral("name"), name);
    context.setAttribute(QStringLiteral("highlightColor"), QLatin1Char('#') + ColorToText(colour));
    // An empty end pattern selects the one-pattern form: "Entities" gets a single entryRegEx,
    // while "comment" gets a startRegEx and an endRegEx.
    if (endPattern.isEmpty()) {
        toolkit::XmlNode entry = appendElement(doc, context, QStringLiteral("entryRegEx"));
        appendText(doc, entry, pattern);
    } else {
        toolkit::XmlNode start = appendElement(doc, context, QStringLiteral("startRegEx"));
        appendText(doc, start, pattern);
        toolkit::XmlNode end = appendElement(doc, context, QStringLiteral("endRegEx"));
        appendText(doc, end, endPattern);
    }
}

void addSymbolsScriptsSteps(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    addSymbolList(doc, root, {{locSourceView::kFields, kFieldTag}, {locSourceView::kScripts, kScriptTag}});
}

void addSymbolsScripts(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    // A script is listed only if its tag has includeInMenu. The end of a group has a rule of its
    // own, marked hidden.
    addSymbolList(doc, root,
                  {{locSourceView::kScriptsGroups, QStringLiteral("<Group [^>]*>")},
                   {locSourceView::kScripts, QStringLiteral("<Script[^>]+includeInMenu=.*?>")},
                   {QString::fromUtf16(kEndGroupType), QStringLiteral("</Group[^>]*>"), true}});
}

void addSymbolsTables(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    // The field type is the one repaintSymbolTables compares against; it gives any other type the
    // table icon, so a third rule here would need a case there.
    addSymbolList(doc, root, {{locSourceView::kFields, kFieldWithType}, {locSourceView::kTables, kBaseTable}});
}

void addSymbolsTheme(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    addSymbolList(doc, root, {{locSourceView::kThemes, kThemeTag}});
}

void addSymbolsFields(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    addSymbolList(doc, root, {{locSourceView::kFields, kFieldWithType}});
}

void addSymbolsCustomFunctions(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    addSymbolList(doc, root, {{locSourceView::kFunction, kCustomFunction}});
}

void addSymbolsLayout(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    addSymbolList(doc, root, {{locSourceView::kFields, kFieldTag}, {locSourceView::kScripts, kScriptTag}});
}

void addSymbolsValueLists(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    // The type is a fixed text here, while addSymbolsDefault uses a localised one for value lists.
    addSymbolList(doc, root, {{QString::fromUtf16(kValueListsType), QStringLiteral("<ValueList[^>]*>")}});
}

void addSymbolsMenu(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    addSymbolList(doc, root, {{QString::fromUtf16(kMenuType), QStringLiteral("<CustomMenu [^>]*>")}});
}

void addSymbolsMenuSet(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    addSymbolList(doc, root, {{QString::fromUtf16(kMenuSetType), QStringLiteral("<CustomMenuSet [^>]*>")}});
}

void addSymbolsDefault(toolkit::XmlDocument &doc, toolkit::XmlNode &root)
{
    // Combines the element kinds of the single lists. The ValueList pattern needs a space after
    // the name, unlike the one in addSymbolsValueLists, so a tag without attributes is not listed
    // here.
    addSymbolList(doc, root,
                  {{locSourceView::kFields, kFieldTag},
                   {locSourceView::kTables, kBaseTable},
                   {locSourceView::kScripts, kScriptTag},
                   {locSourceView::kFunction, kCustomFunction},
                   {locSourceView::kThemes, kThemeTag},
                   {locQBClipStrings::kXMVL, QStringLiteral("<ValueList [^>]*>")},
                   {locQBClipStrings::kXMME, QStringLiteral("<CustomMenu [^>]*>")},
                   {locQBClipStrings::kXMMS, QStringLiteral("<CustomMenuSet [^>]*>")}});
}

} // namespace QBColorSyntax
