// ClipTools: the stateless functions that work on a clip's XML itself: which FileMaker object
// kind a document holds (clip type, class code, FileMaker format version), recognising clip
// text taken from the pasteboard, and re-indenting clip XML for display.
//
// Promises
// - Names of the root element and of its first child are compared without regard to letter
//   case; the "Styles" test (XPath "//Styles") matches the element name exactly.
// - ClipType, ClipClass and ClipFmVersion never change the document, report nothing and
//   answer 0 or the empty text for whatever their decision table does not cover.
// - GuessClipboardFlavour never fails: every failure is "TEXT".
// - AutoIndent gives the input back unchanged when it is not well-formed XML.
// - The root is the document's root element; whitespace-only text ahead of the root's first
//   element is not its first child, whatever the document's whitespace setting.
//
// Decision table (first matching row wins; "-" is a root without any child node):
//   root              first child                 type  ClipClass  FM version  Guess
//   Layout            any                          7    XMLO       10          XMLO
//   CustomFunction    any                         12    XMCF       10          ""
//   dummy             BaseTable/Field/Script|Group/Step -> 3/5/2/1, class of the type, 10
//   dummy             other / -                    0    ""         10          "" / TEXT
//   fmxmlsnippet      Layout (+ //Styles)          8    XML2       12          XML2
//   fmxmlsnippet      Layout                       7    XMLO       11          XMLO
//   fmxmlsnippet      BaseTable/Field/Script|Group/Step/CustomFunction -> 3/5/2/1/6, 11
//   fmxmlsnippet      Theme                        4    XMTH       13          ""
//   fmxmlsnippet      ValueList                    9    XMVL       16          XMVL
//   fmxmlsnippet      other / -                    0    ""         11          "" / TEXT
//   FMObjectTransfer  CustomMenuSetCatalog        11    XMMS        0          XMMS
//   FMObjectTransfer  CustomMenuCatalog           10    XMME        0          XMME
//   FMObjectTransfer  other / -                    0    ""          0          "" / TEXT
//   BaseTable, Field, Script|Group, Step, Theme, ValueList as the root itself: the type of
//   that object, format version 0, Guess ""; any other root: 0, "", 0, "".
#pragma once

#include "clips/QBClip.h"
#include "clips/QBClipObject.h"
#include "toolkit/Xml.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringView>
#include <functional>
#include <optional>

namespace ClipTools {

// The clip type of a document; 0 (unknown) for no document or one without a root element.
[[nodiscard]] QBClip::clipTypes ClipType(const std::optional<toolkit::XmlDocument> &document);

// The class code of a document by the same table ("XMCF" for a bare CustomFunction root);
// empty when not recognised.
[[nodiscard]] QString ClipClass(const std::optional<toolkit::XmlDocument> &document);

// The FileMaker format version that the document belongs to: 0, 10, 11, 12, 13 or 16.
[[nodiscard]] int ClipFmVersion(const std::optional<toolkit::XmlDocument> &document);

// The class code of clip text: "" for empty text, "TEXT" for text that does not begin with
// "<" or is not well-formed XML (or whose wrapper root has no child), otherwise the code of
// the Guess column ("" for kinds it does not name, themes among them). Text that begins with
// "<" is loaded into `document` (with the document's own whitespace setting), so the caller
// gets the parsed document back; empty text and text without "<" leave it untouched.
[[nodiscard]] QString GuessClipboardFlavour(const QString &text, toolkit::XmlDocument &document);
// The same for text that arrives as valid UTF-8 bytes (XmlDocument::loadUtf8), without decoding
// it: the answer and the document are those of the bytes decoded, a byte-order mark dropped.
[[nodiscard]] QString GuessClipboardFlavourOfUtf8(const QByteArray &utf8, toolkit::XmlDocument &document);
// UTF-8 text without its byte-order mark, if it has one.
[[nodiscard]] QByteArrayView skipByteOrderMark(QByteArrayView utf8);

// The encoding of clip bytes, and the length of the byte-order mark that names it (0: none). A
// byte-order mark decides (UTF-8, UTF-16LE, UTF-16BE); bytes without one are UTF-16LE when they
// look like it (a zero second byte after a non-zero first one, an even length: FileMaker's
// "utxt"), else UTF-8.
struct BytesEncoding {
    QStringConverter::Encoding encoding;
    qsizetype markBytes;
};
[[nodiscard]] BytesEncoding EncodingOfClipboardBytes(QByteArrayView bytes);

// Clip text from pasteboard or file bytes, decoded as EncodingOfClipboardBytes says, the
// byte-order mark dropped. Text that came as UTF-16 has its first declaration <?xml
// version="1.0" encoding="utf-16"?> (any letter case) replaced by the utf-8 one, since it is
// UTF-8 from then on; other declaration texts stay as they are.
[[nodiscard]] QString TextFromClipboardBytes(const QByteArray &bytes);

// Clip XML re-indented by an identity XSLT transform with indenting on. A single blank
// between two tags ("> <") is kept; other whitespace between tags becomes the processor's
// indentation. Text that does not begin with "<" or is not well-formed XML is returned as it
// is.
[[nodiscard]] QString AutoIndent(const QString &text);

// The one serialised form of a clip's document, used wherever a clip's XML leaves the clip as
// text (stores, files, drags, the pasteboard): the UTF-8 declaration, attributes in document
// order, no added indentation, and empty elements written <a></a> as FileMaker writes them.
[[nodiscard]] QString XmlText(const toolkit::XmlDocument &document);
// The same form as UTF-8 bytes, as written, without a decoded copy (XmlText(d).toUtf8()).
[[nodiscard]] QByteArray XmlUtf8(const toolkit::XmlDocument &document);

// Where the elements of XML text lie. visit gets each element's number in document order (the
// root 0, an element before its children, as ElementNumbers counts) with the offset of its
// start tag's "<" and the offset just after the ">" that ends it (its end tag, or the start tag
// itself for an empty element), in the order the elements end. Comments, processing
// instructions, CDATA sections and declarations are passed over, and so are "<" and ">" inside
// quoted attribute values. Text that breaks off ends every element still open at its end.
using ElementVisitor = std::function<void(qsizetype number, qsizetype start, qsizetype end)>;
void VisitElements(QStringView text, const ElementVisitor &visit);
// The same while visit answers true: the walk ends at the first false.
using ElementVisitorUntil = std::function<bool(qsizetype number, qsizetype start, qsizetype end)>;
void VisitElementsUntil(QStringView text, const ElementVisitorUntil &visit);
// The number in document order (as VisitElements counts in the document's text) of each
// object's element within its document; -1 for an object without one. The objects are met in
// the order given, which is the document's order for the objects of an analysed clip; one met
// out of that order gets -1. With lastNumber, the walk ends after the element of that number:
// the objects whose elements come later get -1 too (a place near the top of a 10 MB clip is
// found without walking its whole tree).
[[nodiscard]] QList<qsizetype> ElementNumbers(const QBClipObjectList &objects, qsizetype lastNumber = -1);

// Writes one log line when the XML was refused for its entities (the parse stops at the first
// declaration or unknown reference); where names the road ("clipboard", a file's path).
// Other XML errors are left to the caller, which tells the user where it matters.
void LogRefusedXml(const toolkit::XmlException &error, const QString &where);

} // namespace ClipTools
