// QBClipObject: one object inside a clip (a field, base table, script entry, script step,
// custom function, theme or value list), base of the per-type object classes.
//
// Promises
// - `node` is the element of the owning clip's own document, never a copy: an edit written
//   through the object changes the clip's document in place. Subclasses READ their values
//   from a detached copy (`xml()`) and WRITE every accepted edit into `node`, then call
//   setDirty(), which marks the owning clip changed (when the object is linked to one).
// - Text setters of the subclasses ignore an empty text and a text equal to the current one
//   without regard to letter case.
// - `clip` never owns the clip: the clip owns its objects (its clipObjects list), so the
//   back-reference is weak. It is empty until the clip links its objects after an analysis;
//   objects made by another object for its children (fields of a table, steps of a script)
//   are never linked.
// - Errors of the XML layer (toolkit::XmlException) inside refresh/write/getNodeWithName end
//   that operation quietly, keeping what was read or written before; other errors propagate.
//
// Construction: C++ does not dispatch virtual calls from a base constructor, so the base
// constructor only stores the node and every concrete subclass calls its own refresh() at the
// end of its constructor (so an object's values are there as soon as it exists). The
// script-step object is the exception: it stores its node only and reads its step later.
//
// Ownership: objects are held through std::shared_ptr (QBClipObjectPtr) by the clip's object
// list, by parent objects and by the viewers' selections; an object lives as long as one of
// them holds it. It holds its node (which keeps the node's tree alive), never the clip.
#pragma once

#include "toolkit/Xml.h"

#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QBClip;
class QBClipObject;

using QBClipObjectPtr = std::shared_ptr<QBClipObject>;
// An array of clip objects as the clip keeps it (clipObjects) and as the shared operations
// take it; an entry may be null (a "nil" element), which the operations skip or reject.
using QBClipObjectList = QList<QBClipObjectPtr>;

class QBClipObject {
public:
    // Stores the node; see "Construction" above for why refresh() is not called here.
    explicit QBClipObject(const toolkit::XmlNode &node);
    virtual ~QBClipObject();
    QBClipObject(const QBClipObject &) = delete;
    QBClipObject &operator=(const QBClipObject &) = delete;

    // -- fields
    toolkit::XmlNode node;      // the object's element in the clip's own document (may be null)
    std::weak_ptr<QBClip> clip; // not owned: the clip owns this object; set by the clip's postAnalyse
    QString clipInfo;           // one-line summary; empty unless the subclass fills it

    // A new detached document holding a deep copy of `node` as its root element, so that
    // XPath queries beginning with "//" search this element only; none when `node` is null.
    // Every call makes a fresh copy; changes to it never reach the clip.
    [[nodiscard]] std::optional<toolkit::XmlDocument> xml() const;

    // Decodes standard Base64 text and opens the bytes as a picture, in memory; a null image
    // on any failure (nothing is reported).
    [[nodiscard]] virtual QImage MakePictureFromBase64String(const QString &base64) const;

    // Reads the object's values from its node. Empty here; each subclass overrides it.
    virtual void refresh();

    // Tells the owning clip that the object changed (QBClip::setDirty); nothing when the
    // object is not linked to a clip or the clip is gone.
    virtual void setDirty();

    // -- Shared operations on a selection of objects.
    // The FileMaker pasteboard document for the objects: chooses by the class of the FIRST
    // element (theme, value list, custom function, field, table, script step, script entry,
    // in that order); none for an empty array or a first element of none of these classes
    // (a null element). See snippetDocument for the form.
    [[nodiscard]] static std::optional<toolkit::XmlDocument> getAsClipBoard(const QBClipObjectList &objects);
    // A new plain QBClip holding getAsClipBoard's document, installed marked as changed; the
    // clip works out its type from the document. None when getAsClipBoard gives none.
    [[nodiscard]] static std::shared_ptr<QBClip> getAsClip(const QBClipObjectList &objects);

    // The snippet form shared by every subclass's own getAsClipBoard (each subclass's static
    // getAsClipBoard returns exactly this): a new document whose
    // root is <fmxmlsnippet type="FMObjectList"> holding, in array order, a deep copy of the
    // root element of each non-null element's xml() (elements without a node are left out;
    // classes are not checked). None for an empty array. Yields between elements when called
    // on a cooperative thread.
    [[nodiscard]] static std::optional<toolkit::XmlDocument> snippetDocument(const QBClipObjectList &objects);

protected:
    // A child element of `node` named `name` (found without regard to case, or created and
    // appended); null when `node` is null or the name is empty.
    virtual toolkit::XmlNode getNodeWithName(const QString &name);
    // The first child of parent whose node name equals name without regard to case; when
    // there is none, a new empty element of exactly that name appended to parent. Null when
    // parent is null, the name is empty or the XML layer raises an error.
    virtual toolkit::XmlNode getNodeWithName(const toolkit::XmlNode &parent, const QString &name);

    // Case-insensitive text equality, the rule of every text setter.
    [[nodiscard]] static bool sameText(const QString &a, const QString &b);
    // FileMaker's Boolean attribute words: "True" (any case) is true, any other word false; and
    // "True" / "False" for writing.
    [[nodiscard]] static bool isTrue(const QString &word);
    [[nodiscard]] static QString trueFalse(bool value);

    // The course of the setters: a value equal to the current one changes nothing; any other is
    // stored, written into the XML by writeBack, and the owning clip is marked changed.
    template <class T, class WriteBack>
    void change(T &field, const T &value, WriteBack &&writeBack)
    {
        if (value == field)
            return;
        field = value;
        writeBack();
        setDirty();
    }
    // The same for a text property, whose rule is: an empty text, or one equal to the current
    // one without regard to case, changes nothing.
    template <class WriteBack>
    void changeText(QString &field, const QString &value, WriteBack &&writeBack)
    {
        if (value.isEmpty() || sameText(value, field))
            return;
        field = value;
        writeBack();
        setDirty();
    }
};
