// QBClipManipulator: changes the text of one clip's FileMaker XML in place.
//
// replaceAll replaces every occurrence of a find text (plain text or a regular expression) in the
// clip's XML and makes the result the clip's new document; the rename operations rewrite the name
// of a base table, a table occurrence, a script or a file reference wherever FileMaker's XML
// refers to it, each through fixed patterns built around the element or attribute that carries
// the name.
//
// The manipulator holds its clip weakly (it never keeps a clip alive); a clip released between
// two calls reads as absent (0 or false). Reading clip() before it was ever set raises
// toolkit::NilObjectException, and so does every operation that reaches the clip: its users set
// the clip first.
//
// replaceAll, step by step:
//   1. no clip, empty XML text or empty find text: 0, nothing changes;
//   2. line ends of the XML text (CR, LF, CR LF) become LF; the texts given are left as they are;
//   3. the pattern and the replacement by case (cleanup escapes regular-expression syntax,
//      cleanupUsablity makes "&", "<", ">" XML entities):
//        regExSearch sourceText   pattern                          replacement
//        true        true         findString                       replaceString
//        true        false        cleanupUsablity(findString)      cleanupUsablity(replaceString)
//        false       true         cleanup(findString)              cleanup(replaceString)
//        false       false        cleanupUsablity(cleanup(find))   cleanup(cleanupUsablity(repl))
//   4. options: caseless = ignoreCase; for regular expressions dot-all = dotmatch, lazy
//      quantifiers unless greedy, "^"/"$" at every line unless targetasoneline; plain text is
//      matched lazily, multi-line, without dot-all (which changes nothing for an escaped text);
//   5. every match is replaced in one pass (toolkit::RegEx: "\1" names a group);
//   6. nothing replaced: 0, and the clip is not touched (so it is not marked changed); an
//      empty result: 0, clip unchanged;
//   7. the result goes back through QBClip::setClipboard(text, true): refused (not "<" first,
//      not well-formed, no clip type): -1; otherwise the true number of replacements.
// A pattern that does not compile raises toolkit::RegExException to the caller.
//
// Main thread only; nothing is locked.
#pragma once

#include "macos/QBClipManipulatorInterface.h"

#include <QString>
#include <memory>

class QBClip;

class QBClipManipulator : public QBClipManipulatorInterface {
public:
    QBClipManipulator() = default;

    // The bound clip; none when it no longer exists. Raises toolkit::NilObjectException when no
    // clip was ever set.
    [[nodiscard]] std::shared_ptr<QBClip> clip() const;
    void setClip(const std::shared_ptr<QBClip> &clip) override;

    int replaceAll(const QString &findString, const QString &replaceString, bool regExSearch, bool ignoreCase,
                   bool dotmatch, bool greedy, bool targetasoneline, bool sourceText) override;

    // The rename operations: false without any change when checkParameters refuses the names;
    // otherwise true when at least one of the operation's passes replaced something and the clip
    // took the result. A pass that finds nothing writes nothing back.
    virtual bool replaceBaseTableName(const QString &oldName, const QString &newName);
    // kind 4: layout-object script triggers; 0: triggers, then script steps; other: script steps.
    virtual bool replaceFileReference(const QString &scriptName, const QString &oldName, const QString &newName,
                                      int kind);
    // kind 0 any Script element, 1 those beginning with includeInMenu, 2 those beginning with id,
    // 3 scripts inside script steps, 4 scripts of script triggers; any other kind: false.
    virtual bool replaceScriptName(const QString &oldName, const QString &newName, int kind);
    virtual bool replaceTableOccurrenceName(const QString &oldName, const QString &newName);
    virtual bool replaceTableOccurrenceName(const QString &oldName, const QString &newName, const QString &fieldName);

    // Plain text into a pattern or replacement that means that text: every backslash doubled,
    // then a backslash before each of ( ) [ ] { } ? * + | ^ $ .
    [[nodiscard]] static QString cleanup(const QString &text);
    // Shown text into XML source form: "&" (but not "&amp;") -> "&amp;", "<" -> "&lt;",
    // ">" -> "&gt;"; nothing else (quotes stay).
    [[nodiscard]] static QString cleanupUsablity(const QString &text);

    // Makes this class the scripting interface's manipulator (QBClipManipulatorInterface).
    static void install();

private:
    [[nodiscard]] static bool checkParameters(const QString &oldName, const QString &newName);
    [[nodiscard]] static bool doCheck(const QString &text, const QString &pattern);
    bool regExReplace(const QString &pattern, const QString &replacement);
    [[nodiscard]] QString text() const; // the clip's XML text; "" without a clip

    std::weak_ptr<QBClip> clipRef; // never owns the clip
    bool m_clipSet = false;        // false until setClip was given a clip
};
