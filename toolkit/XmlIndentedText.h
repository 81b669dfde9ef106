// XmlIndentedText: a document written as indented text, a piece at a time.
//
// The text is exactly what an identity transform with <xsl:output method="xml" indent="yes"/>
// gives for the document after its whitespace-only text is dropped (XmlWhitespace::Drop),
// written straight from the tree: no serialised copy, no second parse, no result tree.
// - The declaration <?xml version="1.0"?> and a line end begin it; a line end ends it.
// - An element without content is <a/>; one that holds text (or CDATA) writes its content as
//   it stands; any other is written one child a line, two spaces a level (at most 60).
// - Text escapes & < > and CR; attribute values also " tab LF, and characters beyond ASCII
//   are character references there (&#xE9;), as the transform's writer does.
// - CDATA is written as text (the transform's tree knows no CDATA); a document type is left out.
// - A run of text that is only white space is dropped, except a single space between two pieces
//   of markup (the one blank FileMaker writes between two tags means something; it is kept as
//   text).
//
// Use: make it on a document, call writeFor() until it answers true, then take(). The tree must
// not change in between (callers that yield between the calls check that it did not, and start
// again when it did). The document is held, so it lives as long as the writer.
// Main thread only, like the document.
#pragma once

#include "toolkit/Xml.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct _xmlNode;

namespace toolkit {

class XmlIndentedText {
public:
    explicit XmlIndentedText(const XmlDocument &document);

    // Writes on for about `ms` milliseconds (0 or less: to the end). True when the text is whole.
    bool writeFor(int ms);
    [[nodiscard]] bool isDone() const { return m_done; }
    // The whole text; the writer is empty afterwards.
    [[nodiscard]] QString take();

    // The whole text at once.
    [[nodiscard]] static QString of(const XmlDocument &document);

private:
    struct Open {
        _xmlNode *element;
        bool formatChildren; // its children go one a line
    };

    void writeNode(_xmlNode *node);      // begins a node; elements with content are pushed
    void closeElement();                 // ends the innermost open element
    void writeStartTag(_xmlNode *element);
    void indent(std::size_t level);
    void flushIfFull();

    XmlDocument m_document;
    std::vector<Open> m_open;            // the elements being written, outermost first
    _xmlNode *m_next = nullptr;          // the next node to begin, or null: close the innermost
    bool m_started = false;
    bool m_done = false;
    QByteArray m_bytes;                  // UTF-8 not yet appended to m_text
    QString m_text;
};

} // namespace toolkit
