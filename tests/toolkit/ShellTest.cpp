// Shell: argument vectors reach the program literally; exit codes, output, failures, timeouts.
#include "toolkit/Shell.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using toolkit::Shell;

TEST(ShellTest, ArgumentsArePassedLiterally)
{
    struct Case {
        const char *name;
        QStringList arguments;
        QByteArray output;
    };
    // Each expected output follows from echo joining its arguments with one space and adding a
    // newline, so the empty first argument shows up as a leading space. A shell in between would
    // expand $HOME and split the text at the semicolon.
    const Case cases[] = {
        {"spaces and quotes", {"he said \"hi there\" and 'bye'"}, "he said \"hi there\" and 'bye'\n"},
        {"shell syntax stays text", {"$HOME; rm -rf x && `id` | cat > y *"}, "$HOME; rm -rf x && `id` | cat > y *\n"},
        {"two arguments", {"a b", "c"}, "a b c\n"},
        {"empty argument", {"", "x"}, " x\n"},
        {"non-ASCII", {QString::fromUtf8("Gr\u00fc\u00dfe")}, "Gr\xC3\xBC\xC3\x9F" "e\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const toolkit::ShellResult r = Shell::execute("/bin/echo", c.arguments);
        EXPECT_TRUE(r.succeeded()) << r.errorMessage.toStdString();
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.standardOutput, c.output);
        EXPECT_TRUE(r.standardError.isEmpty());
    }
}

TEST(ShellTest, ExitCodeAndBothOutputs)
{
    // Here the shell is itself the program being run, and the whole script is one argument after
    // -c.
    const toolkit::ShellResult r =
        Shell::execute("/bin/sh", {"-c", "printf out; printf err >&2; exit 3"});
    // A program that ran and exited with 3 leaves errorMessage empty, so a caller has to look at
    // succeeded() or exitCode to notice it.
    EXPECT_TRUE(r.errorMessage.isEmpty());
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.standardOutput, "out");
    EXPECT_EQ(r.standardError, "err");
    EXPECT_FALSE(r.timedOut);
}

TEST(ShellTest, ProgramsAreFoundInPathAndReadNoInput)
{
    // The name has no slash, so it has to be looked up in PATH. Without arguments cat copies its
    // standard input until that ends, so an input left open would hold it until the timeout.
    const toolkit::ShellResult r = Shell::execute("cat", {});
    EXPECT_TRUE(r.succeeded()) << r.errorMessage.toStdString();
    EXPECT_TRUE(r.standardOutput.isEmpty()); // standard input is empty, so cat ends at once
}

TEST(ShellTest, WorkingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const toolkit::ShellResult r = Shell::execute("/bin/pwd", {}, Shell::DefaultTimeoutMs, dir.path());
    // Both paths are made canonical because the temporary folder may lie behind a symbolic link,
    // which pwd may print resolved; trimmed() drops the newline.
    EXPECT_EQ(QDir(r.outputText().trimmed()).canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST(ShellTest, MissingProgramIsReportedNotThrown)
{
    const toolkit::ShellResult r = Shell::execute("/nonexistent/quillbox-no-such-tool", {"x"});
    EXPECT_FALSE(r.succeeded());
    // -1 stands for "no exit code of its own", as in the timeout and crash tests below.
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_TRUE(r.errorMessage.contains("quillbox-no-such-tool")) << r.errorMessage.toStdString();

    EXPECT_FALSE(Shell::execute(QString(), {}).succeeded());
}

TEST(ShellTest, TimeoutStopsTheProgram)
{
    // The limit is in milliseconds, far below the 30 seconds of the sleep.
    const toolkit::ShellResult r = Shell::execute("/bin/sleep", {"30"}, 100);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_FALSE(r.errorMessage.isEmpty());
}

TEST(ShellTest, CrashIsReported)
{
    // $$ is expanded by the started sh to its own process id, so the program itself ends by a
    // signal and has no exit code to give.
    const toolkit::ShellResult r = Shell::execute("/bin/sh", {"-c", "kill -SEGV $$"});
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_TRUE(r.errorMessage.contains("crashed")) << r.errorMessage.toStdString();
}
