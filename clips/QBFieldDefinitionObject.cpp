/*
 * Mirrors one field definition element in typed values and writes edits back one attribute or
 * child at a time. refresh() loads all the values from a copy of the element, turning attribute
 * words into enum values through two tables; the setters use the same tables the other way round
 * to write words into the element held in node. Other stands both for a value not read yet and for
 * a word the tables lack, so the type getters try refresh() again while they hold it. Reading and
 * writing share one condition: the element must have child nodes.
 */
#include "clips/QBFieldDefinitionObject.h"

using toolkit::XmlDocument;
using toolkit::XmlException;
using toolkit::XmlNode;

namespace {

struct FieldTypeWord { QBFieldDefinitionObject::FieldTypes type; const char16_t *word; };
struct DataTypeWord { QBFieldDefinitionObject::DataTypes type; const char16_t *word; };

// Serves both directions, so a new type needs one row here to be both read and written. Other has
// no row: an unlisted word falls through to it, and wordOf() answers an empty text for it.
constexpr FieldTypeWord kFieldTypeWords[] = {
    {QBFieldDefinitionObject::FieldTypes::Normal, u"Normal"},
    {QBFieldDefinitionObject::FieldTypes::Calculated, u"Calculated"},
    {QBFieldDefinitionObject::FieldTypes::Summary, u"Summary"},
};

constexpr DataTypeWord kDataTypeWords[] = {
    {QBFieldDefinitionObject::DataTypes::Number, u"Number"},
    {QBFieldDefinitionObject::DataTypes::Text, u"Text"},
    {QBFieldDefinitionObject::DataTypes::Date, u"Date"},
    {QBFieldDefinitionObject::DataTypes::Time, u"Time"},
    {QBFieldDefinitionObject::DataTypes::TimeStamp, u"TimeStamp"},
    {QBFieldDefinitionObject::DataTypes::Binary, u"Binary"},
};

const QString kComment = QStringLiteral("Comment");

} // namespace

QBFieldDefinitionObject::QBFieldDefinitionObject(const XmlNode &node_)
    : QBClipObject(node_)
{
    refresh();
}

QBFieldDefinitionObject::FieldTypes QBFieldDefinitionObject::fieldTypeFromWord(const QString &word)
{
    for (const FieldTypeWord &entry : kFieldTypeWords) {
        if (sameText(word, QString::fromUtf16(entry.word)))
            return entry.type;
    }
    return FieldTypes::Other;
}

QBFieldDefinitionObject::DataTypes QBFieldDefinitionObject::dataTypeFromWord(const QString &word)
{
    for (const DataTypeWord &entry : kDataTypeWords) {
        if (sameText(word, QString::fromUtf16(entry.word)))
            return entry.type;
    }
    return DataTypes::Other;
}

// Unlike the two lookups above, this has no marker for an unknown word: a missing attribute and an
// unlisted word both read as None.
QBFieldDefinitionObject::ShadowTypes QBFieldDefinitionObject::shadowTypeFromWord(const QString &word)
{
    if (sameText(word, QStringLiteral("Shadow")))
        return ShadowTypes::Shadow;
    if (sameText(word, QStringLiteral("Supplemental")))
        return ShadowTypes::Supplemental;
    return ShadowTypes::None;
}

QString QBFieldDefinitionObject::wordOf(FieldTypes type)
{
    for (const FieldTypeWord &entry : kFieldTypeWords) {
        if (entry.type == type)
            return QString::fromUtf16(entry.word);
    }
    return {};
}

QString QBFieldDefinitionObject::wordOf(DataTypes type)
{
    for (const DataTypeWord &entry : kDataTypeWords) {
        if (entry.type == type)
            return QString::fromUtf16(entry.word);
    }
    return {};
}

void QBFieldDefinitionObject::refresh()
{
    // The values stay as they were, so a type that is still Other makes its getter come back here
    // on the next call.
    if (node.isNull() || node.childCount() == 0)
        return;
    try {
        const std::optional<XmlDocument> copy = xml();
        const XmlNode root = copy->documentElement();
        mname = root.attribute(QStringLiteral("name"));
        mDataType = dataTypeFromWord(root.attribute(QStringLiteral("dataType")));
        mFieldType = fieldTypeFromWord(root.attribute(QStringLiteral("fieldType")));
        // Replaces a value given by setShadowType(), which is never written into the element.
        mShadowType = shadowTypeFromWord(root.attribute(QStringLiteral("shadowType")));
        for (XmlNode child = root.firstChild(); child; child = child.nextSibling()) {
            if (sameText(child.name(), kComment))
                mComment = child.textContent(); // the last Comment child wins
        }
    } catch (const XmlException &) {
        // What was read before the error stays.
    }
}

bool QBFieldDefinitionObject::writable() const
{
    return !node.isNull() && node.childCount() > 0;
}

// Writes the name alone. The type attributes are left untouched, so a word that was read as Other
// survives a rename.
void QBFieldDefinitionObject::write()
{
    writeAttribute(QStringLiteral("name"), mname);
}

void QBFieldDefinitionObject::writeAttribute(const QString &attribute, const QString &value)
{
    if (!writable())
        return;
    try {
        node.setAttribute(attribute, value);
    } catch (const XmlException &) {
    }
}

void QBFieldDefinitionObject::writeComment()
{
    if (!writable())
        return;
    try {
        // The child that refresh reads: the last Comment. FileMaker writes the Comment as the
        // first child of the Field, so a new one goes there.
        XmlNode comment;
        // Runs to the end instead of stopping at the first match: with two Comment children "a"
        // and "b", refresh() reads "b", so an edit has to land in the second.
        for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
            if (sameText(child.name(), kComment))
                comment = child;
        }
        if (comment.isNull()) {
            XmlDocument document = node.ownerDocument();
            // firstChild() is not null here, because writable() has made sure that the element has
            // at least one child.
            comment = node.insertBefore(document.createElement(kComment), node.firstChild());
        }
        comment.setTextContent(mComment);
    } catch (const XmlException &) {
    }
}

QString QBFieldDefinitionObject::name()
{
    if (mname.isEmpty())
        refresh();
    return mname;
}

void QBFieldDefinitionObject::setName(const QString &value)
{
    changeText(mname, value, [this] { write(); });
}

QString QBFieldDefinitionObject::Comment()
{
    // Tests the name, not the comment: a field without a comment is ordinary, and testing mComment
    // would read the element again on every call for it.
    if (mname.isEmpty())
        refresh();
    return mComment;
}

void QBFieldDefinitionObject::setComment(const QString &value)
{
    changeText(mComment, value, [this] { writeComment(); });
}

QBFieldDefinitionObject::DataTypes QBFieldDefinitionObject::DataType()
{
    if (mDataType == DataTypes::Other)
        refresh();
    return mDataType;
}

void QBFieldDefinitionObject::setDataType(DataTypes value)
{
    // Other has to be stopped here, since its word is empty and would blank the dataType
    // attribute. A field whose own type is still Other accepts any listed type.
    if (value == DataTypes::Other || value == mDataType)
        return;
    mDataType = value;
    writeAttribute(QStringLiteral("dataType"), wordOf(value));
    setDirty();
}

QBFieldDefinitionObject::FieldTypes QBFieldDefinitionObject::FieldType()
{
    if (mFieldType == FieldTypes::Other)
        refresh();
    return mFieldType;
}

// Changes the fieldType attribute only; the element's children stay as they are. Going from Normal
// to Summary writes fieldType="Summary" and then marks the clip changed.
void QBFieldDefinitionObject::setFieldType(FieldTypes value)
{
    if (value == FieldTypes::Other || value == mFieldType)
        return;
    mFieldType = value;
    writeAttribute(QStringLiteral("fieldType"), wordOf(value));
    setDirty();
}

std::optional<XmlDocument> QBFieldDefinitionObject::getAsClipBoard(const QBClipObjectList &objects)
{
    return snippetDocument(objects);
}
