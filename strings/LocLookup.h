// LocLookup: the localised-text lookup behind every loc constant (see LocString).
//
// Promise: text(key, english, language) returns the key's text in that language's table, or
// `english` unchanged where the language has no table or its table lacks the key; nothing is
// reported for a missing text. A key that a table holds with an empty text yields the empty
// text (a language may mean "no shortcut" by it).
//
// Languages: English has no table; its texts are the constants' defaults. Every other language
// may have one table from key to text. Codes compare without regard to case, and "-" and "_"
// are alike; a code with a script or region falls back to its shorter forms: "de_CH" takes a
// key's text from a "de_CH" table, else from the "de" table, else English. The empty code means the running language: the
// first of the user's interface languages (QLocale().uiLanguages(), so QLocale::setDefault()
// chooses it too) that is English or has a table; English when none is.
//
// Tables: the translations that ship with the application are files named by their language
// code with the extension ".tsv" ("ja.tsv", "zh_Hans.tsv"), looked for in the Qt resource
// folder ":/loc" and in the folder "loc" beside the executable; they are read once, on the first
// lookup. None ship today, so every lookup yields English unless a table is registered. File
// format: UTF-8, one "key<TAB>text" per line, "\\", "\t", "\n" and "\r" escaped with a
// backslash; empty lines and lines that begin with "#" are skipped.
//
// Threads: called from the main thread only. Quillbox's threads are fibers that run on the main
// thread, so the tables need no lock.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class LocLookup {
public:
    using Table = QHash<QString, QString>; // key -> text

    // The key's text in `language` (empty: the running language), or `english`.
    [[nodiscard]] static QString text(const QString &key, const QString &english, const QString &language = {});

    // The language the empty code stands for now, normalised ("en", "ja", "zh_hans").
    [[nodiscard]] static QString runningLanguage();

    // Adds texts to the table of `language`, replacing texts it had for the same keys. The
    // shipped tables are read first, so a registered text is never overwritten by them.
    static void registerTranslation(const QString &language, const Table &texts);

    // Reads every "<language>.tsv" of a folder into the tables (over texts already there).
    // Returns one line per file or line that could not be read; the rest is still taken.
    static QStringList loadTranslationFolder(const QString &folder);

    // Drops every table, the shipped ones included (they are not read again).
    static void clearTranslations();
    // Drops every table and reads the shipped ones again.
    static void reloadTranslations();

    // The languages that have a table, normalised and sorted.
    [[nodiscard]] static QStringList languages();

    // "de-CH" -> "de_ch": the form in which codes are compared.
    [[nodiscard]] static QString normalisedLanguage(const QString &code);
};
