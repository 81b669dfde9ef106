// RuntimeException: number, message, UTF-8 what() and a demangled stack, innermost first.
#include "toolkit/RuntimeException.h"

#include <gtest/gtest.h>

#include <exception>

namespace stackprobe {

// Not inlined, so that it is a frame of its own whose demangled name the stack must show.
// Kept whole (no cold clone for the throw path), whose frame backtrace could not name.
[[gnu::noinline, gnu::noipa, gnu::optimize("no-reorder-blocks-and-partition")]] void raiseFromHere(int depth)
{
    if (depth > 0) {
        raiseFromHere(depth - 1);
        // Keeps the call out of tail position: an optimised build would otherwise turn the
        // recursion into a loop and show one frame.
        asm volatile("" ::: "memory");
        return;
    }
    throw toolkit::OutOfBoundsException(QStringLiteral("index 7 is out of bounds"), 17);
}

} // namespace stackprobe

namespace {

qsizetype firstLineContaining(const QStringList &lines, const QString &text)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(text))
            return i;
    }
    return -1;
}

} // namespace

TEST(RuntimeExceptionTest, CarriesNumberAndMessage)
{
    toolkit::RuntimeException e(QStringLiteral("Something failed"), 1234);
    EXPECT_EQ(e.errorNumber(), 1234);
    EXPECT_EQ(e.message(), "Something failed");
    EXPECT_STREQ(e.what(), "Something failed");
    EXPECT_EQ(e.className(), "RuntimeException");

    e.setMessage(QString::fromUtf8("Kein Zugriff auf \u201eÜbersicht\u201c"));
    e.setErrorNumber(-5);
    EXPECT_EQ(e.errorNumber(), -5);
    EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8("Kein Zugriff auf \u201eÜbersicht\u201c"));
}

TEST(RuntimeExceptionTest, SubclassesNameThemselves)
{
    EXPECT_EQ(toolkit::NilObjectException().className(), "NilObjectException");
    EXPECT_EQ(toolkit::KeyNotFoundException().className(), "KeyNotFoundException");
    EXPECT_EQ(toolkit::OutOfBoundsException().className(), "OutOfBoundsException");
    EXPECT_EQ(toolkit::IOException().className(), "IOException");
    const toolkit::RuntimeException &base = toolkit::IOException("disk full", 28);
    EXPECT_EQ(base.className(), "IOException");
    EXPECT_EQ(base.errorNumber(), 28);
}

TEST(RuntimeExceptionTest, StackIsCapturedWhereRaisedInnermostFirst)
{
    try {
        stackprobe::raiseFromHere(2);
        FAIL() << "no exception";
    } catch (const toolkit::RuntimeException &e) {
        EXPECT_EQ(e.errorNumber(), 17);
        EXPECT_EQ(e.className(), "OutOfBoundsException");
        const QStringList stack = e.stack();
        ASSERT_FALSE(stack.isEmpty());
        for (const QString &line : stack) {
            EXPECT_FALSE(line.isEmpty());
            EXPECT_FALSE(line.contains(u'\n'));
        }
        // Demangled, with its namespace and argument types, not "_ZN10stackprobe...".
        const qsizetype raised = firstLineContaining(stack, "stackprobe::raiseFromHere(int)");
        ASSERT_GE(raised, 0) << stack.join('\n').toStdString();
        EXPECT_EQ(firstLineContaining(stack, "_ZN10stackprobe"), -1);
        // The recursion shows as three frames, and the test body lies further out.
        EXPECT_EQ(stack.filter("stackprobe::raiseFromHere(int)").size(), 3) << stack.join(u'\n').toStdString();
        const qsizetype body = firstLineContaining(stack, "StackIsCapturedWhereRaisedInnermostFirst");
        ASSERT_GE(body, 0) << stack.join('\n').toStdString();
        EXPECT_LT(raised, body);
        // The capture machinery itself is not part of the stack.
        EXPECT_EQ(firstLineContaining(stack, "captureStack"), -1);
        EXPECT_EQ(firstLineContaining(stack, "captureFrames"), -1);

        // The stack is named when asked for, from where the exception was raised: a copy
        // carried elsewhere and asked later names the same frames.
        std::exception_ptr carried;
        try {
            throw e;
        } catch (...) {
            carried = std::current_exception();
        }
        try {
            std::rethrow_exception(carried);
        } catch (const toolkit::RuntimeException &copy) {
            EXPECT_EQ(copy.stack(), stack);
        }
    }
}

TEST(RuntimeExceptionTest, CaptureStackSkipsInnermostFrames)
{
    const QStringList all = toolkit::RuntimeException::captureStack();
    const QStringList skipped = toolkit::RuntimeException::captureStack(1);
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(skipped.size(), all.size() - 1);
    // Innermost first: the first frame is this test's body, the caller of captureStack.
    EXPECT_TRUE(all.first().contains("CaptureStackSkipsInnermostFrames")) << all.first().toStdString();
}

TEST(RuntimeExceptionTest, StackCanBeReplaced)
{
    toolkit::RuntimeException e("x");
    e.setStack({"frame one", "frame two"});
    EXPECT_EQ(e.stack(), QStringList({"frame one", "frame two"}));
}
