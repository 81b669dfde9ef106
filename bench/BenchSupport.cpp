#include "BenchSupport.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "steps/QBScriptStepRenderer.h"
#include "strings/QBXLAT.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

ProcessRun runProcess(const QStringList &arguments)
{
    ProcessRun run;
    if (arguments.isEmpty())
        return run;
    std::vector<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.peakKilobytes = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

namespace {

long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

QHash<QString, double> &references()
{
    static QHash<QString, double> table;
    return table;
}

} // namespace

long addedPeakKilobytes(const std::function<void()> &work)
{
    malloc_trim(0); // what earlier work freed does not hide this work's growth
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const bool canReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    reset.close();
    const long before = statusKilobytes("VmRSS");
    work();
    if (!canReset)
        return 0;
    return std::max(0L, statusKilobytes("VmHWM") - before);
}

void noteReference(const QString &name, double seconds)
{
    references().insert(name, seconds);
}

void reportRatio(benchmark::State &state, const QString &name, double seconds)
{
    const double reference = references().value(name, 0);
    if (reference > 0 && seconds > 0)
        state.counters[QStringLiteral("x_%1").arg(name).toStdString()] = seconds / reference;
}

void ensureStepWorld()
{
    static std::unique_ptr<BenchHome> home;
    if (home)
        return;
    home = std::make_unique<BenchHome>();
    if (!QBXLAT::QBXLATInstance()) {
        home->useAsDataHome();
        QBXLAT::setLanguageSource([] { return QStringLiteral("en"); });
        QBXLAT::initialize();
    }
    if (!Prefs::prefsInitialized()) {
        home->useAsDataHome();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
    }
    QBScriptStepRenderer::install();
}
