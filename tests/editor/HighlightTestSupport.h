// Helpers of the highlighting tests: contexts made in a line, a line highlighted into plain
// comparable runs, and a small XML definition with the tag, comment and entity contexts of the
// source view.
#pragma once

#include "editor/HighlightDefinition.h"
#include "editor/TextLine.h"

#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace hltest {

// Turns a definition and a line of text into plain values that gtest can compare with == and print
// through operator<<. loadXmlDefinition() passes the text of xmlDefinition() to the definition's
// own reader, runs() highlights one line with the result and copies its segments, and contiguous()
// checks the offsets and lengths of that copy. The context runs() stores through endContext can be
// given to the next call as open, which carries a construct such as a comment across lines.
struct Seg {
    qint64 offset;
    qint64 length;
    qint64 type;
    QRgb color;
    bool operator==(const Seg &) const = default;
};

// hex stays set on a stream, so dec is restored before the next number is printed. Colours are not
// padded: 0x0000AA prints as #aa.
inline std::ostream &operator<<(std::ostream &out, const Seg &r)
{
    return out << "{" << r.offset << "," << r.length << ",t" << r.type << ",#" << std::hex << r.color << std::dec << "}";
}

// entry has no default, so a context built from a start and end pair passes an empty one
// explicitly.
inline HighlightContextPtr context(const QString &name, QRgb color, const QString &entry,
                                   const QString &start = {}, const QString &end = {})
{
    auto c = std::make_shared<HighlightContext>(false, false);
    c->setName(name);
    c->setHighlightColor(color);
    c->setEntryRegEx(entry);
    c->setStartRegEx(start);
    c->setEndRegEx(end);
    return c;
}

// Highlights text as a line is (a CR appended, its run dropped) and answers the runs.
inline std::vector<Seg> runs(HighlightDefinition &definition, const QString &text,
                             const HighlightContextPtr &open = nullptr, HighlightContextPtr *endContext = nullptr,
                             std::vector<TextPlaceholderPtr> *placeholdersOut = nullptr)
{
    std::vector<TextSegment> words;
    std::vector<TextPlaceholderPtr> placeholders;
    const HighlightContextPtr end = definition.Highlight(text + QLatin1Char('\r'), words, placeholders, open);
    // Must run before the copy below. For "abc" the highlighter was given four characters, and the
    // expected runs cover three.
    TextLine::dropAppendedBreak(words);
    if (endContext)
        *endContext = end;
    if (placeholdersOut)
        *placeholdersOut = placeholders;
    std::vector<Seg> out;
    for (const TextSegment &w : words)
        out.push_back({w.Offset(), w.Length(), w.Type, w.TextColor});
    return out;
}

// Runs cover the text without gaps or overlaps.
inline ::testing::AssertionResult contiguous(const std::vector<Seg> &rs, qint64 length)
{
    // The offset the next run must have. Runs {0,3} and {3,2} move it 0, 3, 5 and pass for length
    // 5; an empty list passes for length 0 alone.
    qint64 at = 0;
    for (const Seg &r : rs) {
        if (r.offset != at)
            return ::testing::AssertionFailure() << "gap or overlap at " << at << ": " << r;
        at += r.length;
    }
    if (at != length)
        return ::testing::AssertionFailure() << "runs end at " << at << ", text at " << length;
    return ::testing::AssertionSuccess();
}

// These repeat the colours written in xmlDefinition() and must change with them. The alpha byte is
// zero, so an opaque 0xFF0000AA would not equal Tag.
constexpr QRgb Tag = 0x0000AA, Attr = 0x00AA00, Str = 0xAA0000, Comment = 0x777777, Entity = 0xAA00AA, Text = 0x111111;

// The source view's contexts: tags with attributes and strings inside, XML comments, entities.
inline QString xmlDefinition(const QString &extra = {})
{
    // arg() replaces %1, so no expression here may contain a percent sign followed by a digit.
    // extra stands before the contexts because a context gets the placeholder context known when
    // it is read.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.2">
  <name>XML</name>
  <blockStartMarker indent="1">^\s*(&lt;[^!?%/](?!.+?(/&gt;|&lt;/.+?&gt;))|&lt;[!%]--(?!.+?--%?&gt;)|&lt;%[!]?(?!.+?%&gt;)|\{\s*(?:$|//|/\*|\\)|\s*/\*\*?\s*$)</blockStartMarker>
  <blockEndMarker>^[^\r|^&lt;]*(&lt;/[^&gt;]+&gt;|[/%]&gt;|--&gt;)\s*$|^\s*\}|^\s*\*\*?/</blockEndMarker>
  <symbols>
    <symbol type="Fields" hide="False"><entryRegEx>&lt;Field [^&gt;]*&gt;</entryRegEx></symbol>
  </symbols>
  %1
  <contexts defaultColor="#111111" caseSensitive="no">
    <highlightContext name="tags" highlightColor="#0000AA">
      <entryRegEx>(?!&lt;\?)(&lt;[^&gt;]*&gt;)</entryRegEx>
      <highlightContext name="attributes" highlightColor="#00AA00">
        <entryRegEx>([\w-]*)[ \t]*=(?=[ \t]*"[^"&gt;&lt;]*")</entryRegEx>
      </highlightContext>
      <highlightContext name="stringsInTags" highlightColor="#AA0000">
        <entryRegEx>("[^"&gt;&lt;]*")|('[^'&gt;&lt;]*')</entryRegEx>
      </highlightContext>
    </highlightContext>
    <highlightContext name="comment" highlightColor="#777777">
      <startRegEx>&lt;!--</startRegEx>
      <endRegEx>--&gt;</endRegEx>
    </highlightContext>
    <highlightContext name="Entities" highlightColor="#AA00AA">
      <entryRegEx>(&amp;\w{1,8};)</entryRegEx>
    </highlightContext>
  </contexts>
</highlightDefinition>
)").arg(extra);
}

inline HighlightDefinitionPtr loadXmlDefinition(const QString &extra = {})
{
    auto definition = std::make_shared<HighlightDefinition>();
    // EXPECT, since ASSERT cannot be used in a function that returns a value. After a failed load
    // the definition is still returned.
    EXPECT_TRUE(definition->LoadFromXml(xmlDefinition(extra)));
    return definition;
}

} // namespace hltest
