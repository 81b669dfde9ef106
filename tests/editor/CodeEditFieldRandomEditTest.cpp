// A seeded random run of edits through the field itself: inserts, replaces and the keys'
// backward and forward delete at random places (beside and between the two characters of a
// CR LF, beside astral characters), with the caret put at a random place first. After every
// step the text is compared with a plain string edited the same way and the field's own
// invariant check runs (the selection inside the text, the caret line holding the caret, no
// caret between a CR and its LF); an
// undo now and then is redone at once and must give the same text back. At the end every step
// is undone back to the first text and redone to the last.
#include "FieldTestSupport.h"

#include <QRandomGenerator>
#include <QRegularExpression>

using namespace fieldtest;

namespace {

const QString pieces[] = {
    QStringLiteral("a"), QStringLiteral("xyz"), QStringLiteral("\r"), QStringLiteral("\r\r"), QStringLiteral(" "),
    QString::fromUcs4(U"\U0001F600"), QStringLiteral("line\rline"), QStringLiteral("\t"),
    QStringLiteral("\n"), QStringLiteral("\r\n"),
};

QString randomText(QRandomGenerator &rng)
{
    QString text;
    for (int i = rng.bounded(1, 3); i > 0; --i)
        text += pieces[rng.bounded(int(std::size(pieces)))];
    return text;
}

// The text as the field stores what is inserted: every line end (CR LF, CR, LF) its own ending.
QString withEnding(QString text, const QString &ending)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.replace(lineEnd, ending);
}

// A random code-point offset of text (never inside a surrogate pair).
TextPos randomOffset(QRandomGenerator &rng, const QString &text)
{
    return TextPos(rng.bounded(int(text.toUcs4().size()) + 1));
}

// The UTF-16 index of a code-point offset.
qsizetype index16(const QString &text, TextPos offset)
{
    qsizetype i = 0;
    for (TextPos seen = 0; seen < offset && i < text.size(); ++seen)
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    return i;
}

} // namespace

TEST_F(FieldTest, RandomEditsKeepTextCaretLineAndUndo)
{
    QRandomGenerator rng(20261218);
    QString model;
    for (int i = 0; i < 30; ++i)
        model += randomText(rng);
    field->setText(model);
    field->ResetUndo();
    const QString original = field->Text();
    model = original;
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(QStringLiteral("step %1 on \"%2\"").arg(step).arg(QString(model).replace(u'\r', u'|')).toStdString());
        const int kind = rng.bounded(10);
        if (kind < 3) {
            const TextPos at = randomOffset(rng, model);
            const QString text = randomText(rng);
            field->changeSelection(at, 0, false);
            field->Insert(at, text);
            model.insert(index16(model, at), withEnding(text, field->lines().lineEnding()));
        } else if (kind < 5) {
            const TextPos at = randomOffset(rng, model);
            const TextPos end = randomOffset(rng, model);
            const TextPos from = std::min(at, end);
            const TextPos length = std::max(at, end) - from;
            const QString text = randomText(rng);
            field->changeSelection(rng.bounded(2) ? from + length : from, 0, false);
            field->Replace(from, length, text, false);
            const qsizetype from16 = index16(model, from);
            model.replace(from16, index16(model, from + length) - from16, withEnding(text, field->lines().lineEnding()));
        } else if (kind < 8) {
            const bool forward = kind == 7;
            field->changeSelection(randomOffset(rng, model), 0, false);
            const qsizetype caret16 = index16(model, field->SelStart());
            field->DeleteChars(forward);
            const QString now = field->Text();
            const qsizetype gone = model.size() - now.size();
            ASSERT_TRUE(gone >= 0 && gone <= 2) << "one character (or a CR LF) at most";
            const QString expected = forward ? model.left(caret16) + model.mid(caret16 + gone)
                                             : model.left(caret16 - gone) + model.mid(caret16);
            ASSERT_EQ(now, expected) << (forward ? "forward" : "backward") << " delete at " << caret16;
            model = now;
        } else if (field->CanUndo()) {
            const QString before = field->Text();
            field->Undo();
            ASSERT_NO_THROW(field->checkInvariants()) << "after undo";
            ASSERT_TRUE(field->CanRedo());
            field->Redo();
            ASSERT_EQ(field->Text(), before) << "undo and redo give the text back";
        }
        ASSERT_EQ(field->Text(), model);
        ASSERT_NO_THROW(field->checkInvariants());
    }
    const QString last = field->Text();
    for (int undone = 0; field->CanUndo() && undone < 10000; ++undone) {
        field->Undo();
        ASSERT_NO_THROW(field->checkInvariants());
    }
    EXPECT_EQ(field->Text(), original);
    for (int redone = 0; field->CanRedo() && redone < 10000; ++redone) {
        field->Redo();
        ASSERT_NO_THROW(field->checkInvariants());
    }
    EXPECT_EQ(field->Text(), last);
}
