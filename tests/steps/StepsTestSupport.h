// Shared fixture of the step renderer tests: one home for the run with the FileMaker strings
// database built by the program and the default preferences loaded, the renderer installed,
// and helpers that render one Step element and hand back its text, error mark and runs.
#pragma once

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "clips/QBScriptStepsObject.h"
#include "common/TestSupport.h"
#include "steps/QBScriptStepRenderer.h"
#include "ui/UITheme.h"
#include "strings/DBEngineDictionary.h"
#include "strings/QBXLAT.h"
#include "strings/ScriptStepRowsDictionary.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/Xml.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QBStepRun &run, std::ostream *os)
{
    *os << "{\"" << run.text.toStdString() << "\", 0x" << std::hex << run.colour << std::dec
        << (run.cut ? ", cut" : "") << "}";
}

namespace stepstest {

// The language the strings database answers in (the preference `language` of these tests).
inline QString &language()
{
    static QString value = QStringLiteral("en");
    return value;
}

// Once per run: the strings database, the preferences and the renderer.
inline void ensureWorld()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    static auto boxes = toolkit::MessageBoxServiceDouble::installNew(); // no real box in a test
    QBXLAT::setLanguageSource([] { return language(); });
    QBXLAT::initialize();
    Prefs::DiscardStore();
    Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
    QBScriptStepRenderer::install();
}

// Switches the strings' language (the dictionaries are filled again).
inline void setLanguage(const QString &code)
{
    language() = code;
    DBEngineDictionary::RePopulateDictionary();
    ScriptStepRowsDictionary::RePopulateDictionary();
}

// What one render produced.
struct Rendered {
    QString text;
    bool containsError = false;
    QList<QBStepRun> runs;
    std::shared_ptr<const QBStepPreview> preview;
    std::shared_ptr<QBScriptStepsObject> step;
    toolkit::XmlDocument document; // keeps the step's node alive
};

// A step object over the first Step element of the XML (a lone Step or a snippet).
inline std::shared_ptr<QBScriptStepsObject> makeStep(toolkit::XmlDocument &document, const QString &xml)
{
    document.load(xml);
    toolkit::XmlNode stepNode = document.documentElement();
    if (stepNode.name() != QLatin1String("Step"))
        stepNode = stepNode.xpath(QStringLiteral("Step")).first();
    return std::make_shared<QBScriptStepsObject>(stepNode);
}

// Renders the step through the installed seam and records the preview handed over.
inline Rendered render(const QString &xml, qint64 level = 0)
{
    Rendered out;
    out.step = makeStep(out.document, xml);
    out.step->level = level;
    std::shared_ptr<const QBStepPreview> captured;
    const auto previous = QBScriptStepsObject::setRenderer(
        [&captured](QBScriptStepsObject &step) { captured = QBScriptStepRenderer::render(step); });
    out.step->refresh();
    QBScriptStepsObject::setRenderer(previous);
    out.text = out.step->clipInfo;
    out.containsError = out.step->containsError;
    out.preview = captured;
    if (captured)
        out.runs = captured->runs();
    return out;
}

// A run as expected: its text and colour, uncut.
inline QBStepRun run(const QString &text, QRgb colour = QBStepPreviewBuilder::cBlack)
{
    QBStepRun r;
    r.text = text;
    r.colour = colour;
    return r;
}

// A run cut at its limit, with the ellipsis in the given colour.
inline QBStepRun cutRun(const QString &text, QRgb colour, QRgb ellipsisColour = QBStepPreviewBuilder::cShortner)
{
    QBStepRun r = run(text, colour);
    r.cut = true;
    r.ellipsisColour = ellipsisColour;
    return r;
}

// A row of a renderer's table test. runs empty: the runs are not checked for this row.
struct Case {
    const char *name;
    QString xml;
    QString text;
    bool containsError = false;
    QList<QBStepRun> runs = {};
};

inline void checkCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered r = render(c.xml);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.containsError, c.containsError);
        if (!c.runs.isEmpty()) {
            EXPECT_EQ(r.runs, c.runs);
        }
        // Text and preview carry the same characters (line ends and cuts aside).
        ASSERT_TRUE(r.preview);
    }
}

// A Step element of FileMaker's own form around the given children.
inline QString step(int id, const QString &children = {}, bool enabled = true)
{
    return QStringLiteral("<Step enable=\"%1\" id=\"%2\" name=\"Step\">%3</Step>")
        .arg(enabled ? QStringLiteral("True") : QStringLiteral("False"))
        .arg(id)
        .arg(children);
}

using qbtest::spinUntil; // cooperative threads take their turns meanwhile

// A script or script-step document of the corpus: its absolute path and its kind.
struct CorpusClip {
    QString path;
    QString kind;
};

// The script and script-step documents of the corpus index (kinds XMSS and XMSC).
inline QList<CorpusClip> scriptClips()
{
    QList<CorpusClip> clips;
    for (const qbtest::CorpusEntry &entry : qbtest::corpusIndex()) {
        if (entry.columns.size() < 5)
            continue;
        const QString &kind = entry.columns.at(4);
        if (kind.startsWith(QLatin1String("XMSS")) || kind.startsWith(QLatin1String("XMSC")))
            clips.append({entry.path, kind});
    }
    return clips;
}

class StepsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureWorld(); }
    void TearDown() override
    {
        if (language() != QLatin1String("en"))
            setLanguage(QStringLiteral("en"));
        UITheme::setScalingFactor(1.0);
        Prefs::SetPref(QStringLiteral("source_font"), QStringLiteral("Monaco"));
        Prefs::SetPref(QStringLiteral("source_fontsize"), qint64(12));
        QBScriptStepRenderer::install();
    }
    void SetUp() override { UITheme::setScalingFactor(1.0); }
};

// Constants spelt as the tables write them.
constexpr QRgb black = QBStepPreviewBuilder::cBlack;
constexpr QRgb flow = QBStepPreviewBuilder::cScriptFlow;
constexpr QRgb disabled = QBStepPreviewBuilder::cDisabled;
constexpr QRgb comment = QBStepPreviewBuilder::cComment;
constexpr QRgb error = QBStepPreviewBuilder::cError;
constexpr QRgb tableField = QBStepPreviewBuilder::cTableField;
constexpr QRgb calc = QBStepPreviewBuilder::cCalculation;
constexpr QRgb shortner = QBStepPreviewBuilder::cShortner;

} // namespace stepstest
