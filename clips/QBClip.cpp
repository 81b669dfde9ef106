#include "clips/QBClip.h"

#include "clips/ClipTools.h"
#include "clips/QBAnalyzer.h"
#include "clips/QBClipOpening.h"
#include "clips/QBXMLDictionary.h"
#include "clips/XMFDAnalyzer.h"
#include "clips/XMFNAnalyzer.h"
#include "clips/XMSCAnalyzer.h"
#include "clips/XMSSAnalyzer.h"
#include "clips/XMTBAnalyzer.h"
#include "clips/XMTHAnalyzer.h"
#include "clips/XMVLAnalyzer.h"
#include "strings/LocStrings.h"
#include "toolkit/Memory.h"
#include "toolkit/Thread.h"
#include "toolkit/XmlIndentedText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QImageReader>
#include <QStringEncoder>
#include <QUtf8StringView>
#include <QAnyStringView>
#include <algorithm>
#include <cmath>

using toolkit::XmlDocument;
using toolkit::XmlException;
using toolkit::XmlNode;
using Type = QBClip::clipTypes;

namespace {

const QString kReturn13 = QStringLiteral("&#13;");
const QString kReturn13Placeholder = QStringLiteral("%%PERCENTAGE13%%");
const QString kUtf8Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
const QString kUtf16Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>");
constexpr qint64 kSecondsPerDay = 86400;
const QDate kTimeStampEpoch(1904, 1, 1); // time stamps count the seconds since its midnight

bool sameCode(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Replaces the first occurrence of `what` (without regard to case) by `by`.
QString replaceFirst(QString text, const QString &what, const QString &by)
{
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, what.size(), by);
    return text;
}

// The number at the start of a version part: its leading digits, 0 without any.
qint64 leadingDigits(const QString &part)
{
    qint64 value = 0;
    for (const QChar c : part) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c.unicode() - u'0');
        if (value > 1'000'000'000)
            break; // far beyond any version; keeps the sum well-defined
    }
    return value;
}

} // namespace

std::unique_ptr<QBAnalyzer> QBClip::newAnalyzer(clipTypes type) const
{
    switch (type) {
    case Type::XMSS:
        return std::make_unique<XMSSAnalyzer>();
    case Type::XMSC:
        return std::make_unique<XMSCAnalyzer>();
    case Type::XMTB:
        return std::make_unique<XMTBAnalyzer>();
    case Type::XMTH:
        return std::make_unique<XMTHAnalyzer>();
    case Type::XMFD:
        return std::make_unique<XMFDAnalyzer>();
    case Type::XMFN:
        return std::make_unique<XMFNAnalyzer>();
    case Type::XMVL:
        return std::make_unique<XMVLAnalyzer>();
    default:
        return nullptr;
    }
}

// -----------------------------------------------------------------------------------------------
// Construction

QBClip::QBClip()
{
    version = getCurrentAppVersion();
    clipVersion = QStringLiteral("1");
    clipTimeStamp = QDateTime::currentDateTime();
}

QBClip::~QBClip()
{
    // Destroying a thread kills it and unwinds its fiber (at once on the main stack, at the
    // scheduler's next turn from inside a fiber), so no analyzer outlives the clip it reads.
    m_objectAnalyzer.reset();
    m_retired.clear();
}

// -----------------------------------------------------------------------------------------------
// Types and names

QBClip::clipTypes QBClip::clipType() const
{
    if (mclipType == Type::unknown)
        mclipType = ClipTools::ClipType(m_clipBoard);
    return mclipType;
}

int QBClip::FmVersion() const
{
    return ClipTools::ClipFmVersion(m_clipBoard);
}

// GetClipClass and GetClipClassName: QBClipClasses.cpp.

QString QBClip::getClipName() const
{
    return {};
}

void QBClip::setClipName(const QString &)
{
}

QString QBClip::getRef() const
{
    return {};
}

// -----------------------------------------------------------------------------------------------
// Text forms

QString QBClip::clipBoardAsString() const
{
    if (hasIndentedText())
        return m_indented;
    m_indented = QString(); // the old text is freed before the new one is made
    keepIndented(toolkit::XmlIndentedText::of(m_clipBoard), m_documentChanges);
    return m_indented;
}

void QBClip::keepIndented(QString text, quint64 at) const
{
    if (sameCode(clipFlavor(), "XMVL"))
        text = restoreReturn13(text);
    m_indented = std::move(text);
    m_indentedAt = at;
}

QBClip::IndentedTextMaker::IndentedTextMaker(const QBClip &clip)
    : m_clip(clip)
{
}

QBClip::IndentedTextMaker::~IndentedTextMaker() = default;

bool QBClip::IndentedTextMaker::makeFor(int ms)
{
    if (m_clip.hasIndentedText()) {
        m_writer.reset();
        return true;
    }
    if (!m_writer || m_at != m_clip.m_documentChanges) {
        m_writer.reset();
        m_clip.m_indented = QString();
        m_at = m_clip.m_documentChanges;
        m_writer = std::make_unique<toolkit::XmlIndentedText>(m_clip.m_clipBoard);
    }
    if (!m_writer->writeFor(ms))
        return false;
    m_clip.keepIndented(m_writer->take(), m_at);
    m_writer.reset();
    return true;
}

QString QBClip::clipBoardAsClipBoardString() const
{
    QString text = ClipTools::XmlText(m_clipBoard);
    if (sameCode(clipFlavor(), "XMVL"))
        text = restoreReturn13(text);
    return text;
}

QByteArray QBClip::clipBoardAsClipBoardUtf8() const
{
    if (sameCode(clipFlavor(), "XMVL"))
        return clipBoardAsClipBoardString().toUtf8();
    QByteArray bytes = ClipTools::XmlUtf8(m_clipBoard);
    // libxml2 writes what its tree holds; bytes that are not UTF-8 after all go through the
    // decoder, as the text form takes them.
    if (!QUtf8StringView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes).toUtf8();
    return bytes;
}

QByteArray QBClip::clipBoardForSetClipboard() const
{
    const QString flavor = clipFlavor();
    QString text = ClipTools::XmlText(m_clipBoard);
    if (sameCode(flavor, "XMVL"))
        return restoreReturn13(text).toUtf8();
    if (sameCode(flavor, "XMME") || sameCode(flavor, "XMMS")) {
        text = replaceFirst(text, kUtf8Declaration, kUtf16Declaration);
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        return encoder.encode(text);
    }
    return text.toUtf8();
}

QString QBClip::preserveReturn13(const QString &text) const
{
    QString result = text;
    return result.replace(kReturn13, kReturn13Placeholder, Qt::CaseInsensitive);
}

QString QBClip::restoreReturn13(const QString &text) const
{
    QString result = text;
    return result.replace(kReturn13Placeholder, kReturn13, Qt::CaseInsensitive);
}

// -----------------------------------------------------------------------------------------------
// Installing a document

namespace {

// The size of the text in UTF-8, counted only as far as it must be to tell whether it passes
// `bound` (a UTF-16 unit is one to three bytes, a surrogate pair four).
qsizetype utf8SizeUpTo(QStringView text, qsizetype bound)
{
    if (text.size() * 3 <= bound)
        return text.size();
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : u < 0x800 || QChar::isSurrogate(u) ? 2 : 3;
        if (bytes > bound)
            break;
    }
    return bytes;
}

} // namespace

QString QBClip::TextRefusal::text() const
{
    switch (kind) {
    case Kind::none:
        return {};
    case Kind::empty:
        return QStringLiteral("It holds no XML at all.");
    case Kind::notXml:
        return QStringLiteral("Its text is not XML: it does not begin with \"<\".");
    case Kind::utf16:
        return QStringLiteral("Its text is UTF-16. Clips are read as UTF-8, the encoding FileMaker writes them in.");
    case Kind::tooLarge:
        return QStringLiteral("Its XML is larger than the %1 MB a clip may hold.").arg(kLargestXmlBytes / (1024 * 1024));
    case Kind::notWellFormed:
        return xmlErrorText(line, message);
    }
    return {};
}

QString QBClip::TextRefusal::xmlErrorText(int line, const QString &message)
{
    return line > 0 ? QStringLiteral("The XML cannot be read at line %1: %2").arg(line).arg(message)
                    : QStringLiteral("The XML cannot be read: %1").arg(message);
}

bool QBClip::refuseText(TextRefusal::Kind kind, int line, const QString &message)
{
    m_textRefusal.kind = kind;
    m_textRefusal.line = line;
    m_textRefusal.message = message;
    return false;
}

bool QBClip::setClipboard(const QString &text, bool markChanged)
{
    m_textRefusal = {};
    using Kind = TextRefusal::Kind;
    if (text.isEmpty())
        return refuseText(Kind::empty);
    if (!text.startsWith(u'<'))
        return refuseText(Kind::notXml);
    if (utf8SizeUpTo(text, kLargestXmlBytes) > kLargestXmlBytes)
        return refuseText(Kind::tooLarge);
    XmlDocument document;
    const QString flavour = ClipTools::GuessClipboardFlavour(text, document);
    return installParsed(
        document, flavour, markChanged,
        [this, &text](XmlDocument &doc, bool protectReturns) { doc.load(protectReturns ? preserveReturn13(text) : text); },
        [&text](const QString &indented) { return text == indented; });
}

std::shared_ptr<QBClip> QBClip::shownClipReadFrom(char kind, const QByteArray &bytes, QByteArray &digest)
{
    digest.clear();
    if (bytes.size() < kReadFromDigestBytes || !QBClipOpening::readingToShow())
        return nullptr;
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    for (qsizetype at = 0; at < bytes.size(); at += kReadFromDigestBytes) {
        hash.addData(QByteArrayView(bytes).sliced(at, std::min(kReadFromDigestBytes, bytes.size() - at)));
        toolkit::Thread::yield();
    }
    digest = kind + hash.result();
    return QBClipOpening::shownClipReadFrom(digest);
}

bool QBClip::setClipboardUtf8(const QByteArray &bytes, bool markChanged)
{
    QByteArray digest;
    if (const std::shared_ptr<QBClip> shown = markChanged ? nullptr : shownClipReadFrom('x', bytes, digest)) {
        // The bytes the clip shown was read from, which it holds unchanged: its tree, not a
        // second one parsed from them.
        const bool installed = setClipboard(std::optional<XmlDocument>(shown->clipBoard()), false);
        noteReadFrom(digest);
        return installed;
    }
    const bool installed = parseUtf8(bytes, markChanged);
    if (installed && !digest.isEmpty())
        noteReadFrom(digest);
    return installed;
}

bool QBClip::parseUtf8(const QByteArray &bytes, bool markChanged)
{
    m_textRefusal = {};
    using Kind = TextRefusal::Kind;
    // UTF-16 would be decoded as UTF-8 into text that is no XML: said for what it is.
    if (ClipTools::EncodingOfClipboardBytes(bytes).encoding != QStringConverter::Utf8)
        return refuseText(Kind::utf16);
    const QByteArrayView text = ClipTools::skipByteOrderMark(bytes);
    if (!bytes.isValidUtf8())
        return setClipboard(QString::fromUtf8(text), markChanged);
    if (text.isEmpty())
        return refuseText(Kind::empty);
    if (!text.startsWith('<'))
        return refuseText(Kind::notXml);
    if (text.size() > kLargestXmlBytes)
        return refuseText(Kind::tooLarge);
    XmlDocument document;
    const QString flavour = ClipTools::GuessClipboardFlavourOfUtf8(bytes, document);
    return installParsed(
        document, flavour, markChanged,
        [this, &bytes, text](XmlDocument &doc, bool protectReturns) {
            if (protectReturns)
                doc.load(preserveReturn13(QString::fromUtf8(text)));
            else
                doc.loadUtf8(bytes);
        },
        [text](const QString &indented) { return QAnyStringView::equal(QUtf8StringView(text), indented); });
}

bool QBClip::installParsed(XmlDocument &document, const QString &flavour, bool markChanged,
                           const std::function<void(XmlDocument &, bool)> &reparse,
                           const std::function<bool(const QString &)> &isIndentedText)
{
    const bool keepWhitespace = sameCode(flavour, "XMLO") || sameCode(flavour, "XML2") || sameCode(flavour, "XMVL");
    if (keepWhitespace || document.documentElement().isNull()) {
        // Layout objects and value lists keep their whitespace-only text, and value lists
        // their returns: parse again with those settings. (Any other text that parsed above
        // was parsed exactly as it would be here, so it is not parsed twice.)
        document.setPreserveWhitespace(keepWhitespace);
        try {
            reparse(document, sameCode(flavour, "XMVL"));
        } catch (const XmlException &error) {
            ClipTools::LogRefusedXml(error, QStringLiteral("clip text"));
            return refuseText(TextRefusal::Kind::notWellFormed, error.line(), error.message());
        }
    }
    // The editor giving back the text it was given: the new document indents to it again.
    const bool sameIndented = !m_indented.isNull() && m_indentedAt == m_documentChanges && isIndentedText(m_indented);
    const bool installed = setClipboard(std::optional<XmlDocument>(document), markChanged);
    if (sameIndented)
        m_indentedAt = m_documentChanges;
    return installed;
}

bool QBClip::setClipboard(const std::optional<XmlDocument> &document, bool markChanged)
{
    if (!document)
        return false;
    m_readFrom.clear(); // read from other bytes, if any: the reader notes them
    m_clipBoard = *document;
    m_textRefusal = {};
    ++m_documentChanges;
    const QString flavor = clipFlavor();
    if (sameCode(flavor, "XMLO") || sameCode(flavor, "XML2"))
        m_clipBoard.setPreserveWhitespace(true);
    if (markChanged)
        documentChanged();
    setIsDirtyClipBoard(markChanged);
    setIsDirtyClipBoardSet(true);
    const QString cls = clipClass();
    if (cls.isEmpty())
        return false;
    if (sameCode(cls, "XMTH"))
        getPreviewFromTheme();
    return true;
}

bool QBClip::convertXMCF()
{
    if (clipType() != Type::XMDF)
        return false;
    try {
        const XmlNode old = m_clipBoard.documentElement();
        if (old.isNull() || old.name().compare(QLatin1String("CustomFunction"), Qt::CaseInsensitive) != 0)
            return false;
        const QString functionName = old.attribute(QStringLiteral("name"));
        const QString parameters = old.attribute(QStringLiteral("parameters"));
        // The calculation is the text inside the root element's last element.
        const QString calculation = old.lastChild().lastChild().value();
        int arity = 0;
        if (!parameters.isEmpty())
            arity = parameters.contains(u';') ? int(parameters.split(u';').size()) : 1;

        XmlDocument converted;
        XmlNode root = converted.appendChild(converted.createElement(QStringLiteral("fmxmlsnippet")));
        root.setAttribute(QStringLiteral("type"), QStringLiteral("FMObjectList"));
        XmlNode function = root.appendChild(converted.createElement(QStringLiteral("CustomFunction")));
        function.setAttribute(QStringLiteral("id"), QStringLiteral("1"));
        function.setAttribute(QStringLiteral("functionArity"), QString::number(arity));
        function.setAttribute(QStringLiteral("parameters"), parameters);
        function.setAttribute(QStringLiteral("name"), functionName);
        XmlNode calc = function.appendChild(converted.createElement(QStringLiteral("Calculation")));
        calc.appendChild(converted.createTextNode(calculation));
        return setClipboard(std::optional<XmlDocument>(converted), true);
    } catch (const toolkit::RuntimeException &) {
        return false;
    }
}

// -----------------------------------------------------------------------------------------------
// Change flags

void QBClip::setIsDirty(bool value)
{
    theIsDirty = value;
    if (value) {
        ++m_changeMarks;
        m_readFrom.clear(); // changed: no longer the bytes it was read from
    }
    if (!value)
        setIsDirtyClipBoard(false);
    if (isDirtyHandler)
        isDirtyHandler(value);
}

void QBClip::setIsDirtyClipBoard(bool value)
{
    theIsDirtyClipBoard = value;
    if (value)
        setIsDirty(true);
}

void QBClip::setDirty()
{
    ++m_documentChanges; // changed in place: the indented text is made again when asked
    documentChanged();
    setIsDirty(true);
    setIsDirtyClipBoardSet(false);
}

// -----------------------------------------------------------------------------------------------
// Storage of the subclasses

bool QBClip::loadClip()
{
    return false;
}

bool QBClip::saveClip(bool)
{
    return false;
}

bool QBClip::saveMetaDataClip()
{
    return false;
}

void QBClip::loadPrefs(const QString &settings)
{
    if (settings.isEmpty())
        return;
    try {
        const XmlDocument document(settings);
        auto dictionary = std::make_shared<toolkit::Dictionary>();
        listboxSettings = dictionary;
        QBXMLDictionary::LoadXML(dictionary, document);
    } catch (const toolkit::RuntimeException &) {
        // Unreadable settings: the clip keeps the ones it had.
    }
}

// -----------------------------------------------------------------------------------------------
// Analysis

void QBClip::stopAnalyzer()
{
    // Park the running analyzer where it cannot be destroyed mid-run from its own fiber.
    if (m_objectAnalyzer && m_objectAnalyzer->isRunning()) {
        m_objectAnalyzer->Kill();
        m_retired.push_back(std::move(m_objectAnalyzer));
    }
    m_objectAnalyzer.reset();
    // On the main stack, destroying a killed thread unwinds it now, so it has stopped before
    // the next analyzer empties clipObjects. Inside a fiber only the ended ones are dropped;
    // the others can no longer change anything (every yield of a killed thread throws).
    const bool onMainStack = toolkit::Thread::current() == nullptr;
    std::erase_if(m_retired, [onMainStack](const std::unique_ptr<QBAnalyzer> &analyzer) {
        return onMainStack || !analyzer->isRunning();
    });
}

void QBClip::updateClipObjects()
{
    analyseDocument(false);
}

void QBClip::finishAnalysis()
{
    if (isFinished && ((!isDirtyClipBoard() && !summaryIsBehind()) || m_analysedAt == m_documentChanges))
        return;
    analyseDocument(true);
}

void QBClip::documentChanged()
{
    if (m_summary == Summary::Current)
        m_summary = Summary::Behind;
}

void QBClip::setStoredSummary(const QString &text)
{
    clipInfo = text;
    m_summary = Summary::Current;
}

void QBClip::takeSummaryOf(const QBClip &source)
{
    clipInfo = source.clipInfo;
    m_summary = source.m_summary;
}

void QBClip::summaryMade()
{
    // An analysis ends on the document it began with; one changed meanwhile is ahead of it.
    m_summary = m_analysedAt == m_documentChanges ? Summary::Current : Summary::Behind;
}

void QBClip::analyseDocument(bool onThisStack)
{
    // Whatever happens below, this clip lives until the call returns (a killed analysis may
    // have held the last counted reference).
    const std::shared_ptr<QBClip> self = clipRef();
    stopAnalyzer();
    m_analysedAt = m_documentChanges;
    std::unique_ptr<QBAnalyzer> analyzer = newAnalyzer(clipType());
    if (!analyzer) {
        // A type without objects keeps the summary it has: no analysis makes another.
        if (m_summary == Summary::Behind)
            m_summary = Summary::Current;
        isFinished = true;
        return;
    }
    m_objectAnalyzer = std::move(analyzer);
    isFinished = false;
    try {
        m_objectAnalyzer->setClip(this);
        if (onThisStack)
            m_objectAnalyzer->runHere();
        else
            m_objectAnalyzer->Run();
    } catch (const std::exception &) {
        // Nothing is shown; but no viewer may wait for an analysis that never started.
        m_objectAnalyzer.reset();
        isFinished = true;
    }
}

void QBClip::releaseMadeForShowing()
{
    stopAnalyzer();
    // Swapped out first: an object's end may reach back to the clip. A big clip's objects (a 10 MB
    // script has 57,000, and its document goes with the last of them) take tens of milliseconds to
    // free: they go after this turn of the event loop, so the viewer that lets go of this clip
    // shows the next one first.
    auto objects = std::make_shared<QBClipObjectList>();
    objects->swap(clipObjects);
    toolkit::releaseLater(std::move(objects));
    isFinished = true;
    releaseIndentedText();
}

bool QBClip::updateClip(bool)
{
    if (!isDirtyClipBoardSet())
        updateClipObjects();
    return true;
}

void QBClip::postAnalyse()
{
    if (clipObjects.isEmpty())
        return;
    const std::weak_ptr<QBClip> self = weak_from_this();
    for (qsizetype i = 0; i < clipObjects.size(); ++i) {
        if (const QBClipObjectPtr &object = clipObjects.at(i))
            object->clip = self;
        toolkit::Thread::yield();
    }
}

// -----------------------------------------------------------------------------------------------
// Pictures

QString QBClip::getBase64StringFromPicture() const
{
    if (clipPreview.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !clipPreview.save(&buffer, "PNG"))
        return {};
    if (png.isEmpty())
        return {};
    const QByteArray base64 = png.toBase64();
    QString text;
    text.reserve(base64.size() + base64.size() / 76 + 1);
    for (qsizetype at = 0; at < base64.size(); at += 76) {
        if (at > 0)
            text += u'\n';
        text += QString::fromLatin1(base64.mid(at, 76));
    }
    return text;
}

QImage QBClip::MakePictureFromBase64String(const QString &base64) const
{
    // Line ends and other characters outside the Base64 alphabet are skipped.
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    if (bytes.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kMaxPictureMB);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide))
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

void QBClip::getPreviewFromTheme()
{
    if (m_clipBoard.documentElement().isNull() || clipType() != Type::XMTH)
        return;
    try {
        const toolkit::XmlNodeList nodes = m_clipBoard.xpath(QStringLiteral("//previewImage[@imageType='.png']"));
        if (nodes.isEmpty())
            return;
        const XmlNode content = nodes.first().firstChild();
        if (content.isNull())
            return;
        clipPreview = MakePictureFromBase64String(content.value());
    } catch (const XmlException &) {
    }
}

// -----------------------------------------------------------------------------------------------
// Version and time stamps

QString QBClip::applicationShortVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("6.0.1") : version;
}

qint64 QBClip::versionNumber(const QString &shortVersion)
{
    const QStringList parts = shortVersion.split(u'.');
    // Missing parts count 0: "6" and "6.1" give 60,000,000 and 61,000,000.
    const auto part = [&parts](int i) { return i < parts.size() ? leadingDigits(parts.at(i)) : 0; };
    qint64 number = part(0) * 10'000'000 + part(1) * 1'000'000 + part(2) * 10'000;
    if (parts.size() > 3)
        number += part(3);
    return number;
}

qint64 QBClip::getCurrentAppVersion() const
{
    return versionNumber(applicationShortVersion());
}

qint64 QBClip::getTimeStamp(const QDateTime &date) const
{
    if (!date.isValid())
        return 0;
    const qint64 days = kTimeStampEpoch.daysTo(date.date());
    return days * kSecondsPerDay + date.time().msecsSinceStartOfDay() / 1000;
}

QDateTime QBClip::getTimeStampAsDate(qint64 seconds) const
{
    qint64 days = seconds / kSecondsPerDay;
    qint64 rest = seconds % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    return QDateTime(kTimeStampEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest) * 1000));
}

qint64 QBClip::getCurrentTimeStamp() const
{
    return getTimeStamp(QDateTime::currentDateTime());
}
