// QBFieldDefinitionObject: one field definition (a `Field` element) of a fields clip, or of a
// base table of a tables clip: name, comment, field kind, data type and shadow kind.
//
// Promises
// - Values are read from the detached copy of the element (refresh); an element with no child
//   nodes is never read (every value keeps its initial marker and each read tries again).
// - Lazy re-read: `name` and `Comment` re-read while the name is empty, `DataType` while it is
//   Other, `FieldType` while it is Other.
// - Write-through setters: a changed name, comment, data type or field kind is stored, written
//   into the clip's own element (the `name`, `dataType` and `fieldType` attributes, the
//   `Comment` child that refresh reads) and then the clip is marked changed. An empty name and
//   a text equal to the current one without regard to case are ignored; Other cannot be
//   written (FileMaker has no word for it) and is ignored. Elements without child nodes are
//   not written, as they are not read.
// - `ShadowType` is set in the object only (no FileMaker word for None is known to write).
#pragma once

#include "clips/QBClipObject.h"

class QBFieldDefinitionObject : public QBClipObject {
public:
    enum class FieldTypes { Normal = 0, Calculated = 1, Summary = 2, Other = 3 };
    enum class DataTypes { Number = 0, Text = 1, Date = 2, Time = 3, TimeStamp = 4, Binary = 5, Other = 6 };
    enum class ShadowTypes { None = 0, Shadow = 1, Supplemental = 2 };

    // Stores the node and reads it at once.
    explicit QBFieldDefinitionObject(const toolkit::XmlNode &node);

    QString name();
    void setName(const QString &value);
    QString Comment();
    void setComment(const QString &value);
    DataTypes DataType();
    void setDataType(DataTypes value);
    FieldTypes FieldType();
    void setFieldType(FieldTypes value);
    ShadowTypes ShadowType() const { return mShadowType; }
    void setShadowType(ShadowTypes value) { mShadowType = value; }

    void refresh() override;

    // The snippet form of QBClipObject::snippetDocument.
    [[nodiscard]] static std::optional<toolkit::XmlDocument> getAsClipBoard(const QBClipObjectList &objects);

    // The attribute words, compared without regard to case when read.
    [[nodiscard]] static FieldTypes fieldTypeFromWord(const QString &word);
    [[nodiscard]] static DataTypes dataTypeFromWord(const QString &word);
    [[nodiscard]] static ShadowTypes shadowTypeFromWord(const QString &word);
    [[nodiscard]] static QString wordOf(FieldTypes type); // empty for Other
    [[nodiscard]] static QString wordOf(DataTypes type);  // empty for Other

protected:
    // Stores the name into the element (the reverse of refresh for the name).
    virtual void write();

private:
    bool writable() const; // the element exists and has child nodes
    void writeAttribute(const QString &attribute, const QString &value);
    void writeComment();

    QString mname;
    QString mComment;
    FieldTypes mFieldType = FieldTypes::Other;
    DataTypes mDataType = DataTypes::Other;
    ShadowTypes mShadowType = ShadowTypes::None;
};
