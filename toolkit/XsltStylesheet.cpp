/*
 * Compiles an XSLT stylesheet through libxslt, runs it over documents and hands back the result as
 * a tree or as decoded text. Both public routes go through apply(), which returns a raw tree that
 * its caller must free or pass on. The compiled stylesheet is the only state kept between runs;
 * one set of security preferences serves the whole process and is in place before the first
 * compile. Library messages are gathered by a scoped object around each compile and run, and
 * become the text of the exception.
 */
#include "XsltStylesheet.h"

#include "XmlDocumentData.h"

#include <QStringDecoder>

#include <libxml/xmlerror.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace toolkit {

using detail::XmlDocumentData;

namespace {

// Forbids every file and network access of stylesheets, for the whole process: libxslt also
// consults the default policy while it compiles xsl:import and xsl:include.
xsltSecurityPrefsPtr securityPrefs()
{
    static xsltSecurityPrefsPtr prefs = nullptr;
    static std::once_flag once;
    // Concurrent first callers wait here until the set is complete. It is never freed, since
    // libxslt keeps the pointer as its default.
    std::call_once(once, [] {
        detail::ensureXmlLibraries();
        prefs = xsltNewSecurityPrefs();
        for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE,
                                          XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                                          XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(prefs, option, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(prefs);
    });
    return prefs;
}

// Collects what libxslt and libxml2 report during a compile or a transform, instead of
// letting them print to stderr; restores the previous handlers when it goes.
class ErrorCapture {
public:
    // The old handlers are read in the initialisers, before the body replaces them. The handlers
    // are global, so nested captures must end in reverse order of their start.
    ErrorCapture()
        : m_xsltHandler(xsltGenericError), m_xsltContext(xsltGenericErrorContext),
          m_xmlHandler(xmlGenericError), m_xmlContext(xmlGenericErrorContext),
          m_structuredHandler(xmlStructuredError), m_structuredContext(xmlStructuredErrorContext)
    {
        xsltSetGenericErrorFunc(this, &ErrorCapture::generic);
        xmlSetGenericErrorFunc(this, &ErrorCapture::generic);
        xmlSetStructuredErrorFunc(this, &ErrorCapture::structured);
    }
    ~ErrorCapture()
    {
        xsltSetGenericErrorFunc(m_xsltContext, m_xsltHandler);
        xmlSetGenericErrorFunc(m_xmlContext, m_xmlHandler);
        xmlSetStructuredErrorFunc(m_structuredContext, m_structuredHandler);
    }
    // A copy would put the old handlers back a second time, and the libraries hold this object's
    // address as their context.
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

    QString text(const QString &fallback) const
    {
        // Messages arrive in pieces with line ends; simplified() joins them into one line.
        const QString collected = QString::fromUtf8(m_text).simplified();
        return collected.isEmpty() ? fallback : collected;
    }

    static void generic(void *context, const char *format, ...)
    {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        const int length = vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        // vsnprintf answers the full length even when it cuts the text to 1023 characters, so a
        // positive value means a terminated buffer, not a complete message.
        if (length > 0)
            static_cast<ErrorCapture *>(context)->append(buffer);
    }
    static void structured(void *context, xmlErrorPtr error)
    {
        if (error && error->message)
            static_cast<ErrorCapture *>(context)->append(error->message);
    }

private:
    void append(const char *text)
    {
        // The size is tested before the append, so the last message is kept whole: at 3999 bytes a
        // further 1023 still go in, giving 5022.
        if (m_text.size() < 4000) // a runaway loop of messages stays readable
            m_text.append(text);
    }

    QByteArray m_text;
    xmlGenericErrorFunc m_xsltHandler;
    void *m_xsltContext;
    xmlGenericErrorFunc m_xmlHandler;
    void *m_xmlContext;
    xmlStructuredErrorFunc m_structuredHandler;
    void *m_structuredContext;
};

bool stripsSpace(xsltStylesheetPtr style)
{
    // Imported stylesheets carry their own strip rules, so the whole import tree is searched.
    for (xsltStylesheetPtr s = style; s; s = xsltNextImport(s)) {
        if (s->stripSpaces)
            return true;
    }
    return false;
}

QString decodeOutput(const QByteArray &bytes, const xmlChar *encoding)
{
    // The comparison ignores case, so "utf-8" skips the decoder. With ISO-8859-1 the byte E9
    // becomes é; a name Qt has no decoder for falls through to UTF-8.
    if (encoding && qstricmp(reinterpret_cast<const char *>(encoding), "UTF-8") != 0) {
        QStringDecoder decoder(reinterpret_cast<const char *>(encoding));
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

} // namespace

XsltStylesheet::XsltStylesheet(const QString &text)
{
    // Called for its effect alone: the default policy must stand before the compile below.
    securityPrefs();
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    const QByteArray utf8 = body.toUtf8();
    // White space is kept: inside xsl:text it is the output, and libxslt strips the rest itself.
    xmlDocPtr doc = XmlDocumentData::parseRaw(detail::XmlBytes(utf8), false, XmlWhitespace::Keep);
    ErrorCapture capture;
    xsltStylesheetPtr style = xsltParseStylesheetDoc(doc);
    if (!style) {
        xmlFreeDoc(doc); // on failure libxslt leaves the document to its caller
        throw XmlException(capture.text(QStringLiteral("The text is not a valid XSLT stylesheet.")));
    }
    // From here the document belongs to the stylesheet, and xsltFreeStylesheet releases both with
    // the last copy of this object.
    m_style.reset(style, xsltFreeStylesheet);
}

xmlDocPtr XsltStylesheet::apply(const XmlDocument &source) const
{
    xsltStylesheetPtr style = m_style.get();
    xmlDocPtr input = source.m_data->doc;
    xmlDocPtr copy = nullptr;
    if (stripsSpace(style)) {
        copy = xmlCopyDoc(input, 1);
        if (!copy)
            throw XmlException(QStringLiteral("Out of memory for the XSLT source."));
        input = copy;
    }
    ErrorCapture capture;
    xsltTransformContextPtr ctxt = xsltNewTransformContext(style, input);
    if (!ctxt) {
        xmlFreeDoc(copy);
        throw XmlException(QStringLiteral("Out of memory for an XSLT transform."));
    }
    xsltSetCtxtSecurityPrefs(securityPrefs(), ctxt);
    xsltSetTransformErrorFunc(ctxt, &capture, &ErrorCapture::generic);
    xmlDocPtr result = xsltApplyStylesheetUser(style, input, nullptr, nullptr, nullptr, ctxt);
    // A tree can exist although the run failed, for instance after a terminating xsl:message, so
    // the state counts too. It must be read before the context is freed.
    const bool failed = !result || ctxt->state == XSLT_STATE_ERROR || ctxt->state == XSLT_STATE_STOPPED;
    // The context refers to its input, so it goes before the copy. Without strip rules copy is
    // null, which xmlFreeDoc accepts.
    xsltFreeTransformContext(ctxt);
    xmlFreeDoc(copy);
    if (failed) {
        xmlFreeDoc(result);
        throw XmlException(capture.text(QStringLiteral("The XSLT transform failed.")));
    }
    return result;
}

XmlDocument XsltStylesheet::transform(const XmlDocument &source) const
{
    return XmlDocument(XmlDocumentData::adopt(apply(source)));
}

QString XsltStylesheet::transformToString(const XmlDocument &source) const
{
    xmlDocPtr result = apply(source);
    xmlChar *text = nullptr;
    int length = 0;
    const int rc = xsltSaveResultToString(&text, &length, result, m_style.get());
    xmlFreeDoc(result);
    if (rc != 0) {
        xmlFree(text);
        throw XmlException(QStringLiteral("The XSLT result could not be written."));
    }
    // An empty result can leave text null with rc 0; that yields an empty string, not an error.
    const QByteArray bytes(reinterpret_cast<const char *>(text), text ? length : 0);
    xmlFree(text);
    const xmlChar *encoding = nullptr;
    // Takes the first encoding found from the stylesheet through its imports, the one the bytes
    // were written in; it stays null if none is declared. The macro is a complete block, hence no
    // semicolon.
    XSLT_GET_IMPORT_PTR(encoding, m_style.get(), encoding)
    return decodeOutput(bytes, encoding);
}

} // namespace toolkit
