// CodeEditFieldLink: the small object through which undo records and the highlighter reach the
// editor field that owns them. They hold it weakly; the field keeps it in a std::shared_ptr for
// its whole life (the field itself is a widget, owned by its Qt parent, so it cannot be held by
// a shared pointer). Every call is passed on to the field.
#pragma once

#include "HighlighterHost.h"
#include "UndoTarget.h"

class CodeEditField;

class CodeEditFieldLink : public UndoTarget, public HighlighterHost {
public:
    explicit CodeEditFieldLink(CodeEditField &field) : m_field(field) {}

    // -- LinesOwner (both interfaces)
    LineManager &private_lines() override;

    // -- UndoTarget
    void replaceVerbatim(TextPos offset, TextPos length, const QString &text) override;
    void private_remove(TextPos offset, TextPos length, bool moveCaret) override;
    [[nodiscard]] TextPos CaretPos() const override;
    [[nodiscard]] TextPos TextLength() const override;
    void setSelStart(TextPos offset) override;

    // -- HighlighterHost
    [[nodiscard]] GapBuffer &TextStorage() override;
    [[nodiscard]] ModifiedLineRangeManager &changedLines() override;
    [[nodiscard]] DataRange VisibleLineRange() const override;
    [[nodiscard]] qint64 MaxVisibleLines() const override;
    [[nodiscard]] bool EnableLineFoldings() const override;
    void InvalidateLine(LineIndex index) override;

private:
    CodeEditField &m_field; // the owner; it outlives every strong reference to this object
};
