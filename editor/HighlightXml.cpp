/*
 * Turns XML nodes into text and colours for loading, and builds indented elements for saving. The
 * functions share no state, and the two directions mirror each other: elementText reads the text
 * node that appendTextElement puts first, and colorFromText accepts the digits that ColorToText
 * gives. An element must be in its parent before it is indented.
 */
#include "HighlightXml.h"

#include "toolkit/RuntimeException.h"
#include "toolkit/Text.h"

namespace HighlightXml {

bool isNamed(const toolkit::XmlNode &node, const char *name)
{
    return node.isElement() && node.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool isSkipped(const toolkit::XmlNode &node)
{
    const toolkit::XmlNodeType type = node.type();
    if (type == toolkit::XmlNodeType::Comment)
        return true;
    return type == toolkit::XmlNodeType::Text && node.value().trimmed().isEmpty();
}

QString elementText(const toolkit::XmlNode &element)
{
    const toolkit::XmlNode first = element.firstChild();
    if (first.isNull())
        throw toolkit::RuntimeException(
            QStringLiteral("The highlight definition's element \"%1\" has no text.").arg(element.name()));
    return first.value();
}

QRgb colorFromText(const QString &text)
{
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('#')))
        digits = digits.mid(1);
    quint64 value = 0;
    for (const QChar c : digits) {
        const int d = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (d < 0)
            break;
        value = (value << 4) | quint64(d);
        // Keeps the last eight digits of a longer run, so "1AABBCCDD" gives AABBCCDD and the shift
        // cannot overflow.
        value &= 0xFFFFFFFFull;
    }
    return QRgb(value);
}

QString ColorToText(QRgb color)
{
    // The zeros pad short values and the cut drops the alpha byte: 0xFF gives "0000FF" and
    // 0xFFFF8000 gives "FF8000".
    return (QStringLiteral("0000000") + QString::number(color, 16).toUpper()).right(6);
}

// Without a parent, or directly under the document, only the closing part has an effect.
void IndentNode(toolkit::XmlNode node, int level, bool closing)
{
    toolkit::XmlDocument doc = node.ownerDocument();
    const QString indentation = QStringLiteral("\n") + QString(level, QLatin1Char('\t'));
    toolkit::XmlNode parent = node.parent();
    // A document holds no text outside its root element.
    if (!parent.isNull() && parent.type() != toolkit::XmlNodeType::Document)
        parent.insertBefore(doc.createTextNode(indentation), node);
    if (closing)
        node.appendChild(doc.createTextNode(indentation));
}

toolkit::XmlNode appendTextElement(toolkit::XmlNode &parent, const QString &name, const QString &text)
{
    toolkit::XmlDocument doc = parent.ownerDocument();
    toolkit::XmlNode element = parent.appendChild(doc.createElement(name));
    element.appendChild(doc.createTextNode(text));
    return element;
}

} // namespace HighlightXml
