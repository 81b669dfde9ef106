// SymbolsDefinition: one symbol rule of a highlight definition: a pattern, the type label its
// symbols get, and whether the host should keep them out of its lists. Its XML form is the
// "symbol" element of the highlight-definition format.
#pragma once

#include "toolkit/Xml.h"

#include <QString>
#include <memory>

class SymbolsDefinition {
public:
    [[nodiscard]] const QString &EntryRegex() const { return mRegex; }
    void setEntryRegex(const QString &pattern) { mRegex = pattern; }
    [[nodiscard]] const QString &Type() const { return mType; }
    void setType(const QString &type) { mType = type; }

    // Reads a "symbol" element: type, hide (set only by "True", any case), the last entryRegEx.
    // An entryRegEx without text raises RuntimeException.
    void loadFromXmlNode(const toolkit::XmlNode &node);
    // Appends a "symbol" element at the given indentation level to parent.
    void appendToXMLNode(toolkit::XmlNode &parent, int level) const;

    bool hide = false;

private:
    QString mRegex;
    QString mType;
};

using SymbolsDefinitionPtr = std::shared_ptr<SymbolsDefinition>;
