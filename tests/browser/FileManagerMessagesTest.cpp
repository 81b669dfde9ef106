// The error messages of file error codes: what is logged and shown, and the texts themselves.
#include "FileManagerFixture.h"

#include "strings/FileManagerLocalization.h"

// Feeds error codes to FileManager::showErrorMessage and expects one box and one log line with the
// same text for each, while code zero stays silent. The last test pins the English texts from
// which such messages are built, so a change of wording has to be made there too.
TEST_F(FileManagerTest, EachErrorCodeShowsAndLogsItsText)
{
    struct Case {
        qint64 code;
        QString text;
    };
    // The text for other codes has two lines: the sentence from kErrUnknown, then the operating
    // system's label with the number appended, so 43 ends in "OS Error code: 43".
    const QString unknown = QStringLiteral("An unknown error has occurred. The error code return is \nOS Error code: ");
    // 100 and 106 lie just outside the range with texts of its own, and -1 shows that the sign is
    // kept.
    const Case cases[] = {
        {101, "File not found!"},
        {102, "Access denied!"},
        {103, "Out of memory!"},
        {104, "The file is in use."},
        {105, "Invalid file name."},
        {100, unknown + "100"},
        {106, unknown + "106"},
        {43, unknown + "43"},
        {-1, unknown + "-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        boxes().shown.clear();
        logLines.clear();
        FileManager::showErrorMessage(c.code);
        // The fatal check protects first(), which must not be called on an empty list.
        ASSERT_EQ(boxes().shown.size(), 1);
        EXPECT_EQ(boxes().shown.first().message, c.text);
        EXPECT_EQ(logLines, QStringList{"1001\t" + c.text});
    }
}

TEST_F(FileManagerTest, CodeZeroShowsAndLogsNothing)
{
    FileManager::showErrorMessage(0);
    EXPECT_TRUE(boxes().shown.isEmpty());
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(FileManagerTest, TextsAreTheEnglishDefaultsExactly)
{
    namespace L = FileManagerLocalization;
    // The count is fixed, so adding or removing a text means updating this number.
    EXPECT_EQ(L::all().size(), 25u);
    EXPECT_EQ(L::kDeleteFolderExplanation.text(), "All folders and clips inside this folder wil also be deleted.");
    EXPECT_EQ(L::kErrUnknown.text(), "An unknown error has occurred. The error code return is ");
    EXPECT_EQ(L::kSaveAsDialogTitle.text().size(), 8);
    // The title ends in the single ellipsis character, which counts as one of the eight, whereas
    // the prompt text below ends in three separate full stops.
    EXPECT_EQ(L::kSaveAsDialogTitle.text().back(), QChar(0x2026));
    EXPECT_EQ(L::kSaveAsPromptText.text(), "Save Clip as...");
    EXPECT_EQ(L::kDefaultAliasName.text(), "Alias");
    EXPECT_EQ(L::kdefaultClipName.text(), "New Clip");
    EXPECT_EQ(L::kButtonDontSave.text(), "Don't Save");
    for (const LocString &text : L::all()) {
        SCOPED_TRACE(qPrintable(text.key()));
        EXPECT_TRUE(text.key().startsWith("FileManagerLocalization.k"));
        EXPECT_EQ(text.text(), text.english());
    }
}
