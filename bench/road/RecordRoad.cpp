// quillbox_record_road: the recorder's road for one copy, as a whole process, for the benchmarks
// to run beside `xmllint --noout` on the same file. The file's bytes arrive as the pasteboard
// hands them to the recorder (one buffer, tagged UTF-8), become a history clip (parsed and
// classified) the way the recorder makes one, are saved to the history, analysed with every step
// rendered and the analysis text stored with the clip, as the recorder does; then the clip's row
// is deleted again (so runs do not grow the history), everything is freed and the program ends.
// With --no-save the history is left out: make and analyse only. The program's allocator settings, string tables and preferences are set up as at
// its start: in the data home given by XDG_DATA_HOME (the benchmark passes its own, where the
// strings database exists already), or else in a new temporary one.
//
// Usage: quillbox_record_road [--no-save] <file>
// Exit status: 0 when the clip was made and analysed, 1 when it was not, 2 on a wrong call.
#include "BenchSupport.h"
#include "clipboard/QBClipBoardObject.h"
#include "clips/QBHistoryClip.h"
#include "stores/QBHistory.h"
#include "toolkit/Memory.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

bool recordFile(const QString &path, bool save)
{
    auto snapshot = std::make_shared<QBClipBoardObject>();
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // One buffer of the content's size, as a pasteboard read hands it over.
        snapshot->ClipboardContent.resize(file.size());
        if (file.read(snapshot->ClipboardContent.data(), file.size()) != file.size())
            return false;
    }
    snapshot->ClipboardFlavour = QStringLiteral("XMSS");
    snapshot->ContentEncoding = QBClipBoardObject::Encoding::UTF8;

    auto clip = std::make_shared<QBHistoryClip>();
    clip->unread = true;
    const bool made = snapshot->installContent(*clip, true);
    // The recorder saves while the timer's tick still holds the snapshot.
    if (made && save) {
        if (!clip->saveClip(true))
            return false;
        clip->setIsDirty(false);
    }
    snapshot.reset(); // the poll timer lets the snapshot go once it has handed it over
    if (!made)
        return false;
    clip->updateClipObjects();
    while (!clip->isFinished)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (clip->clipObjects.empty() || clip->clipInfo.isEmpty())
        return false;
    if (save) {
        const bool stored = QBHistory::saveClipText(clip->id, clip->clipInfo);
        return QBHistory::Delete(clip.get()) && stored;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    toolkit::keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    const bool save = !(argc == 3 && qstrcmp(argv[1], "--no-save") == 0);
    if (argc != (save ? 2 : 3)) {
        std::fprintf(stderr, "usage: quillbox_record_road [--no-save] <file>\n");
        return 2;
    }
    // Started by a benchmark, the road finds the data home its strings database was made in,
    // as the program finds its own; started by hand, it makes a home of its own.
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME"))
        ensureStepWorld();
    else
        setUpStepWorld();
    if (save)
        (void)QBHistory::newestClipId(); // the history is open before the copy, as in the program
    const bool recorded = recordFile(QString::fromLocal8Bit(argv[argc - 1]), save);
    QBHistory::shutdown();
    return recorded ? 0 : 1;
}
