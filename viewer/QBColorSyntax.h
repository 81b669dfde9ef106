// QBColorSyntax: the ten colours of the XML source editor, kept in the preferences, and the
// highlight definition that colours, folds and lists the symbols of a clip's XML.
//
// Colours are 0xRRGGBB values (QRgb; the top byte is the toolkit's transparency, 0 for every
// built-in colour). Each colour has a getter, a setter that also writes the preference, a
// built-in value and a preference key:
//   colorBackground        color_xml_background     212C3B  the editor's background
//   colorDefaultText       color_xml_defaulttext    FFFFFF  text outside every context
//   colorLineHighLight     color_xml_LineHighLight  12181F  the caret line's background
//   colorTextSelection     color_xml_TextSelection  3068D7  the selection's background
//   colorEscape            color_xml_Escape         666666  context "escape" (<?...?>)
//   colorComment           color_xml_Comment        666666  "comment", "cssComment", "cComment"
//   colorEntities          color_xml_Entities       952121  "Entities"
//   colorTags              color_xml_Tags           5D9B7D  "tags"
//   colorAttributesInTags  color_xml_Attributes     5E9C7F  "attributes"
//   colorStringInTags      color_xml_Strings        D7B43D  "stringsInTags"
// A stored colour is six hexadecimal digits (ColorToText); a colour migrated from the previous
// version's preferences arrives as a QColor, and both are read. An empty text or no value means
// no stored colour: the colour keeps the value it has.
//
// Lifecycle: every colour starts at its built-in value. init() (the XML text field's open)
// records the current values as the defaults (the table exists from then on) and applies every
// stored colour. reset() puts each colour with a recorded default back to it and stores the
// empty text under its key; before the first init() it changes nothing. The preferences store's
// exceptions (for instance before it was loaded) reach the callers of init, reset and the
// setters; the getters never fail.
//
// The highlight definition (GetColorSyntaxDocument, colorSyntax) is built anew on every call
// from the colours of that moment and the localised symbol types, and never kept: a changed
// colour reaches the editor when the view loads its definition again. It reads back through
// HighlightDefinition::LoadFromXml. Its contexts, in order of precedence at one place:
//   comment        <!-- ... -->       colorComment (before "tags", so a comment whose first line
//                                     holds a ">" is still a comment, not a tag)
//   tags           <...>              colorTags, holding "attributes" and "stringsInTags"
//   cssComment     /* ... */          colorComment
//   cComment       // to the line end colorComment
//   escape         <? ... ?>          colorEscape
//   Entities       &name; (1-8 word characters)  colorEntities
// The symbol rules depend on the clip type (QBClip::clipTypes; see addSymbols in the source);
// their types are the texts by which the symbol bar (QBEditFieldControls) picks its painter,
// icons and menu texts.
//
// Main thread only; the colours are plain shared values without locks. The editor's highlighter
// never reads them: it works with the colours copied into the loaded definition.
#pragma once

#include "toolkit/Xml.h"

#include <QRgb>
#include <QString>

namespace QBColorSyntax {

// -- the ten colours
[[nodiscard]] QRgb colorBackground();
void setColorBackground(QRgb colour);
[[nodiscard]] QRgb colorDefaultText();
void setColorDefaultText(QRgb colour);
[[nodiscard]] QRgb colorLineHighLight();
void setColorLineHighLight(QRgb colour);
[[nodiscard]] QRgb colorTextSelection();
void setColorTextSelection(QRgb colour);
[[nodiscard]] QRgb colorEscape();
void setColorEscape(QRgb colour);
[[nodiscard]] QRgb colorComment();
void setColorComment(QRgb colour);
[[nodiscard]] QRgb colorEntities();
void setColorEntities(QRgb colour);
[[nodiscard]] QRgb colorTags();
void setColorTags(QRgb colour);
[[nodiscard]] QRgb colorAttributesInTags();
void setColorAttributesInTags(QRgb colour);
[[nodiscard]] QRgb colorStringInTags();
void setColorStringInTags(QRgb colour);

// Records the defaults and applies the stored colours (see above).
void init();
// Every colour back to its recorded default, its stored value the empty text.
void reset();

// Six hexadecimal digits, red, green, blue (upper case), without prefix; any top byte is
// dropped, and black gives "000000".
[[nodiscard]] QString ColorToText(QRgb colour);

// The operations on one colour: its backing value and its preference key. An empty key makes
// each do nothing.
void storeDefaultValue(QRgb &colour, const QString &key);
void updateColorFromPrefs(QRgb &colour, const QString &key);
void resetColor(QRgb &colour, const QString &key);

// Forgets the changed colours and the defaults table: the state of a program start (tests play
// several runs in one process).
void resetForTesting();

// -- the highlight definition
// The definition for the clip type as XML text, for HighlightDefinition::LoadFromXml; empty
// when no document was made.
[[nodiscard]] QString colorSyntax(int clipType);
[[nodiscard]] toolkit::XmlDocument GetColorSyntaxDocument(int clipType);

// The builders. Each does nothing when the document or the element to append to is null;
// addHighlightContext then leaves `added` as it was.
void addMarkers(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbols(int clipType, toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addContexts(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbol(toolkit::XmlDocument &doc, toolkit::XmlNode &symbols, const QString &type, const QString &pattern,
               bool hide);
// A context with an entry pattern (endPattern empty), or with start and end patterns.
void addHighlightContext(toolkit::XmlDocument &doc, toolkit::XmlNode &parent, const QString &name, QRgb colour,
                         const QString &pattern, const QString &endPattern, toolkit::XmlNode &added);
// The symbol lists, one per clip type (7 and 8 share addSymbolsLayout; every other value,
// 0 and 12 among them, takes addSymbolsDefault).
void addSymbolsScriptsSteps(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbolsScripts(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbolsTables(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbolsTheme(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbolsFields(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbolsCustomFunctions(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbolsLayout(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbolsValueLists(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbolsMenu(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbolsMenuSet(toolkit::XmlDocument &doc, toolkit::XmlNode &root);
void addSymbolsDefault(toolkit::XmlDocument &doc, toolkit::XmlNode &root);

// The fixed symbol types (the others are localised texts of locSourceView and
// locQBClipStrings, read anew for every document).
inline constexpr char16_t kEndGroupType[] = u"endGroup";
inline constexpr char16_t kValueListsType[] = u"ValueLists";
inline constexpr char16_t kMenuType[] = u"Menu";
inline constexpr char16_t kMenuSetType[] = u"MenuSet";

} // namespace QBColorSyntax
