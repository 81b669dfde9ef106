// quillbox_record_road: the recorder's road for one copy, as a whole process, for the benchmarks
// to run beside `xmllint --noout` on the same file. The file's bytes arrive as the pasteboard
// hands them to the recorder (one buffer, tagged UTF-8), become a history clip (parsed and
// classified) the way the recorder makes one (the snapshot lets its bytes go once the clip's
// tree holds them), are analysed with every step rendered while the snapshot waits for the
// poll timer's next tick, and are saved to the history with the analysis
// text in the new row, as the recorder does when the analysis has ended by that tick; then
// everything is freed and the program ends. The row stays: whoever runs the road removes it
// (the benchmark does, outside its clock, as it removes its sqlite3 reference's row). With
// --text-after the clip is saved first and its text stored when the analysis ends: the
// recorder's order for a clip whose analysis outlasts the wait for the tick.
// With --no-save the history is left out: make and analyse only. The program's allocator settings, string tables and preferences are set up as at
// its start: in the data home given by XDG_DATA_HOME (the benchmark passes its own, where the
// strings database exists already), or else in a new temporary one.
//
// Usage: quillbox_record_road [--no-save | --text-after] <file>
// Exit status: 0 when the clip was made and analysed, 1 when it was not, 2 on a wrong call.
#include "StepWorld.h"
#include "clipboard/QBClipBoardObject.h"
#include "clips/QBHistoryClip.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "toolkit/Memory.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

enum class Road { NoSave, TextInRow, TextAfter };

void waitForTheAnalysis(const QBClip &clip)
{
    while (!clip.isFinished)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool recordFile(const QString &path, Road road)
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
    if (!snapshot->handContentTo(*clip, true))
        return false;
    clip->updateClipObjects();
    if (road != Road::TextAfter)
        waitForTheAnalysis(*clip);
    // The recorder saves while the timer's tick still holds the snapshot.
    if (road != Road::NoSave) {
        if (!clip->saveClip(true))
            return false;
        clip->setIsDirty(false);
    }
    snapshot.reset(); // the poll timer lets the snapshot go once it has handed it over
    waitForTheAnalysis(*clip);
    if (clip->clipObjects.empty() || clip->clipInfo.isEmpty())
        return false;
    if (road == Road::NoSave)
        return true;
    return road == Road::TextInRow || QBHistory::saveClipText(clip->id, clip->clipInfo);
}

} // namespace

int main(int argc, char **argv)
{
    toolkit::keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    Road road = Road::TextInRow;
    if (argc == 3 && qstrcmp(argv[1], "--no-save") == 0)
        road = Road::NoSave;
    else if (argc == 3 && qstrcmp(argv[1], "--text-after") == 0)
        road = Road::TextAfter;
    else if (argc != 2) {
        std::fprintf(stderr, "usage: quillbox_record_road [--no-save | --text-after] <file>\n");
        return 2;
    }
    const bool save = road != Road::NoSave;
    // Started by a benchmark, the road finds the data home its strings database was made in,
    // as the program finds its own; started by hand, it makes a home of its own.
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME"))
        ensureStepWorld();
    else
        setUpStepWorld();
    if (save) {
        // As at the program's start: history clips save through the store, and the history is
        // open before the copy.
        ClipStoreRegistration::install();
        (void)QBHistory::newestClipId();
    }
    const bool recorded = recordFile(QString::fromLocal8Bit(argv[argc - 1]), road);
    QBHistory::shutdown();
    return recorded ? 0 : 1;
}
