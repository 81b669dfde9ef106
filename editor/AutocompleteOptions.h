// AutocompleteOptions: the answer of one autocomplete lookup: the candidate completions the host
// offers for the word at the caret. The host fills Options and LongestCommonPrefix; the editor
// field sets Prefix (the word looked up, trimmed) and CurrentPathComponent (the part of Prefix
// after its last "."); the suggestion window only reads Options.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>

struct AutocompleteOptions {
    QString Prefix;
    QStringList Options; // in the order the list shows them
    QString LongestCommonPrefix;
    QString CurrentPathComponent;
};

using AutocompleteOptionsPtr = std::shared_ptr<AutocompleteOptions>;
Q_DECLARE_METATYPE(AutocompleteOptionsPtr)
