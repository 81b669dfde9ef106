// QBClip: one clip: a FileMaker pasteboard document held as a parsed XML document, with the
// metadata kept beside it, its type, its analysed objects and its change flags. It is the base
// of the clip kinds (history, snippet, file and pasteboard clips), which add the storage.
//
// Promises
// - The clip always holds a document (a new clip holds an empty one).
// - The type is worked out from the document the first time it is asked while unknown, and
//   once known it is kept for the life of the clip object, whatever document is installed
//   later (clipType, clipClass, clipFlavor and clipTypeName follow it).
// - Text forms: clipBoardAsString (indented, for the editor), clipBoardAsClipBoardString (the
//   plain serialisation of ClipTools::XmlText, for stores, files and drags) and
//   clipBoardForSetClipboard (bytes for the pasteboard). Value lists keep the returns of their
//   custom values ("&#13;") through every form.
// - Change flags: writing isDirty false also clears isDirtyClipBoard, and the handler hears
//   every write of isDirty; writing isDirtyClipBoard true also sets isDirty; setDirty (an
//   object changed the document in place) sets isDirty and clears isDirtyClipBoardSet.
// - Analysis (updateClipObjects): one analyzer per clip at a time. A new analysis first kills
//   the running one, which then changes nothing more. isFinished is false while an analysis
//   runs and becomes true on every outcome but a kill: after a complete run, after an analysis
//   that failed part way (the objects built so far stay, the summary keeps its former value),
//   at once for types without an analyzer, and when the analyzer cannot be started.
//
// Ownership: a clip is held through std::shared_ptr by whoever shows or stores it. It owns its
// document, its objects (clipObjects) and its analyzer; objects and analyzers refer back to it
// without owning it. A running analysis holds the clip on its own stack, so a clip that every
// owner dropped lives until its analysis has ended. (A clip that is not held through a
// shared_ptr works too, but then kills its analysis when it is destroyed, and its objects get
// no back-reference.)
//
// One clip read again is one tree: a big clip's bytes read to be shown (QBClipOpening) are
// summed up (readFromDigest), and bytes that are the very ones the clip shown was read from,
// while that clip has not been marked changed nor given another document since, are not parsed
// again: the new clip takes the clip shown's document (setClipboardUtf8, and the clip file's
// read). The viewer lets go of the clip it leaves, so a clip opened five times (its row, Back,
// Forward) holds one tree, not one per open.
//
// Threads: the clip is used on the main thread and by its analyzer's cooperative thread; they
// never run at once, so nothing is locked. Readers of clipObjects wait for isFinished.
#pragma once

#include "toolkit/Runtime.h"

#include "clips/QBClipObject.h"
#include "toolkit/Dictionary.h"
#include "toolkit/Xml.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QBAnalyzer;

namespace toolkit {
class XmlIndentedText;
}

class QBClip : public toolkit::SharedLiveObject<QBClip> {
public:
    // The clip types; each value's class code is its enumerator's name (GetClipClass).
    enum class clipTypes : int {
        unknown = 0,
        XMSS = 1, // script steps
        XMSC = 2, // scripts and script groups
        XMTB = 3, // base tables
        XMTH = 4, // themes
        XMFD = 5, // fields
        XMFN = 6, // custom functions
        XMLO = 7, // layout objects
        XML2 = 8, // layout objects carrying styles
        XMVL = 9, // value lists
        XMME = 10, // custom menus
        XMMS = 11, // custom menu sets
        XMDF = 12  // one custom function in the old form (root element CustomFunction)
    };
    using isDirtyDelegate = std::function<void(bool)>;

    // The line ending between the lines of every joined summary (clipInfo).
    inline static const QString kLineEnding = QStringLiteral("\n");

    // An empty document, the running application's version number, clip version "1" and the
    // current date and time as time stamp.
    QBClip();
    virtual ~QBClip(); // kills a running analysis of this clip
    QBClip(const QBClip &) = delete;
    QBClip &operator=(const QBClip &) = delete;

    // -- stored properties
    QString clipAuthor;
    QString clipInfo;                // summary, one line per object; set by the analysis (the plain text form)
    QBClipObjectList clipObjects;    // owned; what the last analysis found
    QImage clipPreview;              // a null image: no preview
    QDateTime clipTimeStamp;
    QString clipVersion;             // the clip's own version label
    QString comment;
    isDirtyDelegate isDirtyHandler;  // told every write of isDirty
    bool isFinished = true;          // false while an analysis runs; written last by the analyzer
    std::shared_ptr<toolkit::Dictionary> listboxSettings; // null: the clip has no list settings
    QString sourceWindowName;
    qint64 version = 0;              // version number of the application that made the clip

    // -- the document
    [[nodiscard]] const toolkit::XmlDocument &clipBoard() const { return m_clipBoard; }
    // The document indented (for the XML editor): ClipTools::AutoIndent's text of the plain text,
    // written straight from the tree (toolkit::XmlIndentedText). The text is kept and
    // given again until another document is installed or the document is changed in place
    // (setDirty); installing exactly that text again (the editor giving back what it showed)
    // keeps it too, since indenting is idempotent. A big clip is indented once however often
    // the editor, the find bar and Replace All ask.
    [[nodiscard]] QString clipBoardAsString() const;
    // Whether clipBoardAsString has its text for the document as it is (it costs nothing then).
    [[nodiscard]] bool hasIndentedText() const { return !m_indented.isNull() && m_indentedAt == m_documentChanges; }
    // The indented text made a piece at a time, for a caller that goes back to its event loop
    // between the pieces (the XML view of a big clip). A document installed or changed in place
    // in between starts the work again, so the text is always the clip's as it is when the last
    // piece is made. The clip must outlive the maker.
    class IndentedTextMaker {
    public:
        explicit IndentedTextMaker(const QBClip &clip);
        ~IndentedTextMaker();
        // Works on for about ms milliseconds (0: to the end). True when the text is ready.
        bool makeFor(int ms);
        // The ready text: clipBoardAsString, which now gives it without work.
        [[nodiscard]] QString text() const { return m_clip.clipBoardAsString(); }

    private:
        const QBClip &m_clip;
        quint64 m_at = 0;                                 // the document count m_writer writes
        std::unique_ptr<toolkit::XmlIndentedText> m_writer; // null: not begun, or done
    };
    // Lets go of the kept indented text (clipBoardAsString makes it again when asked): for a
    // viewer that holds the text in a form of its own.
    void releaseIndentedText() const { m_indented = QString(); }
    // Lets go of what is made again from the document whenever the clip is shown: the kept
    // indented text, the analysis's objects and its analyzer (one under way is stopped). The
    // document, the summary and the change flags stay; isFinished is true afterwards. For a clip
    // that is not shown now (the navigation history keeps it).
    void releaseMadeForShowing();
    void setClipBoardAsString(const QString &text) { setClipboard(text, true); }
    // The document as plain text (ClipTools::XmlText).
    [[nodiscard]] QString clipBoardAsClipBoardString() const;
    void setClipBoardAsClipBoardString(const QString &text) { setClipboard(text, true); }
    // The same text as UTF-8 (clipBoardAsClipBoardString().toUtf8()), written straight to bytes
    // without the decoded copy: the form the stores keep.
    [[nodiscard]] QByteArray clipBoardAsClipBoardUtf8() const;
    // The bytes that go on the pasteboard under clipFlavor: UTF-8, except custom menus and menu
    // sets, which FileMaker takes as UTF-16LE text declaring encoding "utf-16".
    [[nodiscard]] QByteArray clipBoardForSetClipboard() const;

    // -- the type
    [[nodiscard]] clipTypes clipType() const;
    [[nodiscard]] QString clipClass() const { return GetClipClass(clipType()); }
    [[nodiscard]] QString clipFlavor() const { return clipClass(); }
    [[nodiscard]] QString clipTypeName() const { return GetClipClassName(clipType()); }
    // The FileMaker format version of the document (ClipTools::ClipFmVersion).
    [[nodiscard]] int FmVersion() const;

    // The class code of a type; empty outside 1 to 12.
    [[nodiscard]] static QString GetClipClass(clipTypes type);
    [[nodiscard]] static QString GetClipClass(int type) { return GetClipClass(clipTypes(type)); }
    // The display name of a type; "Unknown clip format" for 0, 12 and values outside 1 to 12.
    [[nodiscard]] static QString GetClipClassName(clipTypes type);
    // The display name of a class code (any case); any other code, "XMDF" and the empty text
    // included, comes back unchanged.
    [[nodiscard]] static QString GetClipClassName(const QString &code);

    // -- change flags
    [[nodiscard]] bool isDirty() const { return theIsDirty; }
    void setIsDirty(bool value);
    // How many times the clip was marked changed (isDirty written true) in its life: a view
    // that marks it tells by this whether anything else changed it since (the XML view may
    // take its mark back when an Undo returns its text to the saved one, but not another's).
    [[nodiscard]] quint64 changeMarks() const { return m_changeMarks; }
    [[nodiscard]] bool isDirtyClipBoard() const { return theIsDirtyClipBoard; }
    void setIsDirtyClipBoard(bool value);
    [[nodiscard]] bool isDirtyClipBoardSet() const { return theIsDirtyClipBoardSet; }
    void setIsDirtyClipBoardSet(bool value) { theIsDirtyClipBoardSet = value; }

    // -- name (kept by the subclass)
    [[nodiscard]] QString name() const { return getClipName(); }
    void setName(const QString &value) { setClipName(value); }

    // The clip itself as a counted reference; null when the clip is not held by a shared_ptr.
    [[nodiscard]] std::shared_ptr<QBClip> clipRef() { return weak_from_this().lock(); }
    // The clip's latest analyzer (running or ended); null before the first analysis. Owned.
    [[nodiscard]] QBAnalyzer *objectAnalyzer() const { return m_objectAnalyzer.get(); }

    // -- virtual operations
    // Turns an old single-function clip (type 12) into FileMaker's current custom-function
    // form; false when the clip is not such a clip or the conversion fails. Not applied on
    // installing: such clips are kept as they are.
    virtual bool convertXMCF();
    // clipPreview as PNG in Base64, in lines of 76 characters; empty without a preview.
    [[nodiscard]] virtual QString getBase64StringFromPicture() const;
    [[nodiscard]] virtual QString getClipName() const;
    // The running application's version number (versionNumber of its short version).
    [[nodiscard]] virtual qint64 getCurrentAppVersion() const;
    [[nodiscard]] virtual qint64 getCurrentTimeStamp() const;
    [[nodiscard]] virtual QString getRef() const;
    // Seconds since 1 January 1904, 00:00, on the date's own clock; 0 for an invalid date.
    [[nodiscard]] virtual qint64 getTimeStamp(const QDateTime &date) const;
    // The local date and time of such a second count.
    [[nodiscard]] virtual QDateTime getTimeStampAsDate(qint64 seconds) const;
    virtual bool loadClip();
    // Fills listboxSettings from list-settings XML (root ListBoxSettings); empty or unreadable
    // text leaves the settings as they were.
    virtual void loadPrefs(const QString &settings);
    // The picture in Base64 PNG (or other image) text; a null image when the text is no
    // picture or the picture is larger than kMaxPictureSide pixels a side or kMaxPictureMB.
    [[nodiscard]] virtual QImage MakePictureFromBase64String(const QString &base64) const;
    virtual bool saveClip(bool option);
    virtual bool saveMetaDataClip();
    // Parses the text and installs it. False, with the clip unchanged, for empty text, text
    // that does not begin with "<", text larger than kLargestXmlBytes and text that is not
    // well-formed XML (textRefusal says which); false, with the document installed, for XML of
    // no known kind; true otherwise.
    virtual bool setClipboard(const QString &text, bool markChanged);
    // The same for text that arrives as UTF-8 bytes (the pasteboard's, the stores'): the same
    // answer and the same document as setClipboard(QString::fromUtf8(bytes)) with a leading
    // byte-order mark dropped, but valid UTF-8 is parsed as it is, with no decoded copy of the
    // text alive beside the tree. Bytes that are UTF-16 by their byte-order mark or their look
    // (FileMaker writes UTF-8; a zero byte is no XML text) are refused as such; other bytes that
    // are not valid UTF-8 are decoded, as the text form would take them. The array's own buffer
    // is parsed, not a copy of it.
    bool setClipboardUtf8(const QByteArray &bytes, bool markChanged);
    // The digest of the bytes the document was read from, when it was read to be shown and is
    // big (see "One clip read again"): a kind byte ('x' the clip's XML, 'f' a clip file's bytes)
    // and the bytes' BLAKE2b-256. Empty when not known, and once the clip was marked changed or
    // given another document since.
    [[nodiscard]] const QByteArray &readFromDigest() const { return m_readFrom; }
    // Bytes from this size on are summed up while a clip is read to be shown.
    static constexpr qsizetype kReadFromDigestBytes = 1024 * 1024;
    // The most a clip's XML may hold, in UTF-8 bytes: a larger text is refused before it is
    // parsed, on every road a clip's text takes (clip files are bounded likewise, as a whole).
    static constexpr qsizetype kLargestXmlBytes = qsizetype(256) * 1024 * 1024;
    // Why the latest text given to setClipboard (either text form) was not taken; kind none when
    // it was taken (also as XML of no known kind) or when the clip was given no text.
    struct TextRefusal {
        enum class Kind {
            none,
            empty,         // no text at all
            notXml,        // it does not begin with "<"
            utf16,         // bytes in UTF-16, not UTF-8
            tooLarge,      // above kLargestXmlBytes
            notWellFormed  // the parser's line and words (an entity refused among them)
        };
        Kind kind = Kind::none;
        int line = 0;      // notWellFormed: where the parser stopped
        QString message;   // notWellFormed: the parser's words

        [[nodiscard]] bool isNone() const { return kind == Kind::none; }
        // What is wrong and where, in a sentence for the user ("The XML cannot be read at line
        // 932: ..."); empty for none.
        [[nodiscard]] QString text() const;
        // That sentence for XML that does not parse (line 0: the parser named none).
        [[nodiscard]] static QString xmlErrorText(int line, const QString &message);
    };
    [[nodiscard]] const TextRefusal &textRefusal() const { return m_textRefusal; }
    // Whether the clip holds no XML because the text it was given could not be read (a stored
    // row, a navigation entry's kept text): such a clip is shown nowhere, its road says why.
    [[nodiscard]] bool isUnreadable() const
    {
        return !m_textRefusal.isNone() && m_clipBoard.documentElement().isNull();
    }
    // Installs a parsed document (shared, not copied); false for no document and for a
    // document of unknown type (which stays installed).
    virtual bool setClipboard(const std::optional<toolkit::XmlDocument> &document, bool markChanged);
    virtual void setClipName(const QString &value);
    // (Re)starts the analysis of the clip (see the class comment).
    virtual void updateClipObjects();
    // Makes the objects and the summary those of the document now held before it returns:
    // while an analysis runs, or when changed content was installed after the latest analysis
    // began, the clip is analysed again on the caller's stack. Otherwise nothing happens.
    void finishAnalysis();
    // The summary (clipInfo, the plain text that saves, stores and the pasteboard's text carry)
    // was made of, or came with, a document that has since been replaced by changed content or
    // changed in place, and no analysis begun since has ended: whatever writes the plain text
    // finishes the analysis first. The analysed objects lag behind the same way. A clip that
    // never had a summary (the recorder's new clip, whose text is stored once its analysis
    // ends) has none behind.
    [[nodiscard]] bool summaryIsBehind() const { return m_summary == Summary::Behind; }
    // The summary that comes with the document from its row or its clip file: that of the
    // document until it changes.
    void setStoredSummary(const QString &text);
    // The source's summary, and how it stands, for a copy that shares the source's document.
    void takeSummaryOf(const QBClip &source);
    // Called by the analyzer when its analysis has ended: the summary is now that of the
    // document the analysis began with.
    void summaryMade();
    // Value-list return protection: "&#13;" <-> "%%PERCENTAGE13%%", found without regard to case.
    [[nodiscard]] virtual QString preserveReturn13(const QString &text) const;
    [[nodiscard]] virtual QString restoreReturn13(const QString &text) const;
    virtual void setDirty();
    // Called by the analyzer on its thread when its work is done: links every object back to
    // the clip, yielding after each.
    virtual void postAnalyse();
    // Starts the analysis unless the document was installed whole by setClipboard; answers true.
    virtual bool updateClip(bool option);

    // Takes a theme clip's preview picture from its XML (//previewImage[@imageType='.png']).
    void getPreviewFromTheme();

    // "major.minor.patch[.build]" as major*10,000,000 + minor*1,000,000 + patch*10,000 + build,
    // each part read from its leading digits; a part that is missing or has none counts 0.
    [[nodiscard]] static qint64 versionNumber(const QString &shortVersion);
    // The running application's short version, "6.0.1" when the application has none set.
    [[nodiscard]] static QString applicationShortVersion();

    // Picture decoding limits: larger pictures are refused instead of decoded.
    static constexpr int kMaxPictureSide = 8192;
    static constexpr int kMaxPictureMB = 64;

protected:
    // The analyzer of a clip type: XMSSAnalyzer, XMSCAnalyzer, XMTBAnalyzer, XMTHAnalyzer,
    // XMFDAnalyzer, XMFNAnalyzer, XMVLAnalyzer for the types of those names; none for the others
    // (layout objects, menus, menu sets, the old custom-function form, unknown).
    [[nodiscard]] virtual std::unique_ptr<QBAnalyzer> newAnalyzer(clipTypes type) const;
    // Kills the running analyzer, if any. On the main stack the killed analyzer is unwound at
    // once; from inside a cooperative thread it is parked until it has ended.
    void stopAnalyzer();

    // -- one clip read again is one tree
    // While a clip is read to be shown, for bytes of kReadFromDigestBytes or more: their digest
    // (made a megabyte at a time, yielding between, so the window answers) in digest, and the
    // clip shown when it was read from the same bytes (the same kind) and not changed since, its
    // document this clip's to take; null then otherwise, and digest empty for small bytes or
    // outside such a read.
    [[nodiscard]] std::shared_ptr<QBClip> shownClipReadFrom(char kind, const QByteArray &bytes, QByteArray &digest);
    // Notes the digest of the bytes the document now installed was read from (empty: none).
    void noteReadFrom(const QByteArray &digest) { m_readFrom = digest; }

private:
    // setClipboardUtf8's parse of the bytes.
    bool parseUtf8(const QByteArray &bytes, bool markChanged);
    // The common end of both setClipboard forms once the text was parsed as `flavour`:
    // `reparse` loads the text again into the document, with its return protection when asked
    // (value lists); `isIndentedText` tells whether the text is the kept indented text.
    bool installParsed(toolkit::XmlDocument &document, const QString &flavour, bool markChanged,
                       const std::function<void(toolkit::XmlDocument &, bool)> &reparse,
                       const std::function<bool(const QString &)> &isIndentedText);

    // Notes why text was not taken, and answers false.
    bool refuseText(TextRefusal::Kind kind, int line = 0, const QString &message = {});

    toolkit::XmlDocument m_clipBoard;
    TextRefusal m_textRefusal;               // why the latest text given was not taken
    quint64 m_documentChanges = 0;           // counts installs and in-place changes
    QByteArray m_readFrom;                   // readFromDigest
    mutable QString m_indented;              // clipBoardAsString's text, null when not made
    mutable quint64 m_indentedAt = 0;        // the count it was made at
    // Keeps an indented text made of the document at count `at` (value lists get their returns
    // back first).
    void keepIndented(QString text, quint64 at) const;
    mutable clipTypes mclipType = clipTypes::unknown; // 0: not known yet
    bool theIsDirty = false;
    quint64 m_changeMarks = 0; // writes of isDirty true
    bool theIsDirtyClipBoard = false;
    bool theIsDirtyClipBoardSet = false;
    void analyseDocument(bool onThisStack);
    quint64 m_analysedAt = 0; // the document count the latest analysis began at
    // The summary: none made yet; that of the document held; made of an earlier one.
    enum class Summary { None, Current, Behind };
    Summary m_summary = Summary::None;
    // Changed content replaced the document, or the document changed in place.
    void documentChanged();
    std::unique_ptr<QBAnalyzer> m_objectAnalyzer;      // owned; the latest analyzer
    std::vector<std::unique_ptr<QBAnalyzer>> m_retired; // owned; killed ones still unwinding
};
