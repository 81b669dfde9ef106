// The Cocoa helpers over the run-time stand-in: lookups, raw messages, the pasteboard's change
// count through them, and the hourly autorelease pool.
#include "platform/Cocoa.h"
#include "platform/CocoaUnregisteredClassException.h"
#include "platform/CocoaUnregisteredSelectorException.h"
#include "platform/PasteboardDouble.h"

#include <gtest/gtest.h>

using platform::PasteboardContents;
using platform::PasteboardDouble;

// Resolves class and selector names to integer references and passes those integers to
// SendMessage, which answers with an integer again. A name that cannot be resolved raises an
// exception carrying a readable message. Pasteboard messages reach the double that a test has
// installed. The pool timer is shared state behind static calls: Initialize sets it up and
// Shutdown clears it.
TEST(Cocoa, UnknownClassRaisesWithItsMessage)
{
    try {
        (void)Cocoa::ClassRef(QStringLiteral("NSNoSuchThing"));
        FAIL() << "no failure raised";
    } catch (const CocoaUnregisteredClassException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The class NSNoSuchThing is not registered with the Cocoa runtime."));
        EXPECT_EQ(e.className(), QStringLiteral("CocoaUnregisteredClassException"));
    }
}

TEST(Cocoa, EmptySelectorRaisesAndNamesAreRegisteredOnce)
{
    EXPECT_THROW((void)Cocoa::Selector(QString()), CocoaUnregisteredSelectorException);
    const qint64 first = Cocoa::Selector(QStringLiteral("someSelector:"));
    EXPECT_NE(first, 0);
    EXPECT_EQ(Cocoa::Selector(QStringLiteral("someSelector:")), first);
    EXPECT_NE(Cocoa::Selector(QStringLiteral("otherSelector")), first);
    // The raise itself is asserted above, so this second call only serves to read the message, in
    // which the empty name leaves two spaces in a row.
    try {
        (void)Cocoa::Selector(QString());
    } catch (const CocoaUnregisteredSelectorException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The selector  is not registered with the Cocoa runtime."));
    }
}

TEST(Cocoa, MessagesToNilAndUnknownMessagesAnswerZero)
{
    EXPECT_EQ(Cocoa::SendMessage(0, Cocoa::Selector(QStringLiteral("changeCount"))), 0);
    EXPECT_EQ(Cocoa::SendMessage(Cocoa::ClassRef(QStringLiteral("NSPasteboard")), Cocoa::Selector(QStringLiteral("count"))), 0);
}

TEST(Cocoa, GeneralPasteboardChangeCountThroughMessages)
{
    // The guard is held to the end of the test, because the messages below have to reach this
    // double.
    auto guard = PasteboardDouble::installNew();
    const auto changeCount = [] {
        const qint64 board = Cocoa::SendMessage(Cocoa::ClassRef(QStringLiteral("NSPasteboard")),
                                                Cocoa::Selector(QStringLiteral("generalPasteboard")));
        EXPECT_NE(board, 0);
        return Cocoa::SendMessage(board, Cocoa::Selector(QStringLiteral("changeCount")));
    };
    EXPECT_EQ(changeCount(), 0);
    PasteboardContents contents;
    contents.addData(QStringLiteral("XMSS"), "<x/>");
    guard->pasteboard->provide(contents);
    guard->pasteboard->provide(contents);
    // The same contents provided twice count twice, from 0 to 2: the count follows writes, not
    // differences in content.
    EXPECT_EQ(changeCount(), 2);
}

TEST(Cocoa, NSMakeRangeWidensWithoutSign)
{
    const Cocoa::NSRange range = Cocoa::NSMakeRange(0, 5);
    EXPECT_EQ(range.location, 0u);
    EXPECT_EQ(range.length, 5u);
    // With sign extension 0xFFFFFFFF would turn into 0xFFFFFFFFFFFFFFFF; widened without sign it
    // stays 4294967295.
    EXPECT_EQ(Cocoa::NSMakeRange(0xFFFFFFFFu, 1).location, quint64(0xFFFFFFFFu));
}

TEST(Cocoa, InitializeKeepsAnHourlyPoolTimer)
{
    Cocoa::Initialize();
    AutoreleaseTimer *timer = Cocoa::AutoreleasePool();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->period(), 3600000);
    EXPECT_EQ(timer->mode(), toolkit::Timer::Mode::Multiple);
    ASSERT_TRUE(timer->Pool);
    // Kept as a number, since firing the timer replaces the pool.
    const qint64 firstPool = timer->Pool->ObjCRef;
    EXPECT_NE(firstPool, 0);

    timer->fire();
    ASSERT_TRUE(timer->Pool);
    EXPECT_NE(timer->Pool->ObjCRef, 0);
    EXPECT_NE(timer->Pool->ObjCRef, firstPool) << "a new pool every hour";

    // A second Initialize with a timer already in place must still leave one.
    Cocoa::Initialize();
    EXPECT_NE(Cocoa::AutoreleasePool(), nullptr);
    Cocoa::Shutdown();
    EXPECT_EQ(Cocoa::AutoreleasePool(), nullptr);
}
