// XsltStylesheet: an XSLT 1.0 stylesheet (libxslt), compiled once from its text and applied
// to any number of documents.
//
// Promises
// - A stylesheet that does not parse or compile raises XmlException from the constructor; a
//   transform that fails (a runtime error, xsl:message terminate="yes") raises XmlException
//   with libxslt's messages.
// - Stylesheets never read or write files or the network: document(), xsl:import and
//   xsl:include of other files, and extension elements that write documents are refused.
//   (Quillbox's stylesheets are its own texts; this keeps a stray one harmless too.)
// - The source document is not changed. A stylesheet with xsl:strip-space works on a copy,
//   since libxslt would strip the source's own nodes.
// - transformToString serialises as the stylesheet's xsl:output says (method xml, text or
//   html; indent; declaration), the way an XSLT processor writes its result file.
// - Copies share the compiled stylesheet; it is used by one thread at a time.
#pragma once

#include "toolkit/Xml.h"

#include <QString>
#include <memory>

struct _xsltStylesheet;
struct _xmlDoc;

namespace toolkit {

class XsltStylesheet {
public:
    explicit XsltStylesheet(const QString &text);

    // The result tree as a document of its own.
    XmlDocument transform(const XmlDocument &source) const;
    // The result as text, per xsl:output.
    QString transformToString(const XmlDocument &source) const;

private:
    ::_xmlDoc *apply(const XmlDocument &source) const; // the result; the caller frees it

    std::shared_ptr<_xsltStylesheet> m_style; // owns the stylesheet and its parsed document
};

} // namespace toolkit
