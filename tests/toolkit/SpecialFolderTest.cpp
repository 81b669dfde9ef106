// SpecialFolder: the XDG folders, read from the environment at every call.
#include "toolkit/SpecialFolder.h"

#include "common/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using toolkit::SpecialFolder;

// Checks that the folders are worked out from the environment at the time of the call and not kept
// from an earlier one. Each test puts a TempHome in place, asks SpecialFolder for paths and
// compares them with paths below that home. The tests change process-wide environment variables,
// so the order of the steps inside a test matters.
TEST(SpecialFolderTest, FoldersFollowTheHomeOfTheMoment)
{
    qbtest::TempHome first;
    EXPECT_EQ(SpecialFolder::Home().nativePath(), first.path());
    EXPECT_EQ(SpecialFolder::ApplicationData().nativePath(), first.file(".local/share"));
    EXPECT_EQ(SpecialFolder::Library().nativePath(), first.file(".local/state/Orvenna"));
    EXPECT_EQ(SpecialFolder::Logs().nativePath(), first.file(".local/state/Orvenna/Logs"));
    EXPECT_EQ(SpecialFolder::Documents().nativePath(), first.file("Documents"));
    EXPECT_EQ(SpecialFolder::Desktop().nativePath(), first.file("Desktop"));
    EXPECT_EQ(SpecialFolder::Downloads().nativePath(), first.file("Downloads"));
    EXPECT_EQ(SpecialFolder::Trash().nativePath(), first.file(".local/share/Trash"));
    EXPECT_EQ(SpecialFolder::Temporary().nativePath(), QDir::cleanPath(QDir::tempPath()));

    {
        qbtest::TempHome second;
        EXPECT_EQ(SpecialFolder::Home().nativePath(), second.path());
        EXPECT_EQ(SpecialFolder::ApplicationData().nativePath(), second.file(".local/share"));
        EXPECT_EQ(SpecialFolder::Logs().nativePath(), second.file(".local/state/Orvenna/Logs"));
        EXPECT_EQ(SpecialFolder::Documents().nativePath(), second.file("Documents"));
    }
    // The inner home has ended here, so the answers must be the first home's again. A path
    // remembered from the block above would show up as the second's.
    EXPECT_EQ(SpecialFolder::Home().nativePath(), first.path());
    EXPECT_EQ(SpecialFolder::Library().nativePath(), first.file(".local/state/Orvenna"));
}

TEST(SpecialFolderTest, AskingForTheLogsFolderCreatesNothing)
{
    qbtest::TempHome home;
    const toolkit::FolderItem logs = SpecialFolder::Logs();
    EXPECT_FALSE(logs.exists());
    // The parent is checked too, since creating Logs would first need the Orvenna folder above it.
    EXPECT_FALSE(logs.parent().exists());
}

TEST(SpecialFolderTest, MissingOrRelativeXdgVariablesFallBackBelowHome)
{
    qbtest::TempHome home;
    qunsetenv("XDG_STATE_HOME");
    qputenv("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(SpecialFolder::Library().nativePath(), home.file(".local/state/Orvenna"));
    EXPECT_EQ(SpecialFolder::ApplicationData().nativePath(), home.file(".local/share"));

    // An absolute value is taken as it stands, with only Orvenna/Logs added below it.
    qputenv("XDG_STATE_HOME", (home.path() + "/elsewhere/state").toUtf8());
    EXPECT_EQ(SpecialFolder::Logs().nativePath(), home.file("elsewhere/state/Orvenna/Logs"));
}
