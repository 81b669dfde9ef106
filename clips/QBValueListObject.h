// QBValueListObject: one FileMaker value list (a `ValueList` element) of a value-list clip:
// name, source kind, custom values, first and second field with their show and sort settings,
// related-values table, and the file reference, path list and value-list name of a list
// taken from another file.
//
// Promises
// - refresh reads the source kind, then the name (clipInfo := name), then the part of the
//   element that the kind uses; every reader works on a fresh detached copy, so "//" queries
//   see this value list only, and returns at once for an element without child nodes.
// - Every setter writes an accepted value at once into the clip's own element and then marks
//   the clip changed; ignored values (see each setter) change nothing. Strings are compared
//   without regard to case. Nothing is re-read after a write, and clipInfo keeps the name it
//   was read with.
// - Line ends: in the document, and in the stored custom values and paths, the break between
//   two values is the marker "%%PERCENTAGE13%%" (the clip turns FileMaker's "&#13;" into it
//   before parsing and back when it writes its text). The getters of customValues and paths
//   show each marker as "\n"; their setters turn "\r\n", "\r" and "\n" into the marker.
// - Only `resortLanguage` is ever removed; elements are created only where a writer needs
//   them (PrimaryField, SecondaryField, ShowRelated, External and their children, and the
//   CustomValues text).
#pragma once

#include "clips/QBClipObject.h"

class QBValueListObject : public QBClipObject {
public:
    enum class SourceTypes { Custom = 0, Field = 1, External = 2 };

    // The placeholder of FileMaker's "&#13;" inside a parsed value-list document.
    static inline const QString kReturnMarker = QStringLiteral("%%PERCENTAGE13%%");
    // The line end that the getters give and the setters take (the platform's).
    static inline const QString kLineEnd = QStringLiteral("\n");

    // Stores the node and reads it at once.
    explicit QBValueListObject(const toolkit::XmlNode &node);

    void refresh() override;

    // -- properties (getters never write)
    QString name();                         // re-reads the name while it is empty
    void setName(const QString &value);     // ignores empty and equal
    SourceTypes source() const { return msource; }
    void setSource(SourceTypes value) { msource = value; } // the object only: no write, no mark
    QString customValues() const;           // markers as line ends
    void setCustomValues(const QString &value); // only while source is Custom; empty accepted
    QString table1() const { return mtable1; }
    void setTable1(const QString &value);
    QString field1() const { return mfield1; }
    void setField1(const QString &value);
    int sortfield() const { return mSortField; }
    void setSortfield(int value);           // ignores 0 and equal
    bool showFirstField() const { return mShowFirstField; }
    void setShowFirstField(bool value);
    QString table2() const { return mtable2; }
    void setTable2(const QString &value);
    QString field2() const { return mfield2; }
    void setField2(const QString &value);
    bool showSecondField() const { return mShowSecondField; }
    void setShowSecondField(bool value);
    bool showRelatedValue() const { return mShowRelatedValue; }
    void setShowRelatedValue(bool value);
    QString table3() const { return mtable3; }
    void setTable3(const QString &value);
    QString paths() const;                  // markers as line ends
    void setPaths(const QString &value);    // ignores empty
    QString externalvaluelist() const { return mexternalvaluelist; }
    void setExternalvaluelist(const QString &value);
    QString filereference() const { return mfilereference; }
    void setFilereference(const QString &value);

    // The snippet form of QBClipObject::snippetDocument (the elements as they stand in the
    // clip, markers included).
    [[nodiscard]] static std::optional<toolkit::XmlDocument> getAsClipBoard(const QBClipObjectList &objects);

private:
    // -- readers (refresh)
    void updateName();
    void updateSourceType();
    void updateCustom();
    void updateExternal();
    void updateField();
    // -- writers (setters)
    bool writable() const; // the element exists and has child nodes
    void writeField(bool first);
    void writeField1() { writeField(true); }
    void writeField2() { writeField(false); }
    void writeRelatedData();
    void writeExternal();
    void writeCustomValues();

    static QString toMarkers(const QString &text);
    static QString fromMarkers(const QString &text);
    static void setTextOf(toolkit::XmlNode element, const QString &text);

    QString mname;
    SourceTypes msource = SourceTypes::Custom;
    QString mcustomValues;    // with markers
    QString mtable1;
    QString mfield1;
    int mSortField = 0;       // 1 first field, 2 second field, 0 none marked
    bool mShowFirstField = true;
    QString mresortLanguage;
    QString mfield2;
    QString mtable2;
    bool mShowSecondField = true;
    bool mShowRelatedValue = false;
    QString mtable3;
    QString mfilereference;
    QString mexternalvaluelist;
    QString mpaths;           // with markers
};
