// The stores killed (SIGKILL) in the middle of their writing, as a crash or `kill -9` ends the
// program. A child process writes through a store on and on (the history's recorded clips and
// marks, the snippet library's snippets, the preferences' saves), telling the test each write a
// store call has answered for; the test kills it after a number of writes of its own choosing,
// in the middle of the next one, of the disk thread's checkpoint or of a log begun anew, and
// opens the file as the next start does. The file is whole (integrity_check) and holds every write told, as it was
// written: the write-ahead log loses no commit to a kill.
#include "StoresTestSupport.h"

#include "app/PrefsPreferencesDatabase.h"
#include "common/KilledChild.h"
#include "toolkit/DatabaseSyncs.h"
#include "toolkit/DiskThread.h"

#include <mutex>

#include <random>

using namespace storestest;

namespace {

constexpr int kKillsPerStore = 16;

// A clip's XML of some 20 KB (several pages: its commit and its checkpoint take a while),
// naming its number.
QString clipXml(int n)
{
    QString steps;
    for (int i = 0; i < 120; ++i)
        steps += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Write %1, step %2 of the "
                                "kill test</Text></Step>")
                     .arg(n)
                     .arg(i);
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">") + steps + QStringLiteral("</fmxmlsnippet>");
}

// The XML of write n as a store keeps it.
QString storedXml(int n)
{
    QBHistoryClip clip;
    clip.setClipboard(clipXml(n), false);
    return clip.clipBoardAsClipBoardString();
}

class StoreKill : public StoreFixture {
protected:
    // Kills a child that writes through the store kKillsPerStore times, each after a number of
    // writes of its own (1 to 30, the same each run), and checks the file after each kill.
    void killWhileWriting(const std::function<void(const qbtest::KilledWriter::Tell &tell, int from)> &write,
                          const std::function<void(const QList<QByteArray> &told)> &check, const QString &file)
    {
        // Logs begun anew every few writes too: kills in those moments.
        toolkit::DatabaseSyncs::setLongestLog(256 * 1024);
        struct Longest {
            ~Longest() { toolkit::DatabaseSyncs::setLongestLog(toolkit::DatabaseSyncs::kLongestLog); }
        } longest;
        std::mt19937 random(20261228);
        std::uniform_int_distribution<int> writes(1, 30);
        int from = 0; // the first number of the next child's writes
        for (int kill = 0; kill < kKillsPerStore; ++kill) {
            SCOPED_TRACE(kill);
            closeStores();
            // Not while the disk thread works in SQLite: the child would get SQLite's locks as
            // that thread held them, with no thread to let them go.
            ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(60000));
            const int before = writes(random);
            QList<QByteArray> told;
            {
                qbtest::KilledWriter child([&](const qbtest::KilledWriter::Tell &tell) { write(tell, from); });
                ASSERT_TRUE(child.started());
                ASSERT_TRUE(child.waitForLines(before)) << "the child stopped writing";
                ASSERT_TRUE(child.kill());
                told = child.told();
            }
            ASSERT_GE(told.size(), before);
            from += 1000;
            const std::unique_ptr<toolkit::Database> db = open(file);
            ASSERT_EQ(db->scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
            EXPECT_EQ(db->pragma("journal_mode").toString(), QStringLiteral("wal"));
            db->close();
            check(told);
            if (HasFatalFailure() || HasNonfatalFailure())
                return;
        }
    }

    void closeStores()
    {
        QBHistory::shutdown();
        QBSnippets::shutdown();
    }
};

// Recorded clips, and every fifth a mark of the clip before it as read.
TEST_F(StoreKill, EveryRecordedClipAndMarkOfTheHistoryOutlivesAKillInTheMiddleOfTheWrites)
{
    killWhileWriting(
        [](const qbtest::KilledWriter::Tell &tell, int from) {
            QBHistoryClipPtr last;
            for (int n = from;; ++n) {
                auto clip = std::make_shared<QBHistoryClip>();
                clip->setClipboard(clipXml(n), false);
                clip->unread = true;
                const qint64 id = QBHistory::save(clip, false);
                if (id <= 0)
                    return;
                clip->id = id;
                tell(QByteArray::number(id) + ' ' + QByteArray::number(n));
                if (last && n % 5 == 0 && QBHistory::markAsUnread(last, false))
                    tell("read " + QByteArray::number(last->id));
                last = clip;
            }
        },
        [&](const QList<QByteArray> &told) {
            const std::unique_ptr<toolkit::Database> db = open(historyPath());
            for (const QByteArray &line : told) {
                const QList<QByteArray> words = line.split(' ');
                if (words.first() == "read") {
                    EXPECT_EQ(db->scalar("SELECT unread FROM cliphistory WHERE _K1_ID = ?", {words.last().toLongLong()}).toInt(), 0)
                        << line.toStdString();
                    continue;
                }
                const QVariant xml = db->scalar("SELECT CAST(data AS TEXT) FROM cliphistory WHERE _K1_ID = ?",
                                                {words.first().toLongLong()});
                EXPECT_TRUE(xml.toString() == storedXml(words.last().toInt())) << line.toStdString();
            }
        },
        historyPath());
}

TEST_F(StoreKill, EverySnippetSavedOutlivesAKillInTheMiddleOfTheWrites)
{
    killWhileWriting(
        [](const qbtest::KilledWriter::Tell &tell, int from) {
            for (int n = from;; ++n) {
                auto clip = std::make_shared<QBSnippetsClip>();
                clip->setClipboard(clipXml(n), false);
                clip->SnippetsName = QStringLiteral("Snippet %1").arg(n);
                const qint64 id = QBSnippets::save(clip, false);
                if (id <= 0)
                    return;
                tell(QByteArray::number(id) + ' ' + QByteArray::number(n));
            }
        },
        [&](const QList<QByteArray> &told) {
            const std::unique_ptr<toolkit::Database> db = open(snippetsPath());
            for (const QByteArray &line : told) {
                const QList<QByteArray> words = line.split(' ');
                const QVariantList id{words.first().toLongLong()};
                EXPECT_EQ(db->scalar("SELECT name FROM snippets WHERE _K1_ID = ?", id).toString(),
                          QStringLiteral("Snippet %1").arg(words.last().toInt()))
                    << line.toStdString();
                EXPECT_TRUE(db->scalar("SELECT CAST(data AS TEXT) FROM snippets WHERE _K1_ID = ?", id).toString()
                            == storedXml(words.last().toInt()))
                    << line.toStdString();
            }
        },
        snippetsPath());
}

// Each save writes one key more, and rewrites every key written before.
TEST_F(StoreKill, EveryPreferencesSaveOutlivesAKillInTheMiddleOfTheWrites)
{
    killWhileWriting(
        [](const qbtest::KilledWriter::Tell &tell, int from) {
            Prefs::preferencesDatabase prefs(QBDataSource::kBrandFolder, QBDataSource::kProductFolder, QString(),
                                             QStringLiteral("prefs"));
            toolkit::Dictionary changes;
            for (int n = from;; ++n) {
                changes.setValue(QStringLiteral("key %1").arg(n), clipXml(n));
                prefs.SavePrefs(changes);
                tell(QByteArray::number(n));
            }
        },
        [&](const QList<QByteArray> &told) {
            const std::unique_ptr<toolkit::Database> db = open(dataFolder() + QStringLiteral("/prefs"));
            for (const QByteArray &line : told) {
                EXPECT_TRUE(db->scalar("SELECT prefsvalue FROM prefs WHERE prefskey = ?", {QStringLiteral("key %1").arg(line.toInt())})
                                .toString()
                            == clipXml(line.toInt()))
                    << line.toStdString();
            }
        },
        dataFolder() + QStringLiteral("/prefs"));
}

// The stores keep their files in the write-ahead log: a commit waits for no disk, and the disk
// thread copies it into the file a moment later, where the file alone holds it.
TEST_F(StoreKill, TheStoresCommitToTheirLogAndTheDiskThreadPutsTheCommitsIntoTheFiles)
{
    struct File {
        QString path;
        const char *count;
    };
    const File files[] = {{historyPath(), "SELECT count(*) FROM cliphistory"},
                          {snippetsPath(), "SELECT count(*) FROM snippets"},
                          {dataFolder() + QStringLiteral("/prefs"), "SELECT count(*) FROM prefs WHERE prefskey = 'kept'"}};
    // What the file itself holds: a copy of it without its log.
    const auto inTheFileAlone = [](const File &file) {
        const QString alone = file.path + QStringLiteral(" alone");
        QFile::remove(alone);
        if (!QFile::copy(file.path, alone))
            return -1;
        return open(alone)->scalar(QString::fromLatin1(file.count)).toInt();
    };
    Prefs::preferencesDatabase prefs(QBDataSource::kBrandFolder, QBDataSource::kProductFolder, QString(), QStringLiteral("prefs"));
    (void)QBSnippets::getFolders(); // the files made
    (void)QBHistory::newestClipId();
    ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(30000));

    std::mutex held;
    std::unique_lock<std::mutex> busy(held);
    toolkit::DiskThread::post([&held] { const std::lock_guard<std::mutex> wait(held); }); // a long sync, say
    auto clip = std::make_shared<QBHistoryClip>();
    ASSERT_TRUE(clip->setClipboard(clipXml(1), false));
    ASSERT_GT(QBHistory::save(clip, false), 0);
    auto snippet = std::make_shared<QBSnippetsClip>();
    ASSERT_TRUE(snippet->setClipboard(clipXml(2), false));
    snippet->SnippetsName = QStringLiteral("Kept");
    ASSERT_GT(QBSnippets::save(snippet, false), 0);
    prefs.SavePrefs(toolkit::Dictionary{{QStringLiteral("kept"), QStringLiteral("yes")}});
    for (const File &file : files) {
        SCOPED_TRACE(file.path.toStdString());
        EXPECT_EQ(open(file.path)->pragma("journal_mode").toString(), QStringLiteral("wal"));
        EXPECT_EQ(open(file.path)->scalar(QString::fromLatin1(file.count)).toInt(), 1) << "read from the log";
        EXPECT_EQ(inTheFileAlone(file), 0) << "the commit waited for the disk";
    }
    busy.unlock();
    ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(30000));
    for (const File &file : files) {
        SCOPED_TRACE(file.path.toStdString());
        EXPECT_EQ(inTheFileAlone(file), 1) << "the file itself holds it";
    }
}

} // namespace
