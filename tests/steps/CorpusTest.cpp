// Every step of the real FileMaker clips (script-step clips and the steps of scripts) renders,
// begins with its name as FileMaker spells it, and some real steps read as FileMaker shows them.
#include "StepsTestSupport.h"

#include "clips/ClipTools.h"

#include <QFile>
#include <QHash>

using namespace stepstest;

namespace {

class Corpus : public StepsTest {};

// The steps of a clip with their levels as the script-step analyzer gives them.
struct LoadedSteps {
    toolkit::XmlDocument document;
    QList<std::shared_ptr<QBScriptStepsObject>> steps;
};

LoadedSteps load(const QString &path)
{
    LoadedSteps out;
    out.document.load(ClipTools::TextFromClipboardBytes(qbtest::readFile(path)));
    qint64 depth = 0;
    for (const toolkit::XmlNode &node : out.document.xpath(QStringLiteral("//Step"))) {
        auto step = std::make_shared<QBScriptStepsObject>(node);
        step->level = depth;
        const int action = step->levelAction();
        if (action == 1) {
            ++depth;
        } else if (action == -1 && depth > 0) {
            --step->level;
            --depth;
        } else if (action == -2 && depth > 0) {
            --step->level;
        }
        out.steps.append(step);
    }
    return out;
}

bool xmlSafe(const QString &text)
{
    return toolkit::xmlSafeText(text) == text;
}

TEST_F(Corpus, EveryStepRendersAndBeginsWithItsName)
{
    QB_REQUIRE_CORPUS();
    const QList<CorpusClip> clips = scriptClips();
    ASSERT_GE(clips.size(), 6);
    int total = 0;
    for (const CorpusClip &clip : clips) {
        SCOPED_TRACE(clip.path.toStdString());
        LoadedSteps loaded = load(clip.path);
        ASSERT_FALSE(loaded.steps.isEmpty());
        for (const auto &step : loaded.steps) {
            ++total;
            step->refresh();
            const QString text = step->clipInfo;
            const QString name = step->StepName();
            SCOPED_TRACE(text.left(80).toStdString());
            const QImage preview = step->preview();
            ASSERT_FALSE(preview.isNull());
            EXPECT_EQ(preview.size(), QSize(1000, 20));
            EXPECT_TRUE(xmlSafe(text));
            EXPECT_FALSE(text.isEmpty());
            if (step->scriptstepid() == 89) {
                EXPECT_TRUE(text == QLatin1String("#") || text.startsWith(QLatin1String("# ")));
                continue;
            }
            EXPECT_TRUE(text == name || text.startsWith(name + QStringLiteral(" [ ")));
            // FileMaker's own spelling: the English clips write the English names.
            const QString written = step->name();
            if (written != QLatin1String("Variable setzen")) { // the one clip of a German FileMaker
                EXPECT_EQ(name, written);
            }
        }
    }
    EXPECT_GT(total, 1300);
}

TEST_F(Corpus, RealStepsReadAsFileMakerShowsThem)
{
    QB_REQUIRE_CORPUS();
    const QString keep = qbtest::corpusDir() +
                         QStringLiteral("/files/DanShockley__FmClipTools/FMSCRIPT--KEEP-Matching-Records-by-break-point-SORTED.xml");
    LoadedSteps loaded = load(keep);
    QHash<QString, int> seen;
    for (const auto &step : loaded.steps) {
        step->refresh();
        ++seen[step->clipInfo];
    }
    EXPECT_EQ(seen.value(QStringLiteral("Go to Record/Request/Page [ With dialog: Off ; 1 ] ")), 1);
    EXPECT_GT(seen.value(QStringLiteral("Go to Record/Request/Page [ First ] ")), 0);
    EXPECT_EQ(seen.value(QStringLiteral("Perform Script [ \"DEBUGGING_SCRIPT\" ; Parameter :  ]")), 1);
    EXPECT_EQ(seen.value(QStringLiteral("Commit Records/Requests [ With dialog: Off ]")), 1);
    EXPECT_EQ(seen.value(QStringLiteral("Freeze Window")), 1);
    EXPECT_EQ(seen.value(QStringLiteral("Omit Record")), 1);
    EXPECT_EQ(seen.value(QStringLiteral("# ----------------------------------------")) > 0, true);

    // A disabled Insert Text of the CrossCheck script, drawn grey with the comment prefix.
    LoadedSteps crossCheck =
        load(qbtest::corpusDir() + QStringLiteral("/files/fmIDE__Script-fmIDE-Go-to-Thing-from-CrossCheck/fmxmlsnippet.xml"));
    bool found = false;
    for (const auto &step : crossCheck.steps) {
        if (step->scriptstepid() != 61)
            continue;
        found = true;
        step->refresh();
        EXPECT_FALSE(step->Enabled());
        EXPECT_TRUE(step->clipInfo.startsWith(QStringLiteral("Insert Text [ Select ; $url_template ; \"{{$protocol}}://")));
        EXPECT_TRUE(step->clipInfo.endsWith(QStringLiteral("\" ]")));
    }
    EXPECT_TRUE(found);
}

// Indented clips (re-indented by the tools that saved them) read as FileMaker's one-line form.
TEST_F(Corpus, IndentationIsNoContent)
{
    const QString indented = QStringLiteral("<Step enable=\"True\" id=\"1\" name=\"Perform Script\">\n  <Calculated>\n    "
                                            "<Calculation>\n      <![CDATA[$s]]>\n    </Calculation>\n  </Calculated>\n"
                                            "</Step>");
    toolkit::XmlDocument kept;
    kept.setPreserveWhitespace(true);
    kept.load(indented);
    QBScriptStepsObject step(kept.documentElement());
    step.refresh();
    EXPECT_EQ(step.clipInfo, QStringLiteral("Perform Script [ $s ; Parameter :  ]"));
}

} // namespace
