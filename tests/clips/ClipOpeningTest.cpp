// QBClipOpening: a read that needs no yield is done, and shown, before start returns; a read
// that yields is shown from the event loop once done; the latest open wins (an open ended by
// another or by cancel never shows its clip, and unwinds at once); a Then whose context went is
// dropped; a read that throws reaches the threads' handler and leaves no open under way; a big
// clip read again while it is shown is the tree shown, not a second one. The reads here yield by
// hand where a big clip's parse would.
#include "clips/QBClipOpening.h"

#include "clips/QBClip.h"
#include "clips/QBFileClip.h"
#include "common/TestSupport.h"
#include "toolkit/Thread.h"

#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using toolkit::Thread;

namespace {

class ClipOpeningTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QBClipOpening::cancel();
        Thread::setUnhandledExceptionHandler(nullptr);
    }

    // A read that yields `yields` times before it answers a Then that notes `name`; `unwound`
    // is set when its stack goes, however it ends.
    QBClipOpening::Read read(const QString &name, int yields, bool *unwound = nullptr)
    {
        return [this, name, yields, unwound]() -> QBClipOpening::Then {
            struct Unwind {
                bool *flag;
                ~Unwind()
                {
                    if (flag)
                        *flag = true;
                }
            } guard{unwound};
            for (int i = 0; i < yields; ++i)
                Thread::yield();
            return [this, name] { shown << name; };
        };
    }

    bool settled()
    {
        return qbtest::spinUntil([] { return !QBClipOpening::isBusy(); });
    }

    QStringList shown;
};

TEST_F(ClipOpeningTest, ASmallReadIsShownAtOnceABigOneFromTheEventLoop)
{
    QBClipOpening::start(nullptr, read(QStringLiteral("small"), 0));
    EXPECT_EQ(shown, QStringList{QStringLiteral("small")});
    EXPECT_FALSE(QBClipOpening::isBusy());

    const quint64 big = QBClipOpening::start(nullptr, read(QStringLiteral("big"), 3));
    EXPECT_EQ(shown, QStringList{QStringLiteral("small")}) << "read between events";
    EXPECT_TRUE(QBClipOpening::isUnderWay(big));
    EXPECT_EQ(QBClipOpening::underWay(), big);
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown, QStringList({QStringLiteral("small"), QStringLiteral("big")}));
    EXPECT_FALSE(QBClipOpening::isUnderWay(big));
    EXPECT_EQ(QBClipOpening::underWay(), 0u);

    // The Then runs on the main stack, never on the read's, and knows whether it comes from the
    // event loop.
    bool onThread = true, later = false;
    QBClipOpening::start(nullptr, [&]() -> QBClipOpening::Then {
        Thread::yield();
        return [&] {
            onThread = Thread::current() != nullptr;
            later = QBClipOpening::deliveredBetweenEvents();
        };
    });
    ASSERT_TRUE(settled());
    EXPECT_FALSE(onThread);
    EXPECT_TRUE(later);
    EXPECT_FALSE(QBClipOpening::deliveredBetweenEvents());
    QBClipOpening::start(nullptr, [&]() -> QBClipOpening::Then {
        return [&] { later = QBClipOpening::deliveredBetweenEvents(); };
    });
    EXPECT_FALSE(later);
}

TEST_F(ClipOpeningTest, TheLatestOpenWinsAndTheOneItEndedUnwindsAtOnce)
{
    // A big read ended by a small one: the small one shows, the big one never does.
    bool bigUnwound = false;
    const quint64 big = QBClipOpening::start(nullptr, read(QStringLiteral("big"), 1000, &bigUnwound));
    ASSERT_TRUE(QBClipOpening::isUnderWay(big));
    QBClipOpening::start(nullptr, read(QStringLiteral("small"), 0));
    EXPECT_TRUE(bigUnwound);
    EXPECT_FALSE(QBClipOpening::isUnderWay(big));
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown, QStringList{QStringLiteral("small")});

    // A big read ended by another big one, and that one by cancel: nothing shows.
    bool first = false, second = false;
    QBClipOpening::start(nullptr, read(QStringLiteral("first"), 1000, &first));
    QBClipOpening::start(nullptr, read(QStringLiteral("second"), 1000, &second));
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    QBClipOpening::cancel();
    EXPECT_TRUE(second);
    EXPECT_FALSE(QBClipOpening::isBusy());
    // Both unwound before their reads answered: no Then of theirs is left to run.
    QBClipOpening::start(nullptr, read(QStringLiteral("after"), 2));
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown, QStringList({QStringLiteral("small"), QStringLiteral("after")}));
}

// A Then opens again (Back walking past a clip that is gone): the new open is the one under way.
TEST_F(ClipOpeningTest, AThenMayStartTheNextOpen)
{
    QBClipOpening::start(nullptr, [this]() -> QBClipOpening::Then {
        Thread::yield();
        return [this] {
            shown << QStringLiteral("gone");
            QBClipOpening::start(nullptr, read(QStringLiteral("next"), 2));
        };
    });
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown, QStringList({QStringLiteral("gone"), QStringLiteral("next")}));

    QBClipOpening::start(nullptr, [this]() -> QBClipOpening::Then {
        return [this] {
            QBClipOpening::start(nullptr, read(QStringLiteral("small after small"), 0));
        };
    });
    EXPECT_EQ(shown.last(), QStringLiteral("small after small"));
}

TEST_F(ClipOpeningTest, AThenWhoseContextWentIsDropped)
{
    auto context = std::make_unique<QObject>();
    QBClipOpening::start(context.get(), read(QStringLiteral("big"), 3));
    context.reset();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(shown.isEmpty());

    // A living context lets it through.
    QObject alive;
    QBClipOpening::start(&alive, read(QStringLiteral("kept"), 3));
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown, QStringList{QStringLiteral("kept")});
}

TEST_F(ClipOpeningTest, AReadThatThrowsReachesTheHandlerAndLeavesNothingUnderWay)
{
    QStringList errors;
    Thread::setUnhandledExceptionHandler([&](std::exception_ptr error, Thread *) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            errors << QString::fromUtf8(e.what());
        }
    });
    for (const int yields : {0, 2}) {
        SCOPED_TRACE(yields);
        errors.clear();
        const quint64 open = QBClipOpening::start(nullptr, [yields]() -> QBClipOpening::Then {
            for (int i = 0; i < yields; ++i)
                Thread::yield();
            throw std::runtime_error("unreadable");
        });
        ASSERT_TRUE(qbtest::spinUntil([&] { return !errors.isEmpty(); }));
        EXPECT_EQ(errors, QStringList{QStringLiteral("unreadable")});
        EXPECT_FALSE(QBClipOpening::isUnderWay(open));
        EXPECT_FALSE(QBClipOpening::isBusy());
    }
    EXPECT_TRUE(shown.isEmpty());
}

// A real clip of more than a megabyte: its parse yields, so it is read between events, and the
// clip that comes out is the one a read in one piece gives. The parse yields before every piece
// it reads here (the program's own, once it has worked a few milliseconds), so the other thread
// gets its turns however fast the machine parses.
TEST_F(ClipOpeningTest, ABigClipIsParsedBetweenEvents)
{
    const QByteArray bytes = qbtest::commentStepsXml(20000).toUtf8();
    ASSERT_GT(bytes.size(), 1 << 20);
    const qbtest::XmlPieces pieces(1 << 20); // the program's threshold: this text is read in pieces
    std::shared_ptr<QBClip> read;
    int turnsBeside = 0;
    bool done = false;
    Thread beside;
    beside.setBody([&] {
        while (!done) {
            ++turnsBeside;
            Thread::yield();
        }
    });
    beside.Run();
    QBClipOpening::start(nullptr, [&]() -> QBClipOpening::Then {
        auto clip = std::make_shared<QBClip>();
        clip->setClipboardUtf8(bytes, false);
        return [&, clip] {
            read = clip;
            done = true;
        };
    });
    ASSERT_TRUE(settled());
    ASSERT_TRUE(read);
    EXPECT_GT(turnsBeside, 1) << "the parse let the other thread run between its pieces";
    EXPECT_EQ(read->clipType(), QBClip::clipTypes::XMSS);
    QBClip whole;
    whole.setClipboardUtf8(bytes, false);
    EXPECT_EQ(read->clipBoardAsClipBoardUtf8(), whole.clipBoardAsClipBoardUtf8());
    ASSERT_TRUE(qbtest::spinUntil([&] { return !beside.isRunning(); }));
}

// Reads the bytes into a new clip to be shown, as the stores and the navigation history read a
// clip; answers it once its Then has run. changeMeanwhile runs between the read and its Then.
std::shared_ptr<QBClip> readToShow(const QByteArray &bytes, const std::function<void()> &changeMeanwhile = {})
{
    std::shared_ptr<QBClip> read;
    int reads = 0;
    QBClipOpening::start(nullptr, [&]() -> QBClipOpening::Then {
        ++reads;
        auto clip = std::make_shared<QBClip>();
        clip->setClipboardUtf8(bytes, false);
        if (changeMeanwhile && reads == 1)
            changeMeanwhile();
        return [&read, clip] { read = clip; };
    });
    EXPECT_TRUE(qbtest::spinUntil([] { return !QBClipOpening::isBusy(); }));
    return read;
}

// The same big clip read again while it is shown takes the tree shown: a clip opened five times
// is one tree in memory. Only the bytes it was read from, and only while it holds them
// unchanged: other bytes, a clip marked changed, a small clip and a read while nothing is shown
// are parsed. A clip shown changed before the Then of a read that took its tree runs makes that
// read read again, parsing.
TEST_F(ClipOpeningTest, ABigClipReadAgainWhileItIsShownIsTheTreeShown)
{
    const QByteArray bytes = qbtest::commentStepsXml(20000).toUtf8();
    const QByteArray other = qbtest::commentStepsXml(20001).toUtf8();
    ASSERT_GT(bytes.size(), QBClip::kReadFromDigestBytes);
    const auto sameTree = [](const QBClip &a, const QBClip &b) {
        return a.clipBoard().documentElement() == b.clipBoard().documentElement();
    };
    struct Shown {
        ~Shown() { QBClipOpening::setShown(nullptr); }
    } shownGoes;

    QBClip outside;
    outside.setClipboardUtf8(bytes, false);
    EXPECT_TRUE(outside.readFromDigest().isEmpty()) << "not read to be shown: no digest";
    const QByteArray xml = outside.clipBoardAsClipBoardUtf8();

    const std::shared_ptr<QBClip> first = readToShow(bytes);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->readFromDigest().isEmpty());
    const std::shared_ptr<QBClip> unshown = readToShow(bytes);
    EXPECT_FALSE(sameTree(*first, *unshown)) << "nothing shown: parsed";

    QBClipOpening::setShown(first);
    const std::shared_ptr<QBClip> again = readToShow(bytes);
    ASSERT_TRUE(again);
    EXPECT_TRUE(sameTree(*first, *again)) << "the tree shown";
    EXPECT_EQ(again->readFromDigest(), first->readFromDigest());
    EXPECT_EQ(again->clipBoardAsClipBoardUtf8(), xml);
    EXPECT_FALSE(sameTree(*first, *readToShow(other))) << "other bytes";

    EXPECT_FALSE(sameTree(*first, outside));
    const std::shared_ptr<QBClip> small = readToShow(qbtest::commentStepsXml(3).toUtf8());
    EXPECT_TRUE(small->readFromDigest().isEmpty());

    // Changed while a read that took its tree waits for its Then: read again.
    const std::shared_ptr<QBClip> reread = readToShow(bytes, [&] { first->setIsDirty(true); });
    ASSERT_TRUE(reread);
    EXPECT_FALSE(sameTree(*first, *reread));
    EXPECT_EQ(reread->clipBoardAsClipBoardUtf8(), xml);
    EXPECT_TRUE(first->readFromDigest().isEmpty()) << "marked changed";
    EXPECT_FALSE(sameTree(*first, *readToShow(bytes))) << "changed: parsed";

    // A clip file handed over again: the tree shown, with what the file says beside it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Big.xmss"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FMClipboard><Version>60000100</Version><Class>XMSS</Class>"
               "<Comment><![CDATA[kept beside]]></Comment><Clipboard>" + bytes + "</Clipboard></FMClipboard>\n");
    file.close();
    const auto readFile = [&] {
        std::shared_ptr<QBFileClip> read;
        QBClipOpening::start(nullptr, [&]() -> QBClipOpening::Then {
            auto clip = std::make_shared<QBFileClip>(toolkit::FolderItem(path), true);
            return [&read, clip] { read = clip; };
        });
        EXPECT_TRUE(qbtest::spinUntil([] { return !QBClipOpening::isBusy(); }));
        return read;
    };
    const std::shared_ptr<QBFileClip> fileShown = readFile();
    ASSERT_TRUE(fileShown);
    QBClipOpening::setShown(fileShown);
    const std::shared_ptr<QBFileClip> fileAgain = readFile();
    ASSERT_TRUE(fileAgain);
    EXPECT_TRUE(sameTree(*fileShown, *fileAgain));
    EXPECT_EQ(fileAgain->comment, QStringLiteral("kept beside"));
    EXPECT_EQ(fileAgain->clipType(), QBClip::clipTypes::XMSS);
    EXPECT_EQ(fileAgain->clipBoardAsClipBoardUtf8(), xml);
    EXPECT_FALSE(sameTree(*fileShown, *readToShow(bytes))) << "a file's bytes are not the clip's";
}

} // namespace
