// Real FileMaker scripts and script-step clips: every step renders, and no line shows a bare
// key number where FileMaker shows a word.
#include "StepsTestSupport.h"

#include "clips/ClipTools.h"
#include "clips/QBClip.h"
#include "clips/QBScriptDefinitionObject.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>

using namespace stepstest;

namespace {

class CorpusWords : public StepsTest {};

// Every step of the clip: the clip's own steps, or the steps of each of its scripts.
QList<std::shared_ptr<QBScriptStepsObject>> stepsOf(const QBClip &clip)
{
    QList<std::shared_ptr<QBScriptStepsObject>> steps;
    for (const QBClipObjectPtr &object : clip.clipObjects) {
        if (auto step = std::dynamic_pointer_cast<QBScriptStepsObject>(object)) {
            steps.append(step);
        } else if (auto *script = dynamic_cast<QBScriptDefinitionObject *>(object.get())) {
            for (const QBClipObjectPtr &inner : script->scriptsteps) {
                if (auto step = std::dynamic_pointer_cast<QBScriptStepsObject>(inner))
                    steps.append(step);
            }
        }
    }
    return steps;
}

// The words of a run without separators, brackets, quotes and the mark of disabled steps.
QString core(QString text)
{
    if (text.startsWith(QLatin1String("// ")))
        text.remove(0, 3);
    static const QRegularExpression punctuation(QStringLiteral("[\\s\\[\\];:\"%#]+"));
    return text.replace(punctuation, QString());
}

TEST_F(CorpusWords, EveryStepRendersAndShowsWordsNotKeyNumbers)
{
    QB_REQUIRE_CORPUS();
    const QList<CorpusClip> files = scriptClips();
    ASSERT_GE(files.size(), 6);
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    int rendered = 0;
    QSet<QString> lines;
    for (const CorpusClip &file : files) {
        SCOPED_TRACE(file.path.toStdString());
        const auto clip = std::make_shared<QBClip>();
        ASSERT_TRUE(clip->setClipboard(ClipTools::TextFromClipboardBytes(qbtest::readFile(file.path)), false));
        clip->updateClipObjects();
        ASSERT_TRUE(spinUntil([&clip] { return clip->isFinished; }));
        const QList<std::shared_ptr<QBScriptStepsObject>> steps = stepsOf(*clip);
        ASSERT_FALSE(steps.isEmpty());

        QHash<const QBScriptStepsObject *, std::shared_ptr<const QBStepPreview>> previews;
        const auto previous = QBScriptStepsObject::setRenderer(
            [&previews](QBScriptStepsObject &s) { previews.insert(&s, QBScriptStepRenderer::render(s)); });
        for (const auto &step : steps)
            step->refresh();
        QBScriptStepsObject::setRenderer(previous);

        for (const auto &step : steps) {
            const qint64 id = step->scriptstepid();
            const QString xml = step->node.toString();
            SCOPED_TRACE(xml.left(300).toStdString());
            const std::shared_ptr<const QBStepPreview> preview = previews.value(step.get());
            ASSERT_TRUE(preview) << "the render failed before its line began";
            ASSERT_FALSE(preview->runs().isEmpty());
            EXPECT_FALSE(step->preview().isNull());
            ++rendered;
            lines.insert(step->clipInfo);

            const QString name = step->StepName();
            EXPECT_FALSE(digitsOnly.match(name).hasMatch()) << "step " << id << " has no name";
            if (id != 89) {
                EXPECT_TRUE(step->clipInfo.startsWith(name)) << step->clipInfo.toStdString();
            }
            // A run made only of digits is data of the step (a calculation, a number) or it is
            // a word the strings table lacks.
            for (const QBStepRun &run : preview->runs()) {
                const QString words = core(run.text);
                if (digitsOnly.match(words).hasMatch()) {
                    EXPECT_TRUE(xml.contains(words)) << "bare key number " << words.toStdString() << " in step " << id;
                }
            }
        }
    }
    EXPECT_GT(rendered, 1500);
    // Real steps of the kinds with options read as FileMaker shows them.
    for (const char *line : {"Allow User Abort [ Off ]", "Open URL [ With dialog: Off ; $fmide_url ]",
                             "Show Custom Dialog [ $fmide_url ]",
                             "Show Custom Dialog [ DictGet ( $result ; \"Result\" ) ; DictGet ( $result ; \"ResultDescription\" ) ]"}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    }
}

} // namespace
