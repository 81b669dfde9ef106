// The symbol bar over big clips: the symbol menu of the ~10 MB script clip (its scripts as the
// editor finds them with the scripts' definition) and of a solution's worth of scripts in
// folders (20,000 scripts in 2,200 folders), built up to the pop-up (the pop-up itself answers at
// once), beside a bare QMenu of as many items; one paint of the bar; and the highlight
// definition that the XML view makes and loads for every clip it opens.
#include "BenchSupport.h"
#include "editor/HighlightDefinition.h"
#include "strings/LocStrings.h"
#include "toolkit/Graphics.h"
#include "toolkit/MenuItem.h"
#include "toolkit/Picture.h"
#include "viewer/QBColorSyntax.h"
#include "viewer/QBEditFieldControls.h"

#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

// The symbols of the text, as the editor hands them out (offsets from the start of the text).
QList<DocumentSymbolPtr> symbolsOf(const QString &text, int clipType)
{
    HighlightDefinition definition;
    if (!definition.LoadFromXml(QBColorSyntax::colorSyntax(clipType)))
        qFatal("The definition did not load");
    QList<DocumentSymbolPtr> out;
    qint64 lineStart = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (const LineSymbolsPtr found = definition.ScanSymbols(line.toString())) {
            for (const QVariant &v : found->values()) {
                const DocumentSymbolPtr s = v.value<DocumentSymbolPtr>();
                out.append(std::make_shared<DocumentSymbol>(s->Name, lineStart + s->Offset, s->Type, s->hide));
            }
        }
        lineStart += line.size() + 1;
    }
    return out;
}

const QList<DocumentSymbolPtr> &bigScriptClipSymbols()
{
    static const QList<DocumentSymbolPtr> symbols = symbolsOf(QString::fromUtf8(scriptDocument()), 2);
    return symbols;
}

// 200 folders of ten folders of ten scripts each.
const QList<DocumentSymbolPtr> &manyScriptSymbols()
{
    static const QList<DocumentSymbolPtr> symbols = [] {
        QString xml;
        int id = 0;
        for (int outer = 0; outer < 200; ++outer) {
            xml += QStringLiteral("<Group id=\"%1\" name=\"Area %1\">\n").arg(++id);
            for (int inner = 0; inner < 10; ++inner) {
                xml += QStringLiteral("<Group id=\"%1\" name=\"Folder %1\">\n").arg(++id);
                for (int i = 0; i < 10; ++i)
                    xml += QStringLiteral("<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"%1\" "
                                          "name=\"Script %1\">\n</Script>\n")
                               .arg(++id);
                xml += QStringLiteral("</Group>\n");
            }
            xml += QStringLiteral("</Group>\n");
        }
        return symbolsOf(xml, 2);
    }();
    return symbols;
}

// The pop-up answers at once, as a dismissed menu: what is measured is the menu's making.
struct InstantPopup {
    int items = 0;
    toolkit::MenuItem::PopupPresenter previous = toolkit::MenuItem::setPopupPresenter([this](toolkit::MenuItem &menu, const QPoint &) {
        items = menu.count();
        return static_cast<toolkit::MenuItem *>(nullptr);
    });
    ~InstantPopup() { toolkit::MenuItem::setPopupPresenter(previous); }
};

void runScriptMenu(benchmark::State &state, const QList<DocumentSymbolPtr> &symbols)
{
    QBEditFieldControls bar;
    bar.setClipType(2);
    bar.GetSymbols = [&] { return symbols; };
    bar.setCurrentSymbol(symbols.at(symbols.size() / 2));
    InstantPopup popup;
    for (auto _ : state)
        benchmark::DoNotOptimize(bar.showSymbolMenu());
    state.counters["symbols"] = double(symbols.size());
    state.counters["items"] = popup.items;
    state.SetItemsProcessed(state.iterations() * popup.items);
}

void BM_SymbolMenuBigScriptClip(benchmark::State &state)
{
    runScriptMenu(state, bigScriptClipSymbols());
}
BENCHMARK(BM_SymbolMenuBigScriptClip)->Unit(benchmark::kMillisecond);

void BM_SymbolMenu20000ScriptsInFolders(benchmark::State &state)
{
    runScriptMenu(state, manyScriptSymbols());
}
BENCHMARK(BM_SymbolMenu20000ScriptsInFolders)->Unit(benchmark::kMillisecond);

// The reference beside the two above: a bare QMenu given the same number of items (text and a
// shared icon) and laid out, the least the pop-up itself costs before it shows.
void runQMenuReference(benchmark::State &state, const QList<DocumentSymbolPtr> &symbols)
{
    QBEditFieldControls bar;
    const QIcon icon(QPixmap::fromImage(bar.ImageForSymbolScripts(locSourceView::kScripts)->image()));
    QStringList texts;
    for (const DocumentSymbolPtr &s : symbols) {
        if (!s->hide)
            texts.append(bar.getName(s->Name));
    }
    for (auto _ : state) {
        QMenu menu;
        for (const QString &text : std::as_const(texts))
            menu.addAction(icon, text)->setCheckable(false);
        benchmark::DoNotOptimize(menu.sizeHint());
    }
    state.counters["items"] = double(texts.size());
}

void BM_QMenuReferenceBigScriptClip(benchmark::State &state)
{
    runQMenuReference(state, bigScriptClipSymbols());
}
BENCHMARK(BM_QMenuReferenceBigScriptClip)->Unit(benchmark::kMillisecond);

void BM_QMenuReference20000ScriptsInFolders(benchmark::State &state)
{
    runQMenuReference(state, manyScriptSymbols());
}
BENCHMARK(BM_QMenuReference20000ScriptsInFolders)->Unit(benchmark::kMillisecond);

// One paint of the bar with a field as the current symbol (names and field key looked up, the
// icon made), into a picture of the bar's size.
void BM_SymbolBarPaint(benchmark::State &state)
{
    QBEditFieldControls bar;
    bar.setClipType(5);
    bar.setTextSelectionInfo(QStringLiteral("1204:17 (5)"));
    bar.setCurrentSymbol(std::make_shared<DocumentSymbol>(
        QStringLiteral("<Field id=\"12\" dataType=\"Number\" fieldType=\"Normal\" name=\"Invoice Total\">"), 100,
        locSourceView::kFields, false));
    QImage image(800, 16, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        toolkit::Graphics g(painter, 800, 16);
        bar.repaint(g);
    }
}
BENCHMARK(BM_SymbolBarPaint)->Unit(benchmark::kMicrosecond);

// The definition the XML view makes and loads for a clip it opens.
void BM_ColorSyntaxMadeAndLoaded(benchmark::State &state)
{
    for (auto _ : state) {
        HighlightDefinition definition;
        benchmark::DoNotOptimize(definition.LoadFromXml(QBColorSyntax::colorSyntax(2)));
    }
}
BENCHMARK(BM_ColorSyntaxMadeAndLoaded)->Unit(benchmark::kMicrosecond);

} // namespace
