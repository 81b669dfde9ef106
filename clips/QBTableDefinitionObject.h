// QBTableDefinitionObject: one base table (a `BaseTable` element) of a tables clip, with its
// name and one field definition object per child node of the element.
//
// Promises
// - refresh reads the name from the detached copy and rebuilds `fields` over the children of
//   the LIVE element, so a rename through a field object changes the clip's document. The
//   field objects are not linked to the clip.
// - clipInfo is the summary "<name> ( <count> <FileMaker UI string 1132> )", "Customers ( 12
//   fields )" in English; the word comes from FMStringsDictionary in the current language.
// - An element without child nodes (a table without fields) is read and written like any other:
//   its name, and no fields; the name re-reads while empty.
#pragma once

#include "clips/QBClipObject.h"

class QBTableDefinitionObject : public QBClipObject {
public:
    // Stores the node and reads it at once.
    explicit QBTableDefinitionObject(const toolkit::XmlNode &node);

    QString name();
    void setName(const QString &value);

    void refresh() override;

    // The snippet form of QBClipObject::snippetDocument (each table with all its fields).
    [[nodiscard]] static std::optional<toolkit::XmlDocument> getAsClipBoard(const QBClipObjectList &objects);

    QBClipObjectList fields; // one QBFieldDefinitionObject per child node, in document order

protected:
    virtual void write();

private:
    QString mname;
};
