// Reading and writing the highlight-definition XML (root "highlightDefinition"): the parts of
// HighlightDefinition, HighlightContext and SymbolsDefinition that know the format.
#include "HighlightDefinition.h"
#include "HighlightXml.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/Text.h"
#include "toolkit/TextStream.h"
#include "toolkit/Thread.h"

using namespace HighlightXml;

namespace {

// The newest format version this reader knows.
constexpr double MaxVersion = 1.4;

// An absent newstate attribute and an empty one are different cases. With newstate="" present is
// true and text is empty, so the entry sets a state and ToXML writes the attribute back; when
// present is false, the text is ignored on writing.
struct NewState {
    bool present = false;
    QString text;
};

NewState newStateOf(const toolkit::XmlNode &marker)
{
    return {marker.hasAttribute(QStringLiteral("newstate")), marker.attribute(QStringLiteral("newstate"))};
}

// Each call makes a new search object, even for a pattern seen before. The pairing of block
// markers depends on that, because it compares these pointers and not the patterns. A marker
// without text raises elementText's exception, which leaves the load.
HighlightDefinition::MarkerRegEx markerRegEx(const toolkit::XmlNode &marker)
{
    return std::make_shared<toolkit::RegExSearch>(elementText(marker));
}

// Any other text, "true" and the empty string included, reads as no.
bool YN2Bool(const QString &text)
{
    return text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

QString bool2YN(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

// -- symbol rules -----------------------------------------------------------------------------

void SymbolsDefinition::loadFromXmlNode(const toolkit::XmlNode &node)
{
    setType(node.attribute(QStringLiteral("type")));
    // The attribute can only switch hide on; any text other than "True", in either case, leaves
    // the member as it was.
    if (node.attribute(QStringLiteral("hide")).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        hide = true;
    for (toolkit::XmlNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (isNamed(child, "entryRegEx"))
            setEntryRegex(elementText(child));
    }
}

// The level is the depth of the symbol element itself, so its child is indented one step further.
// elementText raises for an element without a child node, hence a symbol without a pattern gets no
// entryRegEx element at all.
void SymbolsDefinition::appendToXMLNode(toolkit::XmlNode &parent, int level) const
{
    toolkit::XmlDocument doc = parent.ownerDocument();
    toolkit::XmlNode element = parent.appendChild(doc.createElement(QStringLiteral("symbol")));
    element.setAttribute(QStringLiteral("type"), Type());
    element.setAttribute(QStringLiteral("hide"), hide ? QStringLiteral("True") : QStringLiteral("False"));
    if (!EntryRegex().isEmpty())
        IndentNode(appendTextElement(element, QStringLiteral("entryRegEx"), EntryRegex()), level + 1, false);
    // The closing indentation is appended as the last child, so this call has to follow the one
    // that adds entryRegEx. Made earlier, it would put the closing line break in front of that
    // element.
    IndentNode(element, level, true);
}

// -- the definition -------------------------------------------------------------------------------

QString HighlightDefinition::ColorToText(QRgb color)
{
    return HighlightXml::ColorToText(color);
}

// Reads the elements in document order and adds them to what the definition already holds; nothing
// is cleared first. A false return from inside the loop keeps everything read up to that point,
// and exceptions from elementText pass through to the caller.
bool HighlightDefinition::LoadFromXml(const QString &xml)
{
    // Indentation between elements is skipped below, but text that is only blanks inside an
    // element (a keyword " ") is that element's value, so nothing is dropped while parsing.
    const toolkit::XmlDocument doc(xml, toolkit::XmlWhitespace::Keep);
    const toolkit::XmlNode root = doc.firstChild();
    if (!isNamed(root, "highlightDefinition"))
        return false;
    // Version 1.4 passes and 1.5 is refused. The test stands before the loop, so a refused
    // document has not changed any member.
    if (toolkit::leadingNumber(root.attribute(QStringLiteral("version"))) > MaxVersion)
        return false;

    MarkerRegEx pendingStart; // the start marker that the next end marker closes
    for (toolkit::XmlNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (isNamed(child, "name")) {
            setName(elementText(child));
        } else if (isNamed(child, "blockStartMarker")) {
            // Start and end markers must alternate. The sequence start A, end B, start C, end D
            // pairs B with A and D with C, while start A followed by start C ends the load here.
            if (pendingStart)
                return false;
            const NewState state = newStateOf(child);
            const QString condition = child.attribute(QStringLiteral("condition"));
            // Markers are grouped by condition: the first one with a given condition opens a new
            // list at the end, and later ones with the same condition join it in document order.
            std::vector<BlockStartEntry> *entries = entriesFor(blockStartDef, condition);
            if (!entries)
                entries = &blockStartDef.emplace_back(condition, std::vector<BlockStartEntry>()).second;
            BlockStartEntry entry;
            entry.regex = markerRegEx(child);
            // The conversion to an integer drops a fraction, so an indent of "2.7" is stored as 2.
            entry.indent = qint64(toolkit::leadingNumber(child.attribute(QStringLiteral("indent"))));
            entry.setsState = state.present;
            entry.newState = state.text;
            entries->push_back(entry);
            // This is the same object as in the stored entry, not an equal one. The end marker
            // keeps it in closes, and ToXML finds the pair again by comparing the two pointers.
            pendingStart = entry.regex;
        } else if (isNamed(child, "blockEndMarker")) {
            if (!pendingStart)
                return false;
            const NewState state = newStateOf(child);
            const QString condition = child.attribute(QStringLiteral("condition"));
            // An end marker is filed under its own condition, which may differ from that of its
            // start. Only closes ties the two together.
            std::vector<BlockEndEntry> *entries = entriesFor(blockEndDef, condition);
            if (!entries)
                entries = &blockEndDef.emplace_back(condition, std::vector<BlockEndEntry>()).second;
            entries->push_back({markerRegEx(child), pendingStart, state.present, state.text});
            pendingStart.reset();
        } else if (isNamed(child, "lineContinuationMarker")) {
            lineContinuationDef.emplace_back(markerRegEx(child),
                                             qint64(toolkit::leadingNumber(child.attribute(QStringLiteral("indent")))));
        } else if (isNamed(child, "symbols")) {
            for (toolkit::XmlNode item = child.firstChild(); !item.isNull(); item = item.nextSibling()) {
                if (!isNamed(item, "symbol"))
                    continue;
                auto symbol = std::make_shared<SymbolsDefinition>();
                symbol->loadFromXmlNode(item);
                addSymbol(symbol);
            }
        } else if (isNamed(child, "placeholders")) {
            auto placeholder = std::make_shared<HighlightContext>(false, false);
            // The one object is reachable from two places: this member and, through addContext
            // below, the definition's contexts. Its isPlaceholder flag lets ToXML tell it from the
            // ordinary contexts.
            PlaceholderContextDef = placeholder;
            placeholder->setEntryRegEx(elementText(child));
            placeholder->isPlaceholder = true;
            placeholder->setName(QStringLiteral("Placeholders"));
            const auto attribute = [&child](const char *name) { return child.attribute(QLatin1String(name)); };
            // The colours and the three font flags are set only when their attribute has text;
            // otherwise the context keeps the values it was constructed with. ToXML relies on this
            // when it leaves out flags that are off and a background that is not set.
            if (!attribute("highlightColor").isEmpty())
                placeholder->setHighlightColor(colorFromText(attribute("highlightColor")));
            if (!attribute("backgroundColor").isEmpty())
                placeholder->setBackgroundColor(colorFromText(attribute("backgroundColor")));
            const auto isTrue = [](const QString &v) { return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; };
            if (!attribute("bold").isEmpty())
                placeholder->setBold(isTrue(attribute("bold")));
            if (!attribute("italic").isEmpty())
                placeholder->setItalic(isTrue(attribute("italic")));
            if (!attribute("underline").isEmpty())
                placeholder->setUnderline(isTrue(attribute("underline")));
            // Unlike the flags above, this one is set every time and counts as on unless the text
            // is "false". The writer accordingly mentions it only for a disabled placeholder.
            placeholder->setEnabled(attribute("enabled").compare(QLatin1String("false"), Qt::CaseInsensitive) != 0);
            addContext(placeholder);
        } else if (isNamed(child, "contexts")) {
            setDefaultColor(colorFromText(child.attribute(QStringLiteral("defaultColor"))));
            // This has to come before the loop, because each context receives CaseSensitive() in
            // its constructor.
            setCaseSensitive(YN2Bool(child.attribute(QStringLiteral("caseSensitive"))));
            for (toolkit::XmlNode item = child.firstChild(); !item.isNull(); item = item.nextSibling()) {
                if (!item.isElement())
                    continue; // comments and the writer's indentation
                auto context = std::make_shared<HighlightContext>(CaseSensitive(), true);
                context->LoadFromXmlNode(item);
                addContext(context);
            }
        }
    }
    // A start marker still pending at the end stays, unpaired.
    return true;
}

// A null file gives false, but nothing is caught here: an exception raised while reading or
// parsing reaches the caller, in contrast to SaveAsXml.
bool HighlightDefinition::LoadFromXml(const toolkit::FolderItem &file)
{
    if (file.isNull())
        return false;
    return LoadFromXml(toolkit::TextStream::readFile(file));
}

// Builds the whole tree in memory and then turns it into text. Each element is appended first and
// indented afterwards, since IndentNode inserts the line break through the element's parent.
QString HighlightDefinition::ToXML() const
{
    toolkit::XmlDocument doc;
    toolkit::XmlNode root = doc.appendChild(doc.createElement(QStringLiteral("highlightDefinition")));
    root.setAttribute(QStringLiteral("version"), QString::number(MaxVersion, 'f', 1));
    IndentNode(appendTextElement(root, QStringLiteral("name"), Name()), 1, false);

    const auto stateAttribute = [](toolkit::XmlNode &element, bool setsState, const QString &state) {
        if (setsState)
            element.setAttribute(QStringLiteral("newstate"), state);
    };
    // The output follows the groups, not the order of loading. Starts A, C and E, where A and E
    // share a condition and C has another, come out as A, E, C, each followed by its own end
    // marker.
    for (const auto &[condition, entries] : blockStartDef) {
        for (const BlockStartEntry &start : entries) {
            toolkit::XmlNode element = appendTextElement(root, QStringLiteral("blockStartMarker"), start.regex->SearchPattern());
            if (!condition.isEmpty())
                element.setAttribute(QStringLiteral("condition"), condition);
            element.setAttribute(QStringLiteral("indent"), QString::number(start.indent));
            stateAttribute(element, start.setsState, start.newState);
            IndentNode(element, 1, false);
            // Its end marker right after it, wherever the end marker is filed.
            for (const auto &[endCondition, ends] : blockEndDef) {
                // Comparing pointers keeps two blocks with identical start patterns apart, so each
                // gets its own end marker.
                const auto end = std::find_if(ends.begin(), ends.end(),
                                              [&start](const BlockEndEntry &e) { return e.closes == start.regex; });
                if (end == ends.end())
                    continue;
                toolkit::XmlNode endElement = appendTextElement(root, QStringLiteral("blockEndMarker"), end->regex->SearchPattern());
                if (!endCondition.isEmpty())
                    endElement.setAttribute(QStringLiteral("condition"), endCondition);
                stateAttribute(endElement, end->setsState, end->newState);
                IndentNode(endElement, 1, false);
                // One end marker per start is written, because the loader accepts an end only
                // while a start is pending and a second one in a row would fail the load.
                break;
            }
        }
    }
    for (const auto &[regex, indent] : lineContinuationDef) {
        toolkit::XmlNode element = appendTextElement(root, QStringLiteral("lineContinuationMarker"), regex->SearchPattern());
        element.setAttribute(QStringLiteral("indent"), QString::number(indent));
        IndentNode(element, 1, false);
    }

    // The element is written even when there are no symbols. Levels follow the depth: symbols has
    // one tab, each symbol two and its entryRegEx three.
    toolkit::XmlNode symbols = root.appendChild(doc.createElement(QStringLiteral("symbols")));
    for (const SymbolsDefinitionPtr &symbol : Symbols)
        symbol->appendToXMLNode(symbols, 2);
    IndentNode(symbols, 1, true);

    if (const HighlightContextPtr &p = PlaceholderContextDef) {
        toolkit::XmlNode element = root.appendChild(doc.createElement(QStringLiteral("placeholders")));
        element.setAttribute(QStringLiteral("highlightColor"), QLatin1Char('#') + ColorToText(p->HighlightColor()));
        if (p->HasBackgroundColor())
            element.setAttribute(QStringLiteral("backgroundColor"), QLatin1Char('#') + ColorToText(p->BackgroundColor()));
        if (p->Bold())
            element.setAttribute(QStringLiteral("bold"), QStringLiteral("true"));
        if (p->Italic())
            element.setAttribute(QStringLiteral("italic"), QStringLiteral("true"));
        if (p->Underline())
            element.setAttribute(QStringLiteral("underline"), QStringLiteral("true"));
        if (!p->Enabled())
            element.setAttribute(QStringLiteral("enabled"), QStringLiteral("false"));
        element.appendChild(doc.createTextNode(p->EntryRegEx()));
        // An element that holds text gets no closing indentation. The parser keeps white space, so
        // a line break added inside would come back as part of the pattern.
        IndentNode(element, 1, false);
    }

    toolkit::XmlNode contexts = root.appendChild(doc.createElement(QStringLiteral("contexts")));
    contexts.setAttribute(QStringLiteral("defaultColor"), QLatin1Char('#') + ColorToText(DefaultColor()));
    contexts.setAttribute(QStringLiteral("caseSensitive"), bool2YN(CaseSensitive()));
    for (const HighlightContextPtr &context : subContexts) {
        // The placeholder already has its own element above; written here as well, it would be
        // loaded as a second, ordinary context. Contexts with a white-space name are left out too.
        if (!HighlightContext::isWhitespaceName(context->Name()) && !context->isPlaceholder)
            context->appendToXMLNode(contexts, 2);
    }
    IndentNode(contexts, 1, true);
    // The root's own line: the document holds no text outside its root, so the line break
    // before it is written after the declaration by hand.
    IndentNode(root, 0, true);
    toolkit::XmlWriteOptions options;
    options.declaration = false;
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + root.toString(options);
}

bool HighlightDefinition::SaveAsXml(const toolkit::FolderItem &file) const
{
    if (file.isNull())
        return false;
    try {
        // ToXML runs inside the try block, so a failure to build the text also ends in false,
        // before writeFile is called.
        toolkit::TextStream::writeFile(file, ToXML());
        return true;
    } catch (const toolkit::ThreadKilled &) {
        // This handler must stand before the catch-all, which would otherwise turn the killing of
        // the thread into an ordinary false and let the caller run on.
        throw;
    } catch (...) {
        return false; // the caller learns only that nothing usable was written
    }
}
