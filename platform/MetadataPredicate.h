// MetadataPredicate: a file-metadata query in Spotlight's query language, parsed once and then
// tested against the metadata of one file after another.
//
// The language, as far as Quillbox's searches use it:
//   query       := or
//   or          := and ( "||" and )*
//   and         := not ( "&&" not )*
//   not         := "!" not | "(" query ")" | comparison
//   comparison  := attribute ( "==" | "=" | "!=" ) value modifiers
//   value       := '...' or "..." (a backslash takes the next character as it is)
//   modifiers   := letters right after the closing quote: c (ignore case), d (ignore
//                  diacritics), w (word by word); others are accepted and change nothing
// In a value, "*" matches any run of characters and "?" any one character, unless escaped.
// Attributes: kMDItemFSName and kMDItemDisplayName (the file name with its extension),
// kMDItemPath (the whole path), kMDItemTextContent (the file's text, see MetadataQuery), and "*"
// (any of these). Any other attribute has no value, so == is false and != true for it.
//
// Comparisons: without w, the whole value must match the pattern. With w, the match must begin
// where a word begins (a letter or digit after anything else, or at the start) and, unless the
// pattern ends with "*", end where a word ends; "Clients*" thus finds every word that begins
// with "Clients". With c letters compare by Unicode case folding; with d accents are dropped
// (the text is decomposed and its combining marks removed) on both sides.
//
// A query that does not parse gives an invalid predicate (isValid() false, error() tells where).
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// What a query can ask of one file.
struct FileMetadata {
    QString name;        // kMDItemFSName, kMDItemDisplayName
    QString path;        // kMDItemPath
    QString textContent; // kMDItemTextContent, unless textLoader is set
    // Reads kMDItemTextContent on the first comparison that needs it, so a file that the other
    // comparisons already decide is never read.
    std::function<QString()> textLoader;
};

class MetadataPredicate {
public:
    explicit MetadataPredicate(const QString &query);
    ~MetadataPredicate();
    MetadataPredicate(MetadataPredicate &&) noexcept;
    MetadataPredicate &operator=(MetadataPredicate &&) noexcept;

    [[nodiscard]] bool isValid() const { return m_root != nullptr; }
    [[nodiscard]] QString error() const { return m_error; }

    // Whether the file's metadata satisfies the query; false for an invalid predicate.
    [[nodiscard]] bool matches(const FileMetadata &file) const;
    // Whether the query reads kMDItemTextContent (so a search can skip reading files it need
    // not open).
    [[nodiscard]] bool readsTextContent() const { return m_readsText; }

    // The text as a comparison with these modifiers sees it.
    [[nodiscard]] static QString fold(const QString &text, bool ignoreCase, bool ignoreDiacritics);

    struct Node; // the parsed query (defined in the .cpp)

private:
    std::unique_ptr<Node> m_root; // null when the query does not parse
    QString m_error;
    bool m_readsText = false;
};

} // namespace platform
