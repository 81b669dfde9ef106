// LocString: one localised text constant of a loc module: its key and its English default.
//
// Promise: text(language) asks LocLookup anew on every call (nothing is cached here) and returns
// the lookup's answer unchanged: no trimming, no removal of the "&" access-key marker, no filling
// of placeholders ("%1", "^1", "<path>"); filling is the reader's work. The empty language code
// means the language in which the application runs.
//
// A LocString is a constexpr value made of two pointers to string literals; copying it is free.
// The key is "<module>.<constant>" spelled exactly, case included ("locMenu.KHelpHTML").
#pragma once

#include <QString>

class LocString {
public:
    constexpr LocString(const char *key, const char16_t *english) : m_key(key), m_english(english) {}

    // The text in the given language, or the English default where that language has none.
    [[nodiscard]] QString text(const QString &language = {}) const;
    // The text in the running language, so a constant can stand wherever a QString is wanted.
    operator QString() const { return text(); }

    [[nodiscard]] QString key() const { return QString::fromLatin1(m_key); }
    [[nodiscard]] QString english() const { return QString::fromUtf16(m_english); }

private:
    const char *m_key;          // ASCII, a string literal
    const char16_t *m_english;  // UTF-16, a string literal
};
