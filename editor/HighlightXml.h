// The small pieces that reading and writing the highlight-definition XML share between the
// definition, its contexts and its symbol rules: the text of an element, the encodings of
// colours and numbers, and the indentation that the writer puts between elements.
#pragma once

#include "toolkit/Xml.h"

#include <QRgb>
#include <QString>

namespace HighlightXml {

// Element names of the format compare without regard to letter case.
[[nodiscard]] bool isNamed(const toolkit::XmlNode &node, const char *name);
// A child the reader skips between elements: a comment, or text of white space only (the
// writer's indentation).
[[nodiscard]] bool isSkipped(const toolkit::XmlNode &node);
// The value of the element's first child node; an element without child nodes raises
// RuntimeException naming it.
[[nodiscard]] QString elementText(const toolkit::XmlNode &element);
// "#RRGGBB" or the digits alone, either case; the leading hexadecimal digits are read (none
// gives 0).
[[nodiscard]] QRgb colorFromText(const QString &text);
// Six hexadecimal digits of the colour's low 24 bits, no "#".
[[nodiscard]] QString ColorToText(QRgb color);
// Puts a line break and level tabs before node, and (closing) the same as its last child.
void IndentNode(toolkit::XmlNode node, int level, bool closing);
// Appends an element holding one text node to parent.
toolkit::XmlNode appendTextElement(toolkit::XmlNode &parent, const QString &name, const QString &text);

} // namespace HighlightXml
