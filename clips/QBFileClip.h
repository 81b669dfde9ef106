// QBFileClip: the clip whose home is a clip file on disk.
//
// A file clip is made from a file and reads it at once; it writes itself back into that file,
// renames the file when the clip is renamed, and can write only its metadata into the file,
// keeping the XML stored there.
//
// The clip file (root FMClipboard), children in the order written:
//   Version (CDATA)           the writing application's version number (6.0.1 writes 60010000)
//   Comment (CDATA)           comment
//   SourceWindowName (CDATA)  sourceWindowName
//   Class (text)              clipClass; empty for an unknown type (written, never read)
//   ClipVersion (text)        clipVersion
//   ClipTimeStamp (text)      clipTimeStamp as seconds since 1 January 1904, local time
//   ClipAuthor (CDATA)        clipAuthor
//   clipboardAsText (CDATA)   clipInfo
//   Clipboard (element)       a deep copy of the root element of the clip's document
//   Picture (text)            the preview as Base64 PNG in lines of 76; empty without one
//   ListBoxSettings           only when the clip has list settings: the list-settings document
// Every element but the last is written for every clip, also when its value is empty. Earlier
// generations, told by Version, kept the FileMaker XML as text inside Clipboard: 30000000 to
// 40010001 as it is, below 30000000 (or a Version that is no number) escaped once more.
//
// Promises
// - A file is written whole or not at all: the document goes to a temporary file in the same
//   folder that replaces the destination in one rename only when it is complete.
// - The stored file always carries the extension of the clip's type (its class code in lower
//   case); a file of another extension is left untouched and a free name beside it is used.
// - Reading takes a metadata value from all the text and CDATA children of its element, so a
//   value that the writer had to split (a "]]>" inside a CDATA section) comes back whole.
// - Characters that XML 1.0 cannot hold (control characters other than tab, line feed and
//   carriage return) are left out of the metadata written, so every file written reads back.
// - The list settings are read back from the element the writer writes (the ListBoxSettings
//   element itself), and also from the text form of earlier files.
// - Reading failures set lastError: 200 the file does not exist, 100 anything else (not
//   well-formed XML, another root, no Version, no FileMaker XML, XML the clip does not take).
//   Unless convertMode is on they are shown (QBUnreadableClip: a box and a log line): "The clip
//   does not exist." or "The file is not a valid Quillbox file.", with what is wrong and where
//   as the box's informative text: the XML error's line and message for XML that does not
//   parse, the reason for a file that is not a regular file, is above kLargestFileBytes or
//   cannot be read, and what is missing from a file that is no clip file. A named pipe or a
//   device is never opened for reading, so no read waits or runs on without end.
// - The constructors that take a file raise toolkit::NilObjectException when the read fails
//   (after its message), except in convert mode; a file clip made without a file has none.
// - A clip read from a current file counts as loaded, not as installed whole: its analysis
//   runs on the next updateClip, and only the file's Picture sets its preview (for layout
//   objects and themes). Its XML is parsed once and never copied, on reading or writing.
//
// A file clip is held through std::shared_ptr like every clip; main thread only.
#pragma once

#include "clips/QBClip.h"
#include "toolkit/FolderItem.h"
#include "toolkit/Xml.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QBFileClip : public QBClip {
public:
    // lastError values.
    static constexpr qint64 kNoError = 0;
    static constexpr qint64 kErrorNotReadable = 100;
    static constexpr qint64 kErrorMissingFile = 200;
    // The largest clip file read (a 10 MB script is a large clip); anything larger is refused. A
    // file holds its clip's XML and more: none is larger than the most a clip's XML may hold.
    static constexpr qint64 kLargestFileBytes = kLargestXmlBytes;

    // Version numbers that tell the generations of the file apart.
    static constexpr qint64 kFirstElementVersion = 40010002; // the XML kept as elements
    static constexpr qint64 kFirstTextVersion = 30000000;    // the XML kept as text as it is

    // A clip without a file (QBClip's constructor).
    QBFileClip();
    // Reads the file; raises toolkit::NilObjectException when that fails.
    explicit QBFileClip(const toolkit::FolderItem &file);
    // As above with convertMode = convert: in convert mode a failed read shows nothing and the
    // clip exists with lastError telling why.
    QBFileClip(const toolkit::FolderItem &file, bool convert);

    toolkit::FolderItem theFile; // the clip file; the null item when the clip has none
    bool convertMode = false;    // reading shows no message and construction does not fail
    qint64 lastError = kNoError; // outcome of the last failed read
    // What that read showed, or would have shown in convert mode: the box's main text, and what
    // is wrong and where as its informative text (empty when there is nothing more to say).
    QString lastErrorMessage;
    QString lastErrorDetail;
    // Both in one line, for a reader of text (a script's error).
    [[nodiscard]] QString lastErrorText() const;

    // Fills the clip from theFile. False, with lastError set, when the file is missing or
    // cannot be read as a clip file; false without a code when the clip has no file.
    bool readFile();
    // Brings the clip up to date (updateClip) and writes the current clip-file format into
    // theFile, or beside it under the clip's extension. False, without a message, when the
    // update fails, there is no file, an existing file is locked or read-only, its folder cannot
    // be written or no free name is left; with the message "XML Exception" on an XML error,
    // which includes a file that would not read back (it is parsed before it is written; the
    // old file then stays as it was) and a clip without FileMaker XML. The argument has no
    // effect.
    bool saveClip(bool option) override;
    // Writes this clip's comment, clip version, time stamp, author and window name into its
    // file, keeping the XML, info text, preview and list settings stored there. A missing file
    // gets the whole clip (saveClip).
    bool saveMetaDataClip() override;
    // Renames the file, keeping its extension; false for an empty name or when the file manager
    // refuses (it shows why).
    bool renameClip(const QString &newName);
    // renameClip; a clip without a file stays as it is.
    void setClipName(const QString &value) override;
    // The file's name without its extension; empty without a file.
    [[nodiscard]] QString getClipName() const override;
    // The file's path; empty without a file.
    [[nodiscard]] QString getRef() const override;

    // The value of the metadata element `elementName` under the root of a clip-file document:
    // all text and CDATA children of the first such element, joined. Empty for an empty name, a
    // document without root, no such element, or an element without text.
    [[nodiscard]] static QString getFileValue(const QString &elementName, const toolkit::XmlDocument &document);

private:
    // The clip file of this clip, as saveClip writes it. Raises toolkit::XmlException.
    [[nodiscard]] QByteArray fileBytes() const;
    // The reading procedure on an existing file; raises on every rejection.
    void readDocument();
    // Its parse of the file's bytes.
    void readDocumentOf(const QByteArray &bytes);
    // What a read of the file gives, taken from a clip read from the same bytes (the clip shown,
    // unchanged since): its document and what the file said beside it.
    void takeReadFrom(const QBFileClip &same);
};

using QBFileClipPtr = std::shared_ptr<QBFileClip>;
