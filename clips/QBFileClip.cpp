#include "clips/QBFileClip.h"

#include "clips/ClipTools.h"
#include "clips/FileManagerBase.h"
#include "clips/QBClipExtends.h"
#include "clips/QBUnreadableClip.h"
#include "clips/QBXMLDictionary.h"
#include "strings/LocStrings.h"
#include "toolkit/BinaryStream.h"
#include "toolkit/FileSystemSteps.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/Text.h"
#include "ui/UIMsgBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

using toolkit::FolderItem;
using toolkit::XmlDocument;
using toolkit::XmlException;
using toolkit::XmlNode;
using Type = QBClip::clipTypes;

namespace {

// The file is not a clip file this reader takes (every rejection but XML that does not parse),
// and why, in words for the user.
struct Rejection {
    QString why;
};

// The candidates of the FileMaker XML inside Clipboard, in the order they are tried.
constexpr const char *kClipboardRoots[] = {"fmxmlsnippet", "FMObjectTransfer", "dummy", "Layout"};

// A number truncated toward zero and kept inside the 64-bit range.
qint64 truncated(double value)
{
    constexpr double limit = 9.2e18;
    return qint64(std::clamp(std::trunc(value), -limit, limit));
}

// The first child element of `parent` named exactly `name`.
XmlNode childElement(const XmlNode &parent, const QString &name)
{
    for (XmlNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && child.name() == name)
            return child;
    }
    return {};
}

// All the text and CDATA children of an element, joined in order.
QString textOf(const XmlNode &element)
{
    QString text;
    for (XmlNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText())
            text += child.value();
    }
    return text;
}

// The value of the metadata element `name` under the clip file's root element.
QString valueOf(const XmlNode &root, const QString &name)
{
    const XmlNode element = childElement(root, name);
    return element.isNull() ? QString() : textOf(element);
}

// The list settings stored under the root: the ListBoxSettings element itself as XML text (the
// form the writer writes), or, in files that held them as text, that text.
QString listSettingsText(const XmlNode &root)
{
    const XmlNode settings = childElement(root, QStringLiteral("ListBoxSettings"));
    if (settings.isNull())
        return {};
    for (XmlNode child = settings.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            return settings.toString();
    }
    return textOf(settings);
}

// The markup of the earliest files was escaped once more than XML asks; "&amp;" comes last so
// that text standing for a literal "&lt;" stays "&lt;".
QString unescapeOldMarkup(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// Writes the bytes to a temporary file beside `file` that replaces it only when complete.
bool writeWhole(const FolderItem &file, const QByteArray &bytes)
{
    return toolkit::FileSystemSteps::replaceContents(file.nativePath(), bytes) == 0;
}

} // namespace

// -----------------------------------------------------------------------------------------------
// Construction

QBFileClip::QBFileClip() = default;

QBFileClip::QBFileClip(const FolderItem &file)
    : QBFileClip(file, false)
{
}

QBFileClip::QBFileClip(const FolderItem &file, bool convert)
{
    theFile = file;
    convertMode = convert;
    if (!readFile() && !convert)
        throw toolkit::NilObjectException(QStringLiteral("QBFileClip: the clip file could not be read: ")
                                          + file.displayPath());
}

// -----------------------------------------------------------------------------------------------
// Names

QString QBFileClip::getClipName() const
{
    if (theFile.isNull())
        return {};
    return FileManagerBase::getFileNameWithoutExtension(theFile.name());
}

QString QBFileClip::getRef() const
{
    return theFile.nativePath();
}

bool QBFileClip::renameClip(const QString &newName)
{
    if (newName.isEmpty())
        return false;
    QString name = newName;
    const QString extension = FileManagerBase::getFileExtension(theFile);
    if (!extension.isEmpty())
        name += u'.' + extension;
    const FolderItem renamed = FileManagerBase::renameFolder(theFile, name, true);
    if (renamed.isNull())
        return false;
    theFile = renamed;
    return true;
}

void QBFileClip::setClipName(const QString &value)
{
    (void)renameClip(value);
}

// -----------------------------------------------------------------------------------------------
// Reading

QString QBFileClip::getFileValue(const QString &elementName, const XmlDocument &document)
{
    if (elementName.isEmpty())
        return {};
    const XmlNode root = document.documentElement();
    return root.isNull() ? QString() : valueOf(root, elementName);
}

bool QBFileClip::readFile()
{
    if (theFile.isNull())
        return false;
    lastErrorDetail.clear();
    if (!theFile.exists()) {
        lastError = kErrorMissingFile;
        lastErrorMessage = locQBClipStrings::kClipDoesNotExist;
    } else {
        try {
            readDocument();
            return true;
        } catch (const XmlException &error) {
            // The file does not parse: where and why, as for any clip text.
            lastErrorDetail = TextRefusal::xmlErrorText(error.line(), error.message());
        } catch (const toolkit::IOException &error) {
            // Not a regular file, too large, or not readable.
            lastErrorDetail = error.message();
        } catch (const Rejection &rejection) {
            lastErrorDetail = rejection.why;
        } catch (const std::exception &) {
            // Any other failure while reading (an XML operation, memory) is a file we cannot read.
        }
        lastError = kErrorNotReadable;
        lastErrorMessage = locQBClipStrings::kClipCorruption;
    }
    if (!convertMode)
        QBUnreadableClip::tell(lastErrorMessage, lastErrorDetail, theFile.displayPath());
    return false;
}

QString QBFileClip::lastErrorText() const
{
    return lastErrorDetail.isEmpty() ? lastErrorMessage : lastErrorMessage + u' ' + lastErrorDetail;
}

void QBFileClip::readDocument()
{
    // Only a regular file of a sane size: a named pipe would wait for a writer, a device such as
    // /dev/zero would be read until memory runs out.
    const QByteArray bytes = toolkit::BinaryStream::readRegularFile(theFile, kLargestFileBytes);
    // The bytes the clip shown was read from, which it holds unchanged: its tree, not a second.
    QByteArray digest;
    if (const auto same = std::dynamic_pointer_cast<QBFileClip>(shownClipReadFrom('f', bytes, digest))) {
        takeReadFrom(*same);
        noteReadFrom(digest);
        return;
    }
    readDocumentOf(bytes);
    noteReadFrom(digest);
}

void QBFileClip::takeReadFrom(const QBFileClip &same)
{
    version = same.version;
    (void)setClipboard(std::optional<XmlDocument>(same.clipBoard()), false);
    setIsDirtyClipBoardSet(false);
    clipAuthor = same.clipAuthor;
    clipVersion = same.clipVersion;
    comment = same.comment;
    sourceWindowName = same.sourceWindowName;
    takeSummaryOf(same);
    if (!clipInfo.isEmpty())
        setIsDirtyClipBoard(false);
    listboxSettings = same.listboxSettings ? std::make_shared<toolkit::Dictionary>(*same.listboxSettings) : nullptr;
    clipTimeStamp = same.clipTimeStamp;
    clipPreview = same.clipPreview;
}

void QBFileClip::readDocumentOf(const QByteArray &bytes)
{
    // Layout objects keep the white space between their elements; xml2 files do not.
    const bool keepWhitespace = toolkit::sameText(FileManagerBase::getFileExtension(theFile), QStringLiteral("XMLO"));
    XmlDocument document;
    try {
        document = XmlDocument(bytes, keepWhitespace ? toolkit::XmlWhitespace::Keep : toolkit::XmlWhitespace::Drop);
    } catch (const XmlException &error) {
        ClipTools::LogRefusedXml(error, theFile.displayPath());
        throw;
    }

    const XmlNode first = document.firstChild();
    if (first.isNull() || !first.isElement() || !toolkit::sameText(first.name(), QStringLiteral("FMClipboard")))
        throw Rejection{QStringLiteral("It is XML, but no clip file: it does not begin with the element FMClipboard.")};
    // The root stays in hand (and alive) when the FileMaker XML takes its place below.
    const XmlNode root = first;

    const QString versionText = valueOf(root, QStringLiteral("Version"));
    if (versionText.isEmpty())
        throw Rejection{QStringLiteral("It has no Version, which every clip file has.")};
    version = truncated(toolkit::leadingNumber(versionText));

    if (version >= kFirstElementVersion) {
        XmlNode found;
        for (const char *candidate : kClipboardRoots) {
            const toolkit::XmlNodeList nodes = root.xpath(QStringLiteral("Clipboard/") + QLatin1String(candidate));
            if (!nodes.isEmpty()) {
                found = nodes.first();
                break;
            }
        }
        if (found.isNull())
            throw Rejection{QStringLiteral("Its Clipboard holds no FileMaker XML.")};
        // The FileMaker XML becomes the root of the parsed document itself, which then is the
        // clip's document: a 10 MB clip is parsed once and never copied. The clip takes it as
        // a document read from its store, not as one installed whole: the analysis still runs
        // on the next update, and the preview comes from the file alone (below).
        document.removeChild(root);
        document.appendChild(found);
        const QImage previewBefore = clipPreview;
        (void)setClipboard(std::optional<XmlDocument>(document), false);
        setIsDirtyClipBoardSet(false);
        clipPreview = previewBefore;
    } else {
        QString text = valueOf(root, QStringLiteral("Clipboard"));
        if (text.isEmpty())
            throw Rejection{QStringLiteral("Its Clipboard holds no FileMaker XML.")};
        if (version < kFirstTextVersion)
            text = unescapeOldMarkup(text);
        if (!setClipboard(text, false)) {
            throw Rejection{textRefusal().isNone() ? QStringLiteral("Its FileMaker XML is of no kind of clip Quillbox knows.")
                                                   : textRefusal().text()};
        }
    }

    clipAuthor = valueOf(root, QStringLiteral("ClipAuthor"));
    clipVersion = valueOf(root, QStringLiteral("ClipVersion"));
    comment = valueOf(root, QStringLiteral("Comment"));
    sourceWindowName = valueOf(root, QStringLiteral("SourceWindowName"));
    clipInfo = valueOf(root, QStringLiteral("clipboardAsText"));
    if (!clipInfo.isEmpty()) {
        setStoredSummary(clipInfo);
        setIsDirtyClipBoard(false);
    }

    loadPrefs(listSettingsText(root));

    const qint64 seconds = truncated(toolkit::leadingNumber(valueOf(root, QStringLiteral("ClipTimeStamp"))));
    const QDateTime stamp = seconds == 0 ? QDateTime() : getTimeStampAsDate(seconds);
    clipTimeStamp = stamp.isValid() ? stamp : QDateTime::currentDateTime();

    const Type type = clipType();
    if (type == Type::XMLO || type == Type::XML2 || type == Type::XMTH) {
        const QString picture = valueOf(root, QStringLiteral("Picture"));
        if (!picture.isEmpty())
            clipPreview = MakePictureFromBase64String(picture);
    }
}

// -----------------------------------------------------------------------------------------------
// Writing

QByteArray QBFileClip::fileBytes() const
{
    XmlDocument document;
    XmlNode root = document.appendChild(document.createElement(QStringLiteral("FMClipboard")));
    const auto add = [&](const char *name, const QString &value, bool cdata) {
        XmlNode element = root.appendChild(document.createElement(QLatin1String(name)));
        const QString text = toolkit::xmlSafeText(value);
        element.appendChild(cdata ? document.createCDATASection(text) : document.createTextNode(text));
    };
    add("Version", QString::number(getCurrentAppVersion()), true);
    add("Comment", comment, true);
    add("SourceWindowName", sourceWindowName, true);
    add("Class", clipClass(), false);
    add("ClipVersion", clipVersion, false);
    add("ClipTimeStamp", QString::number(getTimeStamp(clipTimeStamp)), false);
    add("ClipAuthor", clipAuthor, true);
    add("clipboardAsText", clipInfo, true);
    root.appendChild(document.createElement(QStringLiteral("Clipboard")));
    add("Picture", getBase64StringFromPicture(), false);
    if (listboxSettings) {
        const XmlDocument settings = QBXMLDictionary::ExportXML(listboxSettings);
        root.appendChild(document.importNode(settings, true));
    }

    toolkit::XmlWriteOptions options;
    options.expandEmptyElements = true; // FileMaker's own form of empty elements
    QByteArray bytes = document.toUtf8(options);

    // The clip's XML goes inside Clipboard as its serialisation: the same bytes a deep copy of
    // its root element would give, without copying a tree that may be 10 MB. Nothing after
    // Clipboard can hold that text (Picture is Base64; the list settings escape their texts and
    // name no element Clipboard), so the last match is the element itself.
    const XmlNode source = clipBoard().documentElement();
    if (source.isNull()) {
        // An empty Clipboard element is a file the reader refuses.
        throw XmlException(QStringLiteral("The clip holds no FileMaker XML, so its clip file would not read back."));
    }
    {
        static const QByteArray emptyClipboard("<Clipboard></Clipboard>");
        const qsizetype at = bytes.lastIndexOf(emptyClipboard);
        if (at < 0)
            throw XmlException(QStringLiteral("The clip file has no place for the clip's XML."));
        // A value list's returns stand in its document as the clip's placeholder (QBClip's text
        // forms put "&#13;" back); the file takes FileMaker's form, as the pasteboard does.
        const QByteArray xml = toolkit::sameText(clipClass(), QStringLiteral("XMVL"))
                                   ? restoreReturn13(source.toString(options)).toUtf8()
                                   : source.toUtf8(options);
        bytes.insert(at + qsizetype(sizeof("<Clipboard>") - 1), xml);
    }
    return bytes;
}

bool QBFileClip::saveClip(bool)
{
    if (!updateClip(true))
        return false;
    if (theFile.isNull())
        return false;
    if (theFile.exists()) {
        if (theFile.isLocked() || !theFile.isWritable())
            return false;
    } else {
        const FolderItem folder = theFile.parent();
        if (folder.isNull() || !folder.isFolder() || !folder.isWritable())
            return false;
    }
    // A changed clip goes into the file with the plain text of its XML as it now is (an edit's
    // analysis may still be running), and so does a copy of one (a Save As, a script's save);
    // a clip read unchanged keeps the text it was read with.
    if (isDirty() || summaryIsBehind())
        finishAnalysis();
    try {
        const QByteArray bytes = fileBytes();
        // What is written must read back: the clip's root element goes into the file without
        // whatever else its document held. Checked before anything on disk changes.
        try {
            (void)XmlDocument(bytes);
        } catch (const XmlException &error) {
            throw XmlException(QStringLiteral("The clip file would not read back: ") + error.message(), error.line(),
                               error.errorNumber());
        }
        const QString code = clipClass();
        FolderItem destination = theFile;
        if (!toolkit::sameText(FileManagerBase::getFileExtension(theFile), code)) {
            // A clip is always stored under its type's extension; the other file stays as it is.
            destination = FileManagerBase::getNextNewFolderItem(
                theFile.parent(), FileManagerBase::getFileNameWithoutExtension(theFile.name()), code.toLower(), QString());
            if (destination.isNull())
                return false;
        }
        if (!writeWhole(destination, bytes))
            return false;
        theFile = destination;
        return true;
    } catch (const XmlException &error) {
        UIMsgBox::ShowMessageBox(QStringLiteral("XML Exception") + u'\n' + QString::number(error.line()) + u'\n'
                                 + error.message());
        return false;
    }
}

bool QBFileClip::saveMetaDataClip()
{
    if (theFile.isNull())
        return false;
    if (!theFile.exists())
        return saveClip(true);
    std::shared_ptr<QBFileClip> stored;
    try {
        stored = std::make_shared<QBFileClip>(theFile);
    } catch (const toolkit::NilObjectException &) {
        return false; // the reader has told the user
    }
    stored->comment = comment;
    stored->clipVersion = clipVersion;
    stored->clipTimeStamp = clipTimeStamp;
    stored->clipAuthor = clipAuthor;
    stored->sourceWindowName = sourceWindowName;
    return stored->saveClip(true);
}

// -----------------------------------------------------------------------------------------------
// The clip-file form of copying between kinds

namespace QBClipExtends {

std::shared_ptr<QBFileClip> Copy(const QBClip *source, const QBFileClip *)
{
    if (!source)
        return nullptr;
    auto copy = std::make_shared<QBFileClip>();
    CopyInto(*source, *copy, [&] {
        // A reference of its own to the same file; naming the copy after the source then gives
        // the file the name it already has.
        const auto *file = dynamic_cast<const QBFileClip *>(source);
        if (file && !file->theFile.isNull())
            copy->theFile = FolderItem(file->theFile.nativePath());
    });
    return copy;
}

} // namespace QBClipExtends
