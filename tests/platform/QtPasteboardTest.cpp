// The desktop pasteboard through Qt: type names, the text rules and the change count, first on
// the process's own clipboard (any platform), then on the real X11 clipboard shared with another
// program (xclip).
#include "XclipProcess.h"
#include "platform/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>

using platform::Pasteboard;
using platform::PasteboardContents;
using platform::QtPasteboard;

namespace {

const QByteArray kFieldXml = "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" name=\"Name\"/></fmxmlsnippet>";

} // namespace

TEST(QtPasteboard, PublishedItemsReadBackByTypeIgnoringCase)
{
    QtPasteboard board;
    PasteboardContents contents;
    contents.addData(QStringLiteral("XMSC"), kFieldXml);
    contents.addData(QStringLiteral("RVQB"), "12345");
    contents.setText(QStringLiteral("Script text"));
    const qint64 before = board.changeCount();
    ASSERT_TRUE(board.publish(contents));

    EXPECT_EQ(board.changeCount(), before + 1) << "our own write counts once";
    EXPECT_TRUE(board.hasData(QStringLiteral("xmsc")));
    EXPECT_EQ(board.data(QStringLiteral("XMSC")), kFieldXml);
    EXPECT_EQ(board.data(QStringLiteral("rvqb")), QByteArray("12345"));
    EXPECT_FALSE(board.hasData(QStringLiteral("XMSS")));
    EXPECT_EQ(board.text(), QStringLiteral("Script text"));
    EXPECT_EQ(board.data(QStringLiteral("TEXT")), QByteArray("Script text"));
    EXPECT_EQ(board.data(QStringLiteral("utxt")), Pasteboard::toUnicodeText(QStringLiteral("Script text")));
}

TEST(QtPasteboard, PdfIsApplicationPdfAndRawUtxtWinsOverText)
{
    QtPasteboard board;
    PasteboardContents contents;
    contents.addData(QStringLiteral("PDF "), "%PDF-1.4 fake");
    contents.addData(QStringLiteral("utxt"), Pasteboard::toUnicodeText(QStringLiteral("<FMObjectTransfer/>")));
    contents.setText(QStringLiteral("other text"));
    ASSERT_TRUE(board.publish(contents));

    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("application/pdf")));
    EXPECT_TRUE(board.hasData(QStringLiteral("PDF ")));
    EXPECT_EQ(board.data(QStringLiteral("pdf ")), QByteArray("%PDF-1.4 fake"));
    EXPECT_EQ(board.data(QStringLiteral("utxt")), Pasteboard::toUnicodeText(QStringLiteral("<FMObjectTransfer/>")));
}

TEST(QtPasteboard, NothingToWritePublishesNothing)
{
    QtPasteboard board;
    PasteboardContents first;
    first.addData(QStringLiteral("XMFD"), kFieldXml);
    ASSERT_TRUE(board.publish(first));
    const qint64 count = board.changeCount();

    EXPECT_FALSE(board.publish(PasteboardContents()));
    EXPECT_EQ(board.changeCount(), count);
    EXPECT_EQ(board.data(QStringLiteral("XMFD")), kFieldXml) << "the old contents stay";
}

TEST(QtPasteboard, AnotherProgramsChangeMovesTheCount)
{
    QtPasteboard board;
    const qint64 before = board.changeCount();
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("copied elsewhere"));
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(x11test::spinUntil([&] { return board.changeCount() != before; }));
}

TEST(QtPasteboard, TellsOfItsNextChangeOnceWithoutBeingAsked)
{
    QtPasteboard board;
    int told = 0;
    ASSERT_TRUE(board.notifyNextChange([&told] { ++told; }));
    PasteboardContents ours;
    ours.addData(QStringLiteral("XMFD"), kFieldXml);
    ASSERT_TRUE(board.publish(ours));
    EXPECT_EQ(told, 1) << "our own publish";
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("copied elsewhere"));
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(x11test::spinUntil([&] { return board.changeCount() > 1; }));
    EXPECT_EQ(told, 1) << "once: a caller waits again for the change after";

    ASSERT_TRUE(board.notifyNextChange([&told] { ++told; }));
    mime = new QMimeData;
    mime->setText(QStringLiteral("copied again"));
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_TRUE(x11test::spinUntil([&] { return told == 2; }));
}

TEST(QtPasteboard, TextIsUtf16LeUnderUtxt)
{
    EXPECT_EQ(Pasteboard::toUnicodeText(QStringLiteral("A\u00e9\u20ac")), QByteArray("A\0\xe9\0\xac\x20", 6));
    EXPECT_TRUE(Pasteboard::toUnicodeText(QString()).isEmpty());
}

// -- the real X11 clipboard

TEST(X11Pasteboard, ReadsAnotherProgramsFileMakerTargetAsItStands)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    const qint64 before = board.changeCount();
    x11test::XclipOwner owner(QStringLiteral("XMFD"), kFieldXml);
    ASSERT_TRUE(owner.started());
    ASSERT_TRUE(x11test::spinUntil([&] { return board.changeCount() != before && board.hasData(QStringLiteral("XMFD")); }));

    EXPECT_TRUE(board.hasData(QStringLiteral("xmfd")));
    EXPECT_EQ(board.data(QStringLiteral("XMFD")), kFieldXml);
    EXPECT_FALSE(board.hasData(QStringLiteral("XMSS")));
    EXPECT_FALSE(board.hasData(QStringLiteral("RVQB")));
}

TEST(X11Pasteboard, PlainTextOfAnotherProgramReadsAsUtxt)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    const QString text = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">\u00e9</fmxmlsnippet>");
    x11test::XclipOwner owner(QStringLiteral("UTF8_STRING"), text.toUtf8());
    ASSERT_TRUE(owner.started());
    ASSERT_TRUE(x11test::spinUntil([&] { return board.text() == text; }));

    EXPECT_TRUE(board.hasData(QStringLiteral("utxt")));
    EXPECT_EQ(board.data(QStringLiteral("utxt")), Pasteboard::toUnicodeText(text));
    EXPECT_EQ(board.data(QStringLiteral("TEXT")), text.toUtf8());
}

TEST(X11Pasteboard, PublishedItemsAreTargetsForOtherPrograms)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    PasteboardContents contents;
    contents.addData(QStringLiteral("XMSC"), kFieldXml);
    contents.setText(QStringLiteral("Script text \u00e9"));
    contents.addData(QStringLiteral("RVQB"), "987654321");
    contents.addData(QStringLiteral("PDF "), "%PDF-1.4 fake");
    const qint64 before = board.changeCount();
    ASSERT_TRUE(board.publish(contents));
    EXPECT_EQ(board.changeCount(), before + 1);

    const QStringList targets = x11test::xclipTargets();
    for (const char *target : {"XMSC", "RVQB", "UTF8_STRING", "STRING", "text/plain", "text/plain;charset=utf-8", "application/pdf"})
        EXPECT_TRUE(targets.contains(QLatin1String(target))) << target << " in " << targets.join(u' ').toStdString();
    EXPECT_EQ(x11test::xclipRead(QStringLiteral("XMSC")), kFieldXml);
    EXPECT_EQ(x11test::xclipRead(QStringLiteral("RVQB")), QByteArray("987654321"));
    EXPECT_EQ(x11test::xclipRead(QStringLiteral("UTF8_STRING")), QStringLiteral("Script text \u00e9").toUtf8());
    EXPECT_EQ(board.changeCount(), before + 1) << "answering other programs changes nothing";
}

// A custom menu goes out as "utxt" alone, FileMaker's plain text: other programs read it as the
// plain text, as a menu copied in FileMaker comes in, and the raw form stays where it was put.
TEST(X11Pasteboard, AUtxtItemIsThePlainTextForOtherPrograms)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    const QString menu = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?><FMObjectTransfer>"
                                        "<CustomMenuCatalog><CustomMenu name=\"\u00c9dition\"/></CustomMenuCatalog>"
                                        "</FMObjectTransfer>");
    PasteboardContents contents;
    contents.addData(QStringLiteral("utxt"), Pasteboard::toUnicodeText(menu));
    contents.addData(QStringLiteral("RVQB"), "42");
    ASSERT_TRUE(board.publish(contents));

    EXPECT_EQ(QString::fromUtf8(x11test::xclipRead(QStringLiteral("UTF8_STRING"))).toStdString(), menu.toStdString());
    EXPECT_EQ(board.text().toStdString(), menu.toStdString());
    EXPECT_EQ(board.data(QStringLiteral("utxt")), Pasteboard::toUnicodeText(menu));
    EXPECT_EQ(x11test::xclipRead(QStringLiteral("RVQB")), QByteArray("42"));
}

TEST(X11Pasteboard, AnotherProgramTakingOverMovesTheCount)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    PasteboardContents contents;
    contents.addData(QStringLiteral("XMSS"), kFieldXml);
    ASSERT_TRUE(board.publish(contents));
    const qint64 ours = board.changeCount();

    x11test::XclipOwner owner(QStringLiteral("XMSS"), kFieldXml); // the same bytes, a new copy
    ASSERT_TRUE(owner.started());
    ASSERT_TRUE(x11test::spinUntil([&] { return board.changeCount() != ours; }));
    EXPECT_EQ(board.data(QStringLiteral("XMSS")), kFieldXml);
}

// One read asks for many types; between changes they are answered from what the clipboard held
// at the first ask, and every change (ours, another program's, one program after another) is
// read as it stands.
TEST(X11Pasteboard, EachChangeIsReadAsItStands)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    PasteboardContents ours;
    ours.addData(QStringLiteral("XMSC"), kFieldXml);
    ASSERT_TRUE(board.publish(ours));
    EXPECT_TRUE(board.hasData(QStringLiteral("XMSC")));
    EXPECT_FALSE(board.hasData(QStringLiteral("XMFD")));

    const auto takeOver = [&board](const QString &type, const QByteArray &bytes) {
        const qint64 before = board.changeCount();
        auto owner = std::make_unique<x11test::XclipOwner>(type, bytes);
        EXPECT_TRUE(owner->started());
        EXPECT_TRUE(x11test::spinUntil([&] { return board.changeCount() != before; }));
        return owner;
    };
    auto first = takeOver(QStringLiteral("XMFD"), kFieldXml);
    EXPECT_FALSE(board.hasData(QStringLiteral("XMSC")));
    EXPECT_EQ(board.data(QStringLiteral("XMFD")), kFieldXml);

    const QByteArray steps("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"/></fmxmlsnippet>");
    auto second = takeOver(QStringLiteral("XMSS"), steps);
    EXPECT_FALSE(board.hasData(QStringLiteral("XMFD")));
    EXPECT_EQ(board.data(QStringLiteral("XMSS")), steps);

    ASSERT_TRUE(board.publish(ours));
    EXPECT_FALSE(board.hasData(QStringLiteral("XMSS")));
    EXPECT_EQ(board.data(QStringLiteral("XMSC")), kFieldXml);
}

TEST(X11Pasteboard, TellsWhenAnotherProgramTakesTheClipboardOver)
{
    QB_REQUIRE_X11_CLIPBOARD();
    QtPasteboard board;
    PasteboardContents contents;
    contents.addData(QStringLiteral("XMSS"), kFieldXml);
    ASSERT_TRUE(board.publish(contents));
    bool told = false;
    ASSERT_TRUE(board.notifyNextChange([&told] { told = true; }));

    x11test::XclipOwner owner(QStringLiteral("XMSS"), kFieldXml);
    ASSERT_TRUE(owner.started());
    EXPECT_TRUE(x11test::spinUntil([&told] { return told; }));
}
