// The editor field's Copy, Cut and Paste on the real X11 clipboard, shared with another program
// (xclip): what the field copies is what other programs read, and their text is what it pastes.
#include "FieldTestSupport.h"
#include "platform/Pasteboard.h"
#include "platform/XclipProcess.h"

using namespace fieldtest;

namespace {

class X11FieldClipboard : public FieldTest {};

} // namespace

TEST_F(X11FieldClipboard, CopiedTextReachesOtherProgramsAndTheirTextPastes)
{
    QB_REQUIRE_X11_CLIPBOARD();
    field->setText(QStringLiteral("hello w\u00f6rld"));
    field->changeSelection(6, 5, false);
    ASSERT_TRUE(field->menuEditCopy());
    EXPECT_EQ(QString::fromUtf8(x11test::xclipRead(QStringLiteral("UTF8_STRING"))), QStringLiteral("w\u00f6rld"));

    ASSERT_TRUE(field->menuEditCut());
    EXPECT_EQ(field->Text(), QStringLiteral("hello "));
    EXPECT_EQ(QString::fromUtf8(x11test::xclipRead(QStringLiteral("UTF8_STRING"))), QStringLiteral("w\u00f6rld"));

    x11test::XclipOwner owner(QStringLiteral("UTF8_STRING"), QByteArray("from another program"));
    ASSERT_TRUE(owner.started());
    ASSERT_TRUE(x11test::spinUntil([] { return platform::Pasteboard::general().text() == QStringLiteral("from another program"); }));
    ASSERT_TRUE(field->menuEditPaste());
    EXPECT_EQ(field->Text(), QStringLiteral("hello from another program"));
    field->Undo();
    EXPECT_EQ(field->Text(), QStringLiteral("hello "));
}

TEST_F(X11FieldClipboard, CopiedAndCutTextCarryTheProgramsMarker)
{
    // Clip XML copied out of the source as text is the program's own copy: without the marker the
    // history recorder takes it for a new clip from FileMaker.
    QB_REQUIRE_X11_CLIPBOARD();
    const QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" "
                                       "name=\"# (comment)\"><Text>hello</Text></Step></fmxmlsnippet>");
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "copy");
        field->setText(xml);
        ASSERT_TRUE(field->menuEditSelectAll());
        ASSERT_TRUE(cut ? field->menuEditCut() : field->menuEditCopy());
        EXPECT_EQ(QString::fromUtf8(x11test::xclipRead(QStringLiteral("UTF8_STRING"))), xml);
        EXPECT_TRUE(x11test::xclipTargets().contains(platform::Pasteboard::kQuillboxMarkerType));
        EXPECT_TRUE(platform::Pasteboard::general().hasData(platform::Pasteboard::kQuillboxMarkerType));
    }
}
