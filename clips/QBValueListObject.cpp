/*
 * Keeps one value list's settings as fields and carries them both ways between the object and its
 * XML element. refresh reads the source type first and then only the part that this type uses,
 * each reader working on a copy of the element. The setters here store the new value and then run
 * a writer, which changes the live node from the stored fields, so a field must be set before its
 * writer runs. Custom values and paths are held with return markers and get line breaks when
 * handed out. Readers and writers catch XML errors themselves.
 */
#include "clips/QBValueListObject.h"

using toolkit::XmlDocument;
using toolkit::XmlException;
using toolkit::XmlNode;

namespace {

// The first element that the query selects in a fresh copy of the value list; null when the
// query selects none.
XmlNode firstMatch(const XmlDocument &copy, const QString &query)
{
    return copy.xpath(query).first();
}

// The first child element of parent (past the whitespace that an indented value list keeps
// between elements), or with `text` its first text or CDATA child, which the writers change;
// null when there is none or parent is null.
XmlNode firstChildOf(const XmlNode &parent, bool text = false)
{
    // A null parent is allowed so that calls can be nested: firstChildOf(firstChildOf(values),
    // true) gives null when either step finds nothing.
    if (parent.isNull())
        return {};
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling()) {
        if (text ? child.isText() : child.isElement())
            return child;
    }
    return {};
}

} // namespace

QBValueListObject::QBValueListObject(const XmlNode &node_)
    : QBClipObject(node_)
{
    refresh();
}

// ---------------------------------------------------------------------------------------------
// Reading

void QBValueListObject::refresh()
{
    // The source type decides which reader runs below, so it must be read first. The fields of the
    // other two source types keep what they held.
    updateSourceType();
    updateName();
    clipInfo = mname;
    switch (msource) {
    case SourceTypes::Custom: updateCustom(); break;
    case SourceTypes::Field: updateField(); break;
    case SourceTypes::External: updateExternal(); break;
    }
}

void QBValueListObject::updateName()
{
    if (!writable())
        return;
    try {
        const XmlNode list = firstMatch(*xml(), QStringLiteral("//ValueList"));
        if (!list.isNull())
            mname = list.attribute(QStringLiteral("name"));
    } catch (const XmlException &) {
    }
}

void QBValueListObject::updateSourceType()
{
    if (!writable())
        return;
    try {
        const XmlNode source = firstMatch(*xml(), QStringLiteral("//ValueList/Source"));
        // A missing Source element, or a value other than the three below, leaves the type as it
        // was.
        if (source.isNull())
            return;
        const QString value = source.attribute(QStringLiteral("value"));
        if (sameText(value, QStringLiteral("External")))
            msource = SourceTypes::External;
        else if (sameText(value, QStringLiteral("Custom")))
            msource = SourceTypes::Custom;
        else if (sameText(value, QStringLiteral("Field")))
            msource = SourceTypes::Field;
    } catch (const XmlException &) {
    }
}

void QBValueListObject::updateCustom()
{
    if (!writable())
        return;
    try {
        const XmlNode values = firstMatch(*xml(), QStringLiteral("//ValueList/CustomValues"));
        // The inner call takes the first element below CustomValues whatever its name, the outer
        // one that element's text. If either is missing, the old values stay.
        const XmlNode text = firstChildOf(firstChildOf(values), true);
        if (text.isNull())
            return;
        mcustomValues = text.value();
    } catch (const XmlException &) {
    }
}

void QBValueListObject::updateExternal()
{
    if (!writable())
        return;
    try {
        const XmlDocument copy = *xml();
        const XmlNode list = firstMatch(copy, QStringLiteral("//ValueList/External/ValueList"));
        if (!list.isNull())
            mexternalvaluelist = list.attribute(QStringLiteral("name"));
        const XmlNode reference = firstMatch(copy, QStringLiteral("//ValueList/External/FileReference"));
        if (reference.isNull())
            return;
        mfilereference = reference.attribute(QStringLiteral("name"));
        // The paths are the text of the first element below FileReference, whatever its name;
        // without such text mpaths stays as it was.
        const XmlNode text = firstChildOf(firstChildOf(reference), true);
        if (!text.isNull())
            mpaths = text.value();
    } catch (const XmlException &) {
    }
}

void QBValueListObject::updateField()
{
    if (!writable())
        return;
    try {
        const XmlDocument copy = *xml();

        const XmlNode primary = firstMatch(copy, QStringLiteral("//ValueList/PrimaryField"));
        if (!primary.isNull()) {
            mShowFirstField = isTrue(primary.attribute(QStringLiteral("show")));
            // Only a true flag sets the sort field here. The secondary part is read later and
            // wins: with sort true on both parts, mSortField goes to 1 and then to 2.
            if (isTrue(primary.attribute(QStringLiteral("sort"))))
                mSortField = 1;
            const QString language = primary.attribute(QStringLiteral("resortLanguage"));
            if (!language.isEmpty())
                mresortLanguage = language;
            if (primary.childCount() == 1) {
                const XmlNode field = primary.firstChild();
                mtable1 = field.attribute(QStringLiteral("table"));
                mfield1 = field.attribute(QStringLiteral("name"));
            }
        }

        const XmlNode secondary = firstMatch(copy, QStringLiteral("//ValueList/SecondaryField"));
        if (!secondary.isNull()) {
            mShowSecondField = isTrue(secondary.attribute(QStringLiteral("show")));
            if (isTrue(secondary.attribute(QStringLiteral("sort"))))
                mSortField = 2;
            const QString language = secondary.attribute(QStringLiteral("resortLanguage"));
            // The secondary language replaces the primary one only when the second field is shown,
            // which is why the show flag is read before it.
            if (!language.isEmpty() && mShowSecondField)
                mresortLanguage = language;
            if (secondary.childCount() == 1) {
                const XmlNode field = secondary.firstChild();
                mtable2 = field.attribute(QStringLiteral("table"));
                mfield2 = field.attribute(QStringLiteral("name"));
            }
        } else {
            // Without a SecondaryField element there is no second field to sort by, so the first
            // field sorts whatever its own flag says.
            mShowSecondField = false;
            mSortField = 1;
        }

        const XmlNode related = firstMatch(copy, QStringLiteral("//ValueList/ShowRelated"));
        // A missing ShowRelated counts as off, while mtable3 keeps its last name.
        if (related.isNull()) {
            mShowRelatedValue = false;
        } else {
            mShowRelatedValue = isTrue(related.attribute(QStringLiteral("value")));
            if (related.childCount() == 1)
                mtable3 = related.firstChild().attribute(QStringLiteral("name"));
        }
    } catch (const XmlException &) {
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

bool QBValueListObject::writable() const
{
    // The readers and most writers share this test. writeCustomValues and setName ask only for a
    // node, so they also work on an element without children.
    return !node.isNull() && node.childCount() > 0;
}

QString QBValueListObject::toMarkers(const QString &text)
{
    QString converted = text;
    // The pair has to go first: "A\r\nB" then becomes A, one marker, B. With the single characters
    // replaced first, it would give two markers, an empty line between A and B.
    converted.replace(QLatin1String("\r\n"), kReturnMarker);
    converted.replace(QLatin1Char('\r'), kReturnMarker);
    converted.replace(QLatin1Char('\n'), kReturnMarker);
    return converted;
}

QString QBValueListObject::fromMarkers(const QString &text)
{
    QString converted = text;
    converted.replace(kReturnMarker, kLineEnd, Qt::CaseInsensitive);
    return converted;
}

void QBValueListObject::setTextOf(XmlNode element, const QString &text)
{
    // Existing text is overwritten even with an empty string, which is how a text is cleared. Only
    // the first text child changes.
    if (XmlNode present = firstChildOf(element, true); !present.isNull()) {
        present.setValue(text);
        return;
    }
    // An element without text yet (an empty value list, a new path list): give it one.
    if (!text.isEmpty()) {
        XmlDocument document = element.ownerDocument();
        element.appendChild(document.createTextNode(text));
    }
}

void QBValueListObject::writeField(bool first)
{
    if (!writable())
        return;
    try {
        XmlNode part = getNodeWithName(first ? QStringLiteral("PrimaryField") : QStringLiteral("SecondaryField"));
        if (part.isNull())
            return;
        // An empty part gets a Field child first, so that the sole-child test below finds one to
        // fill.
        if (part.childCount() == 0) {
            XmlDocument document = node.ownerDocument();
            part.appendChild(document.createElement(QStringLiteral("Field")));
        }
        const bool show = first ? mShowFirstField : mShowSecondField;
        // An mSortField of 1 means that the first field sorts, any other value the second, so the
        // two parts never both get a true flag. With 2, the primary part gets sort false and the
        // secondary part sort true.
        const bool sorts = first ? mSortField == 1 : mSortField != 1;
        const int otherSort = first ? 2 : 1;
        part.setAttribute(QStringLiteral("show"), trueFalse(show));
        part.setAttribute(QStringLiteral("sort"), trueFalse(sorts));
        // The language stays only on a shown part that the other field does not outrank. With
        // mSortField 2 the primary part loses resortLanguage, and the secondary part gets it if
        // the second field is shown and a language is set.
        if (mresortLanguage.isEmpty() || !show || mSortField == otherSort)
            part.removeAttribute(QStringLiteral("resortLanguage"));
        else
            part.setAttribute(QStringLiteral("resortLanguage"), mresortLanguage);
        if (part.childCount() == 1) {
            XmlNode field = part.firstChild();
            field.setAttribute(QStringLiteral("table"), first ? mtable1 : mtable2);
            field.setAttribute(QStringLiteral("name"), first ? mfield1 : mfield2);
        }
    } catch (const XmlException &) {
    }
}

void QBValueListObject::writeRelatedData()
{
    if (!writable())
        return;
    try {
        XmlNode related = getNodeWithName(QStringLiteral("ShowRelated"));
        if (related.isNull())
            return;
        if (related.childCount() == 0) {
            XmlDocument document = node.ownerDocument();
            related.appendChild(document.createElement(QStringLiteral("Table")));
        }
        related.setAttribute(QStringLiteral("value"), trueFalse(mShowRelatedValue));
        if (related.childCount() == 1)
            related.firstChild().setAttribute(QStringLiteral("name"), mtable3);
    } catch (const XmlException &) {
    }
}

void QBValueListObject::writeExternal()
{
    if (!writable())
        return;
    try {
        XmlNode external = getNodeWithName(QStringLiteral("External"));
        if (external.isNull())
            return;
        // An External without children gets the whole structure: a ValueList, and a FileReference
        // that holds a UniversalPathList. One that has only some of these is not completed here.
        if (external.childCount() == 0) {
            XmlDocument document = node.ownerDocument();
            external.appendChild(document.createElement(QStringLiteral("ValueList")));
            XmlNode reference = external.appendChild(document.createElement(QStringLiteral("FileReference")));
            reference.appendChild(document.createElement(QStringLiteral("UniversalPathList")));
        }
        XmlNode list = getNodeWithName(external, QStringLiteral("ValueList"));
        XmlNode reference = getNodeWithName(external, QStringLiteral("FileReference"));
        XmlNode pathList = getNodeWithName(reference, QStringLiteral("UniversalPathList"));
        // All three are checked before the first change, so a missing one leaves the others as
        // they were.
        if (list.isNull() || reference.isNull() || pathList.isNull())
            return;
        list.setAttribute(QStringLiteral("name"), mexternalvaluelist);
        reference.setAttribute(QStringLiteral("name"), mfilereference);
        setTextOf(pathList, mpaths);
    } catch (const XmlException &) {
    }
}

void QBValueListObject::writeCustomValues()
{
    if (node.isNull())
        return;
    try {
        XmlNode values;
        for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
            if (sameText(child.name(), QStringLiteral("CustomValues"))) {
                values = child;
                break;
            }
        }
        XmlDocument document = node.ownerDocument();
        // A custom list without CustomValues (or without its Text element) gets them, so the
        // values that the user typed reach the clip instead of living in the object only.
        if (values.isNull())
            values = node.appendChild(document.createElement(QStringLiteral("CustomValues")));
        // Takes the first child element whatever its name, the same one that updateCustom reads,
        // so a written value is found again.
        XmlNode text = firstChildOf(values);
        if (text.isNull())
            text = values.appendChild(document.createElement(QStringLiteral("Text")));
        setTextOf(text, mcustomValues);
    } catch (const XmlException &) {
    }
}

// ---------------------------------------------------------------------------------------------
// Properties

QString QBValueListObject::name()
{
    if (mname.isEmpty())
        updateName();
    return mname;
}

void QBValueListObject::setName(const QString &value)
{
    changeText(mname, value, [this] {
        if (node.isNull())
            return;
        try {
            node.setAttribute(QStringLiteral("name"), mname);
        } catch (const XmlException &) {
        }
    });
}

QString QBValueListObject::customValues() const
{
    return fromMarkers(mcustomValues);
}

void QBValueListObject::setCustomValues(const QString &value)
{
    // Values are refused for another source type, since writing them could add a CustomValues
    // element to a list that is not custom.
    if (msource != SourceTypes::Custom)
        return;
    const QString converted = toMarkers(value);
    // Compared in marker form, so a text that differs only in its kind of line break counts as no
    // change.
    if (sameText(converted, mcustomValues))
        return;
    mcustomValues = converted;
    writeCustomValues();
    setDirty();
}

void QBValueListObject::setTable1(const QString &value)
{
    changeText(mtable1, value, [this] { writeField1(); });
}

void QBValueListObject::setField1(const QString &value)
{
    changeText(mfield1, value, [this] { writeField1(); });
}

void QBValueListObject::setTable2(const QString &value)
{
    changeText(mtable2, value, [this] { writeField2(); });
}

void QBValueListObject::setField2(const QString &value)
{
    changeText(mfield2, value, [this] { writeField2(); });
}

void QBValueListObject::setSortfield(int value)
{
    if (value == 0)
        return;
    // Both parts are rewritten because this choice settles the sort flag and the language of each.
    change(mSortField, value, [this] {
        writeField1();
        writeField2();
    });
}

void QBValueListObject::setShowFirstField(bool value)
{
    change(mShowFirstField, value, [this] {
        writeField1();
        writeField2();
    });
}

void QBValueListObject::setShowSecondField(bool value)
{
    // With the flag off, writeField also removes resortLanguage from the secondary part; switching
    // it on puts mresortLanguage back unless the first field sorts.
    change(mShowSecondField, value, [this] {
        writeField1();
        writeField2();
    });
}

void QBValueListObject::setShowRelatedValue(bool value)
{
    change(mShowRelatedValue, value, [this] { writeRelatedData(); });
}

void QBValueListObject::setTable3(const QString &value)
{
    changeText(mtable3, value, [this] { writeRelatedData(); });
}

QString QBValueListObject::paths() const
{
    return fromMarkers(mpaths);
}

void QBValueListObject::setPaths(const QString &value)
{
    // Unlike the custom values, the paths cannot be cleared here: an empty value is ignored.
    if (value.isEmpty())
        return;
    const QString converted = toMarkers(value);
    if (sameText(converted, mpaths))
        return;
    mpaths = converted;
    writeExternal();
    setDirty();
}

void QBValueListObject::setExternalvaluelist(const QString &value)
{
    if (value.isEmpty() || sameText(value, mexternalvaluelist))
        return;
    // Stored first, because writeExternal writes the list name, the file reference and the paths
    // together from the fields.
    mexternalvaluelist = value;
    writeExternal();
    setDirty();
}

void QBValueListObject::setFilereference(const QString &value)
{
    // The source type is not tested, unlike in setCustomValues; writeExternal returns without
    // writing when it gets no External element.
    if (value.isEmpty() || sameText(value, mfilereference))
        return;
    mfilereference = value;
    writeExternal();
    setDirty();
}

std::optional<XmlDocument> QBValueListObject::getAsClipBoard(const QBClipObjectList &objects)
{
    return snippetDocument(objects);
}
