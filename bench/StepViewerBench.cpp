// The script-step viewer on a step clip of the benchmarks' 10 MB size (the steps of
// makeScriptClipXml without their scripts): rebuilding its rows from the analysed clip up to the
// first painted screen, beside a bare QListWidget filled with the same step texts and painted
// in the same run. The clip is analysed once, outside the timing (the analysis and the step
// renderer have benchmarks of their own); the previews of the rows on screen are drawn at the
// first paint and kept by the steps, as in the program.
#include "BenchSupport.h"
#include "clips/QBGetClip.h"
#include "clips/QBScriptStepsObject.h"
#include "viewer/QBScriptStepsObjectListbox.h"
#include "viewer/XMSSContainer.h"
#include "viewer/clipContainer.h"

#include <QListWidget>
#include <chrono>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

namespace {

// The least pane a viewer needs: it shows one clip.
class BenchPane : public clipContainer {
public:
    BenchPane() { resize(817, 600); }
    std::shared_ptr<QBClip> shown;
    std::shared_ptr<QBClip> clip() const override { return shown; }
    bool LoadClip(const std::shared_ptr<QBClip> &, int, bool) override { return true; }
    int viewMode() const override { return 1; }
    QWidget *currentViewer() const override { return nullptr; }
    bool AskToSaveWhenChanged() override { return true; }
    void Copy(bool) override {}
    void setInfoView(QBInspectorPane *) override {}
    void HandleSetDirty(bool) override {}
    void AdjustViewerPosition() override {}
    void switchView(int) override {}
    void ToggleSearchHeader(bool) override {}
    void ReplaceAll(QBClipSearchHeader &) override {}
};

// The analysed step clip, made once per run.
const std::shared_ptr<QBClip> &stepClip()
{
    static const std::shared_ptr<QBClip> clip = [] {
        ensureStepWorld();
        QString xml = makeScriptClipXml();
        xml.remove(QRegularExpression(QStringLiteral("</?Script[^>]*>")));
        auto made = std::make_shared<QBGetClip>();
        made->setClipboard(xml, false);
        made->updateClipObjects();
        while (!made->isFinished)
            QCoreApplication::processEvents();
        return made;
    }();
    return clip;
}

// A pane showing the step clip in its step viewer, on the screen.
struct ShownViewer {
    ShownViewer()
    {
        pane.shown = stepClip();
        viewer = new XMSSContainer(&pane);
        viewer->setBounds(0, 0, 817, 600);
        viewer->setVisible(true);
        showExposed(pane);
    }
    BenchPane pane;
    XMSSContainer *viewer; // owned by the pane
};

void BM_StepViewerTenMegabytesToFirstScreen(benchmark::State &state)
{
    const std::shared_ptr<QBClip> &clip = stepClip();
    ShownViewer shown;
    BenchPane &pane = shown.pane;
    XMSSContainer *viewer = shown.viewer;
    for (auto _ : state) {
        viewer->Render(&pane, false);
        benchmark::DoNotOptimize(pane.grab());
    }
    if (viewer->List()->ListCount() != clip->clipObjects.size())
        state.SkipWithError("the viewer did not list every step");
    state.counters["steps"] = double(clip->clipObjects.size());
}
BENCHMARK(BM_StepViewerTenMegabytesToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same clip drawn again keeping the user's place (as after a save, whose analysis makes the
// objects anew: the rows are loaded again), with a hundred steps selected halfway down, up to the
// first painted screen.
void BM_StepViewerTenMegabytesDrawnAgainKeepingThePlace(benchmark::State &state)
{
    const std::shared_ptr<QBClip> &clip = stepClip();
    ShownViewer shown;
    BenchPane &pane = shown.pane;
    XMSSContainer *viewer = shown.viewer;
    viewer->Render(&pane, false);
    QBScriptStepsObjectListbox *list = viewer->List();
    const int middle = list->ListCount() / 2;
    list->setListIndex(middle);
    for (int row = middle + 1; row < middle + 100; ++row)
        list->setSelected(row, true);
    list->scrollTo(list->model()->index(middle, 0));
    for (auto _ : state) {
        list->noteRowsLoadedFrom({}); // the rows stand for objects made anew
        viewer->Render(&pane, true);
        benchmark::DoNotOptimize(pane.grab());
    }
    if (!list->Selected(middle) || !list->Selected(middle + 99) || list->Selected(middle + 100))
        state.SkipWithError("the viewer did not keep the steps selected");
    state.counters["steps"] = double(clip->clipObjects.size());
}
BENCHMARK(BM_StepViewerTenMegabytesDrawnAgainKeepingThePlace)->Unit(benchmark::kMillisecond)->Iterations(3);

// Select All in the same clip's step list (the keyboard in it) up to the painted screen: every
// row on it shows its step's line in the colours that read on the selection, made from the
// step's picture at each paint.
void BM_StepViewerTenMegabytesSelectAllToPaintedScreen(benchmark::State &state)
{
    ShownViewer shown;
    BenchPane &pane = shown.pane;
    XMSSContainer *viewer = shown.viewer;
    viewer->Render(&pane, false);
    QBScriptStepsObjectListbox *list = viewer->List();
    list->setFocus();
    benchmark::DoNotOptimize(pane.grab()); // the previews on the screen drawn once
    for (auto _ : state) {
        list->clearSelection();
        const auto start = std::chrono::steady_clock::now();
        list->selectAll();
        benchmark::DoNotOptimize(pane.grab());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (!list->Selected(0) || !list->Selected(list->ListCount() - 1))
        state.SkipWithError("the list did not select every step");
    state.SetLabel("clock: Select All to the painted screen");
}
BENCHMARK(BM_StepViewerTenMegabytesSelectAllToPaintedScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_QListWidgetTenMegabyteStepTexts(benchmark::State &state)
{
    const std::shared_ptr<QBClip> &clip = stepClip();
    QStringList texts;
    texts.reserve(clip->clipObjects.size());
    for (const QBClipObjectPtr &object : clip->clipObjects)
        texts.append(object->clipInfo);
    QListWidget list;
    list.resize(817, 600);
    showExposed(list);
    for (auto _ : state) {
        list.clear();
        list.addItems(texts);
        list.setCurrentRow(0);
        benchmark::DoNotOptimize(list.grab());
    }
    state.counters["steps"] = double(texts.size());
}
BENCHMARK(BM_QListWidgetTenMegabyteStepTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
