// The step object with the renderer plugged in: lazy rendering, dispatch by id, the id and
// enable readings, the block levels, and the faults of the seam that must not come back.
#include "StepsTestSupport.h"

#include "clips/QBClip.h"
#include "toolkit/Thread.h"

#include <thread>

using namespace stepstest;

namespace {

class StepObject : public StepsTest {};

int &countedRedraws()
{
    static int count = 0;
    return count;
}

TEST_F(StepObject, NothingRendersAtConstructionAndTheFirstReadRendersOnce)
{
    toolkit::XmlDocument document;
    const auto step = makeStep(document, stepstest::step(141, "<Name>$x</Name>"));
    int renders = 0;
    const auto previous = QBScriptStepsObject::setRenderer([&renders](QBScriptStepsObject &s) {
        ++renders;
        QBScriptStepRenderer::render(s);
    });
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(step->clipInfo.isEmpty());

    const QImage first = step->preview();
    const QImage again = step->preview();
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_EQ(step->clipInfo, QStringLiteral("Set Variable"));

    step->refresh();
    const QImage renewed = step->preview();
    EXPECT_EQ(renders, 2);
    EXPECT_NE(renewed.cacheKey(), first.cacheKey());
    QBScriptStepsObject::setRenderer(previous);
}

// A render for the text alone (the analysis's) leaves the picture to be drawn on its first read:
// the same picture a render with its preview draws, drawn once, and again after a new render.
TEST_F(StepObject, ATextOnlyRenderDrawsItsPreviewOnItsFirstRead)
{
    toolkit::XmlDocument document;
    const auto textOnly = makeStep(document, stepstest::step(141, "<Name>$x</Name>"));
    const auto recorded = makeStep(document, stepstest::step(141, "<Name>$x</Name>"));
    const auto previous = QBScriptStepsObject::setRenderer([](QBScriptStepsObject &s) { QBScriptStepRenderer::renderText(s); });
    textOnly->refresh();
    EXPECT_EQ(textOnly->clipInfo, QStringLiteral("Set Variable"));
    QBScriptStepsObject::setRenderer([](QBScriptStepsObject &s) { QBScriptStepRenderer::render(s); });

    const QImage first = textOnly->preview();
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(first, recorded->preview());
    EXPECT_EQ(textOnly->preview().cacheKey(), first.cacheKey()) << "drawn once";

    QBScriptStepsObject::setRenderer([](QBScriptStepsObject &s) { QBScriptStepRenderer::renderText(s); });
    textOnly->refresh();
    const QImage redrawn = textOnly->preview();
    EXPECT_NE(redrawn.cacheKey(), first.cacheKey());
    EXPECT_EQ(redrawn, first);
    QBScriptStepsObject::setRenderer(previous);
}

// The steps share one redraw function (the text-only render's) by a mark each; a renderer that
// hands over a redraw of its own gets its own picture, drawn once, and a later render's
// hand-over replaces it.
QImage countedRedraw(QBScriptStepsObject &)
{
    ++countedRedraws();
    QImage image(4, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

TEST_F(StepObject, ARedrawOfItsOwnIsDrawnOnceAndReplacedByTheNextRender)
{
    toolkit::XmlDocument document;
    const auto common = makeStep(document, stepstest::step(141, "<Name>$x</Name>"));
    const auto own = makeStep(document, stepstest::step(141, "<Name>$x</Name>"));
    const auto recorded = makeStep(document, stepstest::step(141, "<Name>$x</Name>"));
    const auto previous = QBScriptStepsObject::setRenderer([](QBScriptStepsObject &s) { QBScriptStepRenderer::renderText(s); });
    common->refresh(); // as the analysis renders: the text-only render's redraw is the shared one
    QBScriptStepsObject::setRenderer([](QBScriptStepsObject &s) { s.setRenderedPreview(&countedRedraw); });
    own->refresh();
    countedRedraws() = 0;

    const QImage first = own->preview();
    EXPECT_EQ(countedRedraws(), 1);
    EXPECT_EQ(first.size(), QSize(4, 2));
    EXPECT_EQ(own->preview().cacheKey(), first.cacheKey()) << "drawn once";
    EXPECT_EQ(countedRedraws(), 1);
    own->refresh();
    EXPECT_NE(own->preview().cacheKey(), first.cacheKey());
    EXPECT_EQ(countedRedraws(), 2);

    QBScriptStepsObject::setRenderer([](QBScriptStepsObject &s) { QBScriptStepRenderer::renderText(s); });
    own->refresh();
    EXPECT_EQ(own->preview(), recorded->preview());
    EXPECT_EQ(common->preview(), recorded->preview());
    EXPECT_EQ(countedRedraws(), 2);
    QBScriptStepsObject::setRenderer(previous);
}

// A step keeps its text at the text's own length (a long script's steps would otherwise keep
// megabytes of room their lines grew into), and a text it shares, such as a step name, shared.
TEST_F(StepObject, AStepKeepsItsTextAtItsOwnLength)
{
    QString grown;
    grown.reserve(100);
    grown += QStringLiteral("# a comment");
    EXPECT_EQ(QBScriptStepRenderer::keptText(grown).constData(), grown.constData()) << "two holders: passed on as it is";
    const QString kept = QBScriptStepRenderer::keptText(std::move(grown));
    EXPECT_EQ(kept, QStringLiteral("# a comment"));
    EXPECT_LT(kept.capacity() - kept.size(), 8);
    QString snug = QStringLiteral("If [ x ]");
    snug.detach();
    const QChar *const snugData = snug.constData();
    EXPECT_EQ(QBScriptStepRenderer::keptText(std::move(snug)).constData(), snugData);

    auto clip = std::make_shared<QBClip>();
    const QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">") + stepstest::step(89, "<Text>a longer note of a step</Text>") +
                        stepstest::step(68, "<Calculation>$count &lt; 12</Calculation>") + stepstest::step(70) +
                        stepstest::step(70) + QStringLiteral("</fmxmlsnippet>");
    ASSERT_TRUE(clip->setClipboard(xml, false));
    clip->updateClipObjects();
    ASSERT_TRUE(spinUntil([&] { return clip->isFinished; }));
    ASSERT_EQ(clip->clipObjects.size(), 4);
    EXPECT_EQ(clip->clipInfo, QStringLiteral("# a longer note of a step\nIf [ $count < 12 ] \nEnd If\nEnd If"));
    for (const QBClipObjectPtr &object : clip->clipObjects)
        EXPECT_LT(object->clipInfo.capacity() - object->clipInfo.size(), 8) << object->clipInfo.toStdString();
    EXPECT_EQ(clip->clipObjects.at(2)->clipInfo.constData(), clip->clipObjects.at(3)->clipInfo.constData())
        << "both End If lines are the step name's text";
}

TEST_F(StepObject, NameAndIdReadsRenderAnUnreadStep)
{
    toolkit::XmlDocument document;
    auto step = makeStep(document, stepstest::step(70));
    EXPECT_EQ(step->name(), QStringLiteral("Step"));
    EXPECT_EQ(step->clipInfo, QStringLiteral("End If"));

    step = makeStep(document, stepstest::step(93));
    EXPECT_EQ(step->scriptstepid(), 93);
    EXPECT_EQ(step->clipInfo, QStringLiteral("Beep"));
    EXPECT_EQ(step->StepName(), QStringLiteral("Beep"));
}

TEST_F(StepObject, DispatchChoosesTheRendererById)
{
    const std::vector<Case> cases = {
        {"76 without enable is a disabled Set Field",
         QStringLiteral("<Step id=\"76\" name=\"Set Field\"/>"), QStringLiteral("Set Field [  ]"), false,
         {run("// Set Field", disabled), run(" [ ", disabled), run(" ]", disabled)}},
        {"42.9 reads as 42, Print Setup", QStringLiteral("<Step enable=\"True\" id=\"42.9\"><Restore state=\"True\"/></Step>"),
         QStringLiteral("Print Setup [ Restore ]")},
        {"letters read as 0", QStringLiteral("<Step enable=\"True\" id=\"abc\" name=\"Beep\"/>"), QStringLiteral("0")},
        {"a missing id reads as 0", QStringLiteral("<Step enable=\"True\" name=\"Beep\"/>"), QStringLiteral("0")},
        {"an unknown id shows its digits", QStringLiteral("<Step enable=\"True\" id=\"250\"/>"), QStringLiteral("250")},
        {"a step newer than the name table shows FileMaker's name",
         QStringLiteral("<Step enable=\"True\" id=\"190\" name=\"Create Data File\"/>"),
         QStringLiteral("Create Data File")},
        {"the name attribute never replaces a known step's name",
         QStringLiteral("<Step enable=\"True\" id=\"141\" name=\"Variable setzen\"/>"), QStringLiteral("Set Variable")},
        {"enable in capitals is enabled", QStringLiteral("<Step enable=\"TRUE\" id=\"93\"/>"), QStringLiteral("Beep"),
         false, {run("Beep")}},
    };
    checkCases(cases);
}

// 147 has a renderer of its own: its Calculation is never read as a field value.
TEST_F(StepObject, SetFieldByNameIsNotTheFieldValueLine)
{
    const Rendered r = render(stepstest::step(147, "<Calculation>1</Calculation>"));
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("Set Field By Name")));
    EXPECT_NE(r.text, QStringLiteral("Set Field By Name [ 1 ]"));
}

// A step whose id reads as -1 is rendered once; reading its id or name inside its own render
// must not start another render (the id -1 also marks "not read yet").
TEST_F(StepObject, AnIdOfMinusOneNeverRecursesIntoItsOwnRender)
{
    toolkit::XmlDocument document;
    const auto step = makeStep(document, QStringLiteral("<Step enable=\"True\" id=\"-1\"/>"));
    int depth = 0;
    int maxDepth = 0;
    int renders = 0;
    const auto previous = QBScriptStepsObject::setRenderer([&](QBScriptStepsObject &s) {
        ++renders;
        maxDepth = std::max(maxDepth, ++depth);
        (void)s.StepName();     // reads scriptstepid
        (void)s.scriptstepid();
        (void)s.name();         // empty name: reads again, but never renders again
        QBScriptStepRenderer::render(s);
        --depth;
    });
    (void)step->preview();
    QBScriptStepsObject::setRenderer(previous);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(renders, 1); // reads inside the render start no second one
    EXPECT_EQ(step->clipInfo, QStringLiteral("-1"));
    EXPECT_EQ(step->scriptstepid(), -1);
}

TEST_F(StepObject, LevelActionPerKind)
{
    struct Row {
        const char *name;
        QString xml;
        int action;
    };
    const Row rows[] = {
        {"If", stepstest::step(68), 1},
        {"disabled If", stepstest::step(68, {}, false), 0},
        {"Loop", stepstest::step(71), 1},
        {"Else", stepstest::step(69), -2},
        {"Else If", stepstest::step(125), -2},
        {"End If", stepstest::step(70), -1},
        {"End Loop", stepstest::step(73), -1},
        {"Set Field", stepstest::step(76), 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        toolkit::XmlDocument document;
        const auto step = makeStep(document, row.xml);
        EXPECT_EQ(step->levelAction(), row.action);
        EXPECT_TRUE(step->clipInfo.isEmpty()); // levelAction renders nothing
    }
}

TEST_F(StepObject, NameWriteInOtherCaseChangesNothing)
{
    toolkit::XmlDocument document;
    const auto step = makeStep(document, QStringLiteral("<Step enable=\"True\" id=\"93\" name=\"Beep\"/>"));
    EXPECT_EQ(step->name(), QStringLiteral("Beep"));
    step->setName(QStringLiteral("BEEP"));
    EXPECT_EQ(step->name(), QStringLiteral("Beep"));
    EXPECT_EQ(document.documentElement().attribute(QStringLiteral("name")), QStringLiteral("Beep"));
}

// Steps that carry one name share its text; a name set on one step stays that step's, a long
// name is read whole, and a name read on a thread that has ended is still there.
TEST_F(StepObject, StepsShareTheirNamesAndANameSetOnOneStaysItsOwn)
{
    const QString newer = QStringLiteral("<Step enable=\"True\" id=\"190\" name=\"Create Data File\"/>");
    toolkit::XmlDocument firstDocument, secondDocument, longDocument, threadDocument;
    const auto first = makeStep(firstDocument, newer);
    const auto second = makeStep(secondDocument, newer);
    EXPECT_EQ(first->name(), QStringLiteral("Create Data File"));
    EXPECT_EQ(second->name(), QStringLiteral("Create Data File"));
    EXPECT_EQ(first->storedName().constData(), second->storedName().constData());

    first->setName(QStringLiteral("Neue Datei"));
    EXPECT_EQ(first->name(), QStringLiteral("Neue Datei"));
    EXPECT_EQ(first->StepName(), QStringLiteral("Neue Datei"));
    EXPECT_EQ(second->name(), QStringLiteral("Create Data File"));
    second->refresh();
    EXPECT_EQ(second->clipInfo, QStringLiteral("Create Data File"));
    first->refresh(); // the name is read from the step again (a step never writes its XML)
    EXPECT_EQ(first->name(), QStringLiteral("Create Data File"));

    const QString longName(200, QLatin1Char('n'));
    const auto longer = makeStep(longDocument, QStringLiteral("<Step enable=\"True\" id=\"191\" name=\"%1\"/>").arg(longName));
    EXPECT_EQ(longer->name(), longName);
    longer->setName(longName + QStringLiteral("x"));
    EXPECT_EQ(longer->storedName(), longName + QStringLiteral("x"));

    const auto elsewhere = makeStep(threadDocument, QStringLiteral("<Step enable=\"True\" id=\"192\" name=\"Only on a thread\"/>"));
    std::thread reader([&] { (void)elsewhere->levelAction(); });
    reader.join();
    EXPECT_EQ(elsewhere->storedName(), QStringLiteral("Only on a thread"));
}

TEST_F(StepObject, GermanStepNamesAndWordsFollowTheLanguage)
{
    setLanguage(QStringLiteral("de"));
    const Rendered r = render(stepstest::step(1, "<Script name=\"Go\"/>"));
    EXPECT_TRUE(r.text.startsWith(ScriptStepRowsDictionary::GetString(1) + QStringLiteral(" [ ")));
    EXPECT_EQ(ScriptStepRowsDictionary::GetString(1), QStringLiteral("Script ausführen"));
}

// Texts become the clip's plain text, which clip files carry as XML: no NUL or other character
// XML cannot hold may reach them.
TEST_F(StepObject, TextHoldsNoCharacterXmlCannotCarry)
{
    toolkit::XmlDocument document;
    const auto step = makeStep(document, stepstest::step(1, "<Script name=\"x\"/>"));
    // A name holding control characters, as a damaged clip can give.
    document.documentElement().firstChild().setAttribute(QStringLiteral("name"), QStringLiteral("Go\x01Home\x1F"));
    step->refresh();
    EXPECT_EQ(step->clipInfo, QStringLiteral("Perform Script [ \"GoHome\" ; Parameter :  ]"));
}

// The analyzer's fiber parks inside a render (at the yield after each child element) while the
// main thread reads the same step lazily: each render is whole, and the result is a single
// render's.
TEST_F(StepObject, RendersOnTheFiberAndTheMainThreadDoNotMix)
{
    // Enough children that the fiber cannot finish within one turn of the scheduler.
    QString children;
    for (int i = 0; i < 20000; ++i)
        children += QStringLiteral("<Restore state=\"False\"/>");
    children += QStringLiteral("<Pause state=\"True\"/><NoInteract state=\"True\"/>");
    toolkit::XmlDocument document;
    const auto step = makeStep(document, stepstest::step(22, children));
    const QString expected = QStringLiteral("Enter Find Mode [ Pause: On ; With dialog: Off ]");

    bool fiberRendering = false;
    const auto previous = QBScriptStepsObject::setRenderer([&](QBScriptStepsObject &s) {
        if (toolkit::Thread::current())
            fiberRendering = true;
        QBScriptStepRenderer::render(s);
    });
    toolkit::Thread analyzer;
    bool done = false;
    analyzer.setBody([&] {
        step->refresh();
        done = true;
    });
    analyzer.Run();
    ASSERT_TRUE(spinUntil([&] { return fiberRendering; }));
    ASSERT_FALSE(done) << "the fiber is parked inside its render";
    const QImage lazy = step->preview(); // a whole render on the main thread meanwhile
    EXPECT_FALSE(lazy.isNull());
    EXPECT_EQ(step->clipInfo, expected);
    ASSERT_TRUE(spinUntil([&] { return done; }));
    QBScriptStepsObject::setRenderer(previous);
    EXPECT_EQ(step->clipInfo, expected);
    const QImage final = step->preview();
    EXPECT_EQ(final.size(), QSize(1000, 20));
    EXPECT_EQ(final, lazy); // the fiber's later render drew the same line
}

TEST_F(StepObject, WithoutNodeNothingRenders)
{
    QBScriptStepsObject step{toolkit::XmlNode()};
    step.refresh();
    EXPECT_TRUE(step.clipInfo.isEmpty());
    EXPECT_TRUE(step.preview().isNull());
}

// The analyzer of script-step clips: levels, and every step's line in the clip's joined
// text, comments included.
TEST_F(StepObject, ClipAnalysisIndentsAndJoinsEveryStep)
{
    auto clip = std::make_shared<QBClip>();
    const QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">") + stepstest::step(68, "<Calculation>x</Calculation>") +
                        stepstest::step(76) + stepstest::step(89, "<Text>note</Text>") + stepstest::step(69) +
                        stepstest::step(76) + stepstest::step(70) + stepstest::step(70) + stepstest::step(89) +
                        QStringLiteral("</fmxmlsnippet>");
    ASSERT_TRUE(clip->setClipboard(xml, false));
    clip->updateClipObjects();
    ASSERT_TRUE(spinUntil([&] { return clip->isFinished; }));
    ASSERT_EQ(clip->clipObjects.size(), 8);
    const qint64 levels[] = {0, 1, 1, 0, 1, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::static_pointer_cast<QBScriptStepsObject>(clip->clipObjects.at(i))->level, levels[i]) << i;
    EXPECT_EQ(clip->clipInfo, QStringLiteral("If [ x ] \nSet Field [  ]\n# note\nElse\nSet Field [  ]\nEnd If\nEnd If\n#"));
}

} // namespace
