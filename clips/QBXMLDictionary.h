// QBXMLDictionary: the list settings of a clip as XML. Writes a dictionary of variants as a
// document with the root element `ListBoxSettings` (a typed format in the manner of a property
// list: every entry is a `key` element followed by one value element named after the value's
// kind) and reads such a document back into a dictionary.
//
// Kinds and their elements
//   nil -> null | int (32-bit) -> integer | double -> real | QDateTime, QDate -> date (ISO 8601,
//   milliseconds for date-times) | QString -> string | toolkit::Dictionary or
//   toolkit::DictionaryPtr -> dict | QVariantList -> array | QByteArray -> data (Base64, lines
//   of 45) | toolkit::FolderItem -> file (Base64 of its path in UTF-8) | bool -> true/false |
//   QColor -> color ("#" and the packed value in upper-case hex: alpha byte (255 - alpha) in
//   bits 24-31, then red, green, blue).
//   Every other kind (64-bit integers, floats, string lists, ...) is written as `null` and so
//   reads back as nil. Reals are written "-#.0##############" (2 -> "2.0", 0 -> ".0", 0.25 ->
//   ".25"); a real that is not finite is written as `null`.
//
// Layout: every entry on a line of its own, indented by tabs (the root's entries one tab,
// each nested dict or array one more), end tags of dict, array, data and file on their own
// line under their start tag, each Base64 line of data and file on its own line at the level
// of its element; the serialised document ends with a line break.
//
// Shared containers: a DictionaryPtr that has been written once in an export is written as an
// empty `dict` wherever it is reached again (so a dictionary that holds itself ends). Value
// dictionaries and lists cannot form cycles and are always written in full.
//
// Reading merges: entries that the document does not name stay; a `dict` under a key whose
// current value is a dictionary adds to it; an `array` always replaces. Names are compared
// without regard to case; keys come back as text; an element of no known name uses up the
// pending key and stores nothing; a value without a key is dropped in a dictionary and
// appended in a list. Numbers are read from the longest leading part of the text that forms a
// number (0 when none); an integer is cut toward zero and clamped to the 32-bit range.
#pragma once

#include "toolkit/Dictionary.h"
#include "toolkit/Xml.h"

#include <QString>
#include <QVariant>

class QBXMLDictionary {
public:
    // A new document of the format holding the dictionary's entries; the dictionary is not
    // changed. A null pointer exports as an empty dictionary.
    [[nodiscard]] static toolkit::XmlDocument ExportXML(const toolkit::Dictionary &dictionary);
    [[nodiscard]] static toolkit::XmlDocument ExportXML(const toolkit::DictionaryPtr &dictionary);

    // Reads the document's root element (whatever its name) into the dictionary, adding and
    // replacing entries. False when the XML layer raised an error on the way (the entries read
    // before it stay) or the document has no root element; true otherwise. A null dictionary
    // takes nothing and answers true.
    static bool LoadXML(toolkit::Dictionary &dictionary, const toolkit::XmlDocument &document);
    static bool LoadXML(const toolkit::DictionaryPtr &dictionary, const toolkit::XmlDocument &document);

    // The node's children joined in order as text: a text node gives its text, any other node
    // its XML serialisation.
    [[nodiscard]] static QString NodeContents(const toolkit::XmlNode &node);

    // The platform's line end, used in the indentation texts.
    static inline const QString kLineEnd = QStringLiteral("\n");
};
