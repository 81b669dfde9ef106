/*
 * Builds the benchmark texts and the editors that show them; the shared ones are made on first
 * call and kept in function-local statics. A text passes through colouredFieldOf or
 * colouredScintillaOf, which load it and drive the colouring before returning. The first caller
 * pays for that, so a benchmark should fetch its editor before its timed loop. Scrolling or edits
 * left by one benchmark are still there for the next.
 */
#include "EditorClip.h"

#include "BenchSupport.h"
#include "editor/CodeEditField.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <memory>

#ifdef QB_HAVE_QSCINTILLA
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>
#include "reference/ScintillaFont.h"
#endif

namespace editorclip {

QString firstLines(int lines)
{
    const QString all = QString::fromUtf8(scriptDocument());
    qsizetype at = 0;
    // After each pass `at` is the start of the next line, so cutting at `at - 1` drops the last
    // line's ending: for "a\nb\nc" and 2 lines it goes 2, then 4, and left(3) gives "a\nb". With
    // too few line ends it becomes -1 and the whole text is returned.
    for (int line = 0; line < lines && at >= 0; ++line) {
        at = all.indexOf(QLatin1Char('\n'), at);
        if (at >= 0)
            ++at;
    }
    return at > 0 ? all.left(at - 1) : all;
}

const QString &clipText()
{
    static const QString text = firstLines(Lines);
    return text;
}

namespace {

std::unique_ptr<CodeEditField> colouredFieldOf(const QString &text, const QString &font = {})
{
    std::unique_ptr<CodeEditField> f = xmlViewField(Width, Height);
    if (!font.isEmpty())
        f->setTextFont(font);
    f->setText(text);
    // The highlighter gets its turns from the event loop, so the loop is pumped until no task is
    // left.
    while (f->HighLighterTaskBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 200; ++i) // the indentation slices after the load
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return f;
}

} // namespace

CodeEditField &colouredField()
{
    static std::unique_ptr<CodeEditField> field = colouredFieldOf(clipText());
    return *field;
}

const QString &longLineText()
{
    static const QString text = [] {
        constexpr qsizetype kLength = 5'000'000;
        QString data(kLength, QLatin1Char('x'));
        // MARK0 starts at 250,000 and MARK9 at 4,750,000, 500,000 apart; five characters replace
        // five, so the length stays 5,000,000.
        for (int i = 0; i < 10; ++i)
            data.replace(kLength / 20 + i * (kLength / 10), 5, QStringLiteral("MARK%1").arg(i));
        return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">\n\t<Step enable=\"True\" id=\"89\" name=\"# (comment)\">\n"
                              "\t\t<Text>") +
               data + QStringLiteral("</Text>\n\t</Step>\n</fmxmlsnippet>");
    }();
    return text;
}

CodeEditField &colouredLongLineField()
{
    static std::unique_ptr<CodeEditField> field = colouredFieldOf(longLineText());
    return *field;
}

const QString &longLineOfWordsText()
{
    static const QString text = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">\n\t<Step enable=\"True\" id=\"89\" "
                                               "name=\"# (comment)\">\n\t\t<Text>") +
                                wordsOfLength(5'000'000) + QStringLiteral("</Text>\n\t</Step>\n</fmxmlsnippet>");
    return text;
}

CodeEditField &colouredLongLineOfWordsField(bool proportional)
{
    // One slot per font kind, each filled when first asked for.
    static std::unique_ptr<CodeEditField> fields[2];
    std::unique_ptr<CodeEditField> &field = fields[proportional ? 1 : 0];
    if (!field)
        field = colouredFieldOf(longLineOfWordsText(), proportional ? proportionalFont() : QString());
    return *field;
}

QString proportionalFont()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

#ifdef QB_HAVE_QSCINTILLA
std::unique_ptr<QsciScintilla> newScintilla()
{
    auto e = std::make_unique<QsciScintilla>();
    e->resize(Width, Height);
    // The editor is the lexer's parent and deletes it.
    auto *lexer = new QsciLexerXML(e.get());
    lexer->setDefaultFont(scintillaFont());
    e->setLexer(lexer);
    e->setMarginLineNumbers(0, true);
    e->setMarginWidth(0, QStringLiteral("000000"));
    e->setFolding(QsciScintilla::BoxedTreeFoldStyle);
    return e;
}

namespace {

std::unique_ptr<QsciScintilla> colouredScintillaOf(const QString &text)
{
    std::unique_ptr<QsciScintilla> e = newScintilla();
    e->setText(text);
    // Scintilla otherwise styles lazily, as text is shown; 0 to -1 styles the whole document now.
    e->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    return e;
}

} // namespace

QsciScintilla &colouredScintilla()
{
    static std::unique_ptr<QsciScintilla> editor = colouredScintillaOf(clipText());
    return *editor;
}

QsciScintilla &colouredLongLineScintilla()
{
    static std::unique_ptr<QsciScintilla> editor = colouredScintillaOf(longLineText());
    return *editor;
}

QsciScintilla &colouredLongLineOfWordsScintilla()
{
    static std::unique_ptr<QsciScintilla> editor = colouredScintillaOf(longLineOfWordsText());
    return *editor;
}
#endif

} // namespace editorclip
