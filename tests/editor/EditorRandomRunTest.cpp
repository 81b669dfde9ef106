// A seeded random run over the whole text model: inserts, removes and replaces with LF, CR,
// CR LF and astral characters at random places (also between a CR and its LF), with the line
// table checked against a plain split after every edit, held line objects checked to find their
// place again, and every edit undone back to the original text and redone to the last one.
// Tiny grow sizes make the small text reach the grow code of the buffer and of the table.
#include "EditorTestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using edtest::TestField;
using edtest::tableMatchesText;

namespace {

const QString pieces[] = {
    "a", "b", "xyz", "\n", "\r", "\r\n", "\n\r", QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\U00010348z"),
    " ", "\t", "line\r\nline\n", "\r\r\n\n",
};

QString randomText(QRandomGenerator &rng)
{
    QString text;
    for (int i = rng.bounded(1, 4); i > 0; --i)
        text += pieces[rng.bounded(int(std::size(pieces)))];
    return text;
}

} // namespace

TEST(EditorRandomRun, TwentyThousandEditsKeepTheTableRightAndUndoBackToTheOriginal)
{
    QRandomGenerator rng(20240611);
    QString original;
    for (int i = 0; i < 60; ++i)
        original += randomText(rng);
    auto field = TestField::make(original);
    field->buffer.setMinimumGrowthForTesting(1);
    field->lines.setGrowSizeForTesting(1);
    field->undo.menusChanged = nullptr;
    ASSERT_TRUE(tableMatchesText(field->lines, field->buffer));

    QList<TextLinePtr> held;
    constexpr int edits = 20000;
    for (int step = 0; step < edits; ++step) {
        const TextPos length = field->buffer.Length();
        TextPos offset = rng.bounded(int(length) + 1);
        // Every fourth edit lands next to a line ending, where the table's special cases are.
        if (step % 4 == 0) {
            const TextPos line = rng.bounded(int(field->lines.Count()));
            offset = std::min(field->lines.lineOffset(line) + field->lines.lineLength(line) - rng.bounded(3), length);
            offset = std::max<TextPos>(offset, 0);
        }
        const int kind = rng.bounded(10);
        // Keep the text between a few hundred and a couple of thousand characters.
        const bool shrink = length > 2000 || (length > 300 && kind < 4);
        if (shrink) {
            field->remove(offset, std::min<TextPos>(rng.bounded(1, 6), length - offset));
        } else if (kind < 6) {
            field->replace(offset, 0, rng.bounded(3) == 0 ? randomText(rng) : pieces[rng.bounded(int(std::size(pieces)))]);
        } else {
            field->replace(offset, std::min<TextPos>(rng.bounded(4), length - offset), randomText(rng));
        }
        ASSERT_TRUE(tableMatchesText(field->lines, field->buffer)) << "step " << step;

        // Line objects made now and then must find their place after later edits.
        if (step % 50 == 0)
            held.append(field->lines.getLine(rng.bounded(int(field->lines.Count()))));
        if (step % 97 == 0) {
            for (const TextLinePtr &line : held) {
                if (!line->table())
                    continue;
                const LineIndex index = field->lines.getLineNumberForOffset(line->Offset(), 0);
                ASSERT_EQ(field->lines.getLine(index), line) << "step " << step;
            }
        }
    }
    const QString edited = field->text();
    ASSERT_EQ(field->undo.undoStack().size(), edits);

    int undone = 0;
    while (field->undo.CanUndo()) {
        field->undo.Undo();
        ++undone;
        if (undone % 500 == 0) {
            ASSERT_TRUE(tableMatchesText(field->lines, field->buffer)) << "undo " << undone;
        }
    }
    EXPECT_EQ(undone, edits);
    EXPECT_EQ(edtest::codePoints(field->buffer), CodePoints::toUtf32(original)); // character for character
    EXPECT_TRUE(tableMatchesText(field->lines, field->buffer));
    EXPECT_FALSE(field->undo.IsDirty());

    while (field->undo.CanRedo())
        field->undo.Redo();
    EXPECT_EQ(field->text(), edited);
    EXPECT_TRUE(tableMatchesText(field->lines, field->buffer));
}
