// Clips at the edges of what the program reads, in the running program: a layout object whose
// picture is a text above libxml2's 10,000,000 bytes is recorded from a copy, opens from its
// history row and opens as a clip file; a clip file that is no valid XML says what is wrong and
// where in its box; a copy in UTF-16 is not recorded, and the log says why, once.
#include "e2esupport/E2ESession.h"

#include "common/TestSupport.h"

using namespace qbe2e;

namespace {

const QString kField = QStringLiteral("QBSourceViewerControl/QBXMLField");
const QString kName = QStringLiteral("infoHeader/clipNameField");
const QString kBox = QStringLiteral("QMessageBox");

// A layout object as FileMaker copies it, whose picture (Base64 in lines of 76 characters) is one
// text of more than 10,100,000 bytes.
QByteArray layoutWithABigPicture()
{
    QByteArray picture;
    picture.reserve(10200000);
    for (int line = 0; picture.size() < 10100000; ++line)
        picture += QByteArray(75, char('A' + line % 26)) + "=\n";
    return "<fmxmlsnippet type=\"FMObjectList\"><Layout enclosingRectTop=\"0\" enclosingRectLeft=\"0\" "
           "enclosingRectBottom=\"100\" enclosingRectRight=\"200\"><Object type=\"Graphic\" key=\"1\" LabelKey=\"0\" "
           "name=\"Logo\" flags=\"0\" rotation=\"0\"><Bounds top=\"0\" left=\"0\" bottom=\"100\" right=\"200\"/>"
           "<GraphicObj><Stream><Type>PNGf</Type><Data>"
           + picture + "</Data></Stream></GraphicObj></Object></Layout></fmxmlsnippet>";
}

class UnreadableClips : public E2ETest {
protected:
    qint64 shownLength()
    {
        const QJsonObject field = session().textSelection(kField);
        return field.value(QStringLiteral("found")).toBool() ? qint64(field.value(QStringLiteral("textLength")).toDouble())
                                                             : -1;
    }
    // Waits until nothing is being read and the XML view shows the clip named, at least `bytes`
    // long and coloured; a box shown meanwhile ends the wait with what it says.
    ::testing::AssertionResult showsWhole(const QString &name, qint64 bytes)
    {
        QString box;
        const ::testing::AssertionResult shown = waitFor(
            [&] {
                const WidgetInfo info = session().widget(kBox);
                if (info.visible) {
                    box = info.text + QStringLiteral(" / ") + info.informativeText;
                    return true;
                }
                if (session().clipOpeningUnderWay() || session().widgetText(kName) != name)
                    return false;
                const QJsonObject field = session().textSelection(kField);
                return field.value(QStringLiteral("textLength")).toDouble() >= double(bytes)
                       && !field.value(QStringLiteral("colouring")).toBool();
            },
            120s, QStringLiteral("the clip \"%1\" shown whole").arg(name));
        if (!box.isEmpty())
            return ::testing::AssertionFailure() << "a box instead: " << box.toStdString();
        return shown;
    }
};

TEST_F(UnreadableClips, APictureTextAboveTenMegabytesIsRecordedAndOpensFromItsRowAndAsAFile)
{
    const QByteArray layout = layoutWithABigPicture();
    const WidgetInfo main = startShown();
    x().key(QStringLiteral("ctrl+alt+4")); // View > XML View

    // Copied by another program under FileMaker's type, recorded as one row.
    QString error;
    ASSERT_TRUE(session().offerOnClipboard(QStringLiteral("XMLO"), layout, &error)) << error.toStdString();
    ASSERT_TRUE(waitFor([&] { return historyRows() == 1; }, 30s, QStringLiteral("the copy recorded")));
    const QVariant stored =
        Session::queryValue(session().historyDatabase(), QStringLiteral("SELECT length(data) FROM cliphistory"));
    EXPECT_GT(stored.toLongLong(), 10000000);

    // Opened from its history row: the Source view shows it whole.
    const WidgetInfo history = session().cell(QStringLiteral("QBBrowserListBox"), 1, 0);
    ASSERT_TRUE(history.found) << history.error.toStdString();
    x().clickAt(history.rect.center());
    ASSERT_TRUE(waitFor([&] { return session().cell(QStringLiteral("QBHistoryClipListBox"), 0, 0).found; }, 10s,
                        QStringLiteral("the history row")));
    x().doubleClickAt(session().cell(QStringLiteral("QBHistoryClipListBox"), 0, 0).rect.center());
    EXPECT_TRUE(showsWhole(QStringLiteral("Layout elements"), 10000000));
    session().saveScreen(QStringLiteral("row"));

    // The same clip as a clip file, handed over by a second start.
    const QString file = session().writeClipFile(QStringLiteral("Documents/Big picture.xmlo"), layout, QStringLiteral("XMLO"));
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(session().secondStart({file}));
    EXPECT_TRUE(showsWhole(QStringLiteral("Big picture"), 10000000));
    session().saveScreen(QStringLiteral("file"));
    EXPECT_FALSE(session().widget(kBox).visible);
    activate(main.window);
    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
}

TEST_F(UnreadableClips, AClipFileThatIsNoValidXmlSaysWhatIsWrongAndWhere)
{
    // A script of many steps edited by hand, one line a step, with a text left open on line 932
    // of the file (the wrapper's declaration is its line 1, the root's start tag begins line 2).
    QByteArray steps = "<fmxmlsnippet type=\"FMObjectList\">\n";
    for (int line = 3; line < 1000; ++line) {
        steps += line == 932 ? QByteArray("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>open</Step>\n")
                             : "<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>step " + QByteArray::number(line)
                                   + "</Text></Step>\n";
    }
    steps += "</fmxmlsnippet>";
    const QString file = session().writeClipFile(QStringLiteral("Documents/Hand edited.xmss"), steps, QStringLiteral("XMSS"));
    ASSERT_FALSE(file.isEmpty());
    const WidgetInfo main = startShown();
    ASSERT_TRUE(session().secondStart({file}));
    const WidgetInfo box = session().waitForWidget(kBox, 20s);
    ASSERT_TRUE(box.found) << box.error.toStdString();
    EXPECT_EQ(box.text.toStdString(), "The file is not a valid Quillbox file.");
    EXPECT_EQ(box.informativeText.toStdString(),
              "The XML cannot be read at line 932: Opening and ending tag mismatch: Text line 932 and Step");
    session().saveScreen(QStringLiteral("box"));
    x().key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return !session().widget(kBox).visible; }, 10s, QStringLiteral("the box closed")));
    EXPECT_TRUE(session().logText().contains(
        QStringLiteral("The file is not a valid Quillbox file. The XML cannot be read at line 932:")))
        << session().logText().toStdString();
    activate(main.window);
    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
}

TEST_F(UnreadableClips, AScriptStepsCopyInUtf16IsNotRecordedAndTheLogSaysWhyOnce)
{
    QB_REQUIRE_CORPUS();
    const QByteArray utf16 = qbtest::corpusFile(QStringLiteral("mrwatson-de__fmCheckMate-XSLT/xml__fmxmlsnippets__.xml"));
    ASSERT_TRUE(utf16.startsWith("\xFF\xFE")) << "the corpus's clip in UTF-16";
    startShown();
    QString error;
    ASSERT_TRUE(session().offerOnClipboard(QStringLiteral("XMSS"), utf16, &error)) << error.toStdString();
    const QString why = QStringLiteral("A copy of XMSS was not recorded: Its text is UTF-16. Clips are read as UTF-8, "
                                       "the encoding FileMaker writes them in.");
    ASSERT_TRUE(waitFor([&] { return session().logText().contains(why); }, 20s, QStringLiteral("the log's word")));
    // A copy recorded after it: the clipboard was polled again meanwhile, the UTF-16 copy still on it.
    ASSERT_TRUE(session().offerOnClipboard(
        QStringLiteral("XMSS"),
        "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>after</Text></Step>"
        "</fmxmlsnippet>",
        &error))
        << error.toStdString();
    ASSERT_TRUE(waitFor([&] { return historyRows() == 1; }, 20s, QStringLiteral("the next copy recorded")));
    EXPECT_EQ(session().logText().count(why), 1) << session().logText().toStdString();
    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
}

} // namespace
