// The hot paths of the scripting replace and the clip file search, on the sizes the program must
// handle: a replace-all over a ~10 MB script clip (the regular-expression helper alone, and the
// whole manipulator round: XML text, replace, parse back), the text a ~10 MB clip file offers
// to the search, a word-prefix comparison over that text when nothing matches (the whole text is
// read), and a search of a clips folder of 1,000 clip files.
#include "BenchSupport.h"
#include "clips/QBClip.h"
#include "platform/MetadataPredicate.h"
#include "platform/MetadataQuery.h"
#include "toolkit/RegEx.h"
#include "viewer/QBClipManipulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString &scriptXml()
{
    static const QString xml = makeScriptClipXml();
    return xml;
}

// The clip file of the 10 MB script, with its metadata around the XML, as Quillbox writes it.
const QString &scriptClipFile()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (dir)
        return path;
    dir = std::make_unique<QTemporaryDir>();
    path = dir->filePath(QStringLiteral("Large.xmsc"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FMClipboard><Version><![CDATA[60010000]]></Version>"
                   "<Comment><![CDATA[A large script]]></Comment><Class>XMSC</Class><Clipboard>");
        file.write(scriptXml().toUtf8());
        file.write("</Clipboard><Picture></Picture></FMClipboard>\n");
    }
    return path;
}

const QString kAllKinds = QStringLiteral(
    "(kMDItemFSName == '*.xmfn'c||kMDItemFSName == '*.xmcf'c||kMDItemFSName == '*.xmlo'c||kMDItemFSName == '*.xmss'c||"
    "kMDItemFSName == '*.xmsc'c||kMDItemFSName == '*.xmfd'c||kMDItemFSName == '*.xmtb'c)&&"
    "(kMDItemDisplayName=='%1*'cwd || kMDItemTextContent=='%1*'cwd)");

void BM_RegExReplaceAll10MB(benchmark::State &state)
{
    toolkit::RegEx regex(QStringLiteral("Comment (\\d+)"), toolkit::RegExOptions{false, false, false, false});
    regex.ReplacementPattern = QStringLiteral("Note \\1");
    for (auto _ : state) {
        qsizetype count = 0;
        const QString out = regex.ReplaceAll(scriptXml(), &count);
        benchmark::DoNotOptimize(out.size());
        if (count == 0)
            state.SkipWithError("nothing was replaced");
    }
    state.SetBytesProcessed(state.iterations() * scriptXml().size() * 2);
}
BENCHMARK(BM_RegExReplaceAll10MB)->Unit(benchmark::kMillisecond);

void BM_ClipManipulatorReplaceAll10MB(benchmark::State &state)
{
    QBClipManipulator manipulator;
    for (auto _ : state) {
        state.PauseTiming();
        auto clip = std::make_shared<QBClip>();
        clip->setClipboard(scriptXml(), false);
        manipulator.setClip(clip);
        state.ResumeTiming();
        const int replaced = manipulator.replaceAll(QStringLiteral("Set Variable"), QStringLiteral("Set Var"), false, true,
                                                    false, false, false, true);
        benchmark::DoNotOptimize(replaced);
        if (replaced <= 0)
            state.SkipWithError("nothing was replaced");
    }
}
BENCHMARK(BM_ClipManipulatorReplaceAll10MB)->Unit(benchmark::kMillisecond);

void BM_ClipFileTextContent10MB(benchmark::State &state)
{
    const QString &path = scriptClipFile();
    for (auto _ : state) {
        const QString text = platform::MetadataQuery::textContent(path);
        benchmark::DoNotOptimize(text.size());
        if (text.isEmpty())
            state.SkipWithError("no text");
    }
}
BENCHMARK(BM_ClipFileTextContent10MB)->Unit(benchmark::kMillisecond);

void BM_WordPrefixThroughTextOf10MB(benchmark::State &state)
{
    const platform::MetadataPredicate predicate(kAllKinds.arg(QStringLiteral("Nowhere")));
    const platform::FileMetadata file{QStringLiteral("Large.xmsc"), scriptClipFile(),
                                      platform::MetadataQuery::textContent(scriptClipFile()), {}};
    for (auto _ : state) {
        const bool found = predicate.matches(file);
        benchmark::DoNotOptimize(found);
        if (found)
            state.SkipWithError("a word that is not there was found");
    }
    state.SetBytesProcessed(state.iterations() * file.textContent.size() * 2);
}
BENCHMARK(BM_WordPrefixThroughTextOf10MB)->Unit(benchmark::kMillisecond);

// 1,000 clip files of about 20 KB in ten folders; one in a hundred holds the word searched for.
const QString &clipsFolder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (dir)
        return path;
    dir = std::make_unique<QTemporaryDir>();
    path = dir->path();
    const QString body = scriptXml().left(20000);
    for (int i = 0; i < 1000; ++i) {
        const QString folder = path + QStringLiteral("/Folder %1").arg(i % 10);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/Clip %1.xmsc").arg(i));
        if (!file.open(QIODevice::WriteOnly))
            continue;
        file.write("<FMClipboard><Clipboard>");
        file.write(body.toUtf8());
        if (i % 100 == 0)
            file.write("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Rechnungsnummer</Text></Step>");
        file.write("</Clipboard></FMClipboard>");
    }
    return path;
}

void BM_SearchClipsFolderOf1000Files(benchmark::State &state)
{
    const QString &folder = clipsFolder();
    for (auto _ : state) {
        platform::MetadataQuery query(kAllKinds.arg(QStringLiteral("rechnung")));
        query.SetSearchScope({folder});
        query.Execute(0);
        while (query.isGathering())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (query.Results().size() != 10)
            state.SkipWithError("the search did not find the ten files");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SearchClipsFolderOf1000Files)->Unit(benchmark::kMillisecond);

} // namespace
