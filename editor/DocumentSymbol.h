// DocumentSymbol: a thing in the text a user may want to jump to (a field, table, script ...),
// found by a symbol rule of the highlight definition when a line is highlighted. Offset counts
// characters (code points) from the start of the text that was scanned: the line for the
// symbols a line keeps, the whole text once the editor hands them out.
#pragma once

#include <QMetaType>
#include <QString>
#include <memory>

class DocumentSymbol {
public:
    DocumentSymbol(const QString &name, qint64 offset, const QString &type, bool hide)
        : hide(hide), Name(name), Offset(offset), Type(type) {}

    bool hide = false; // copied from the rule: the host does not list it
    QString Name;      // the whole matched text, trimmed of blanks
    qint64 Offset = 0; // where the match (before trimming) begins
    QString Type;      // the rule's type label
};

using DocumentSymbolPtr = std::shared_ptr<DocumentSymbol>;
Q_DECLARE_METATYPE(DocumentSymbolPtr)
