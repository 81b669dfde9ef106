// The XML source view: a clip's XML shown coloured in the user's editor colours and recoloured
// when a colour changes, the text bound to the clip (changed flags, writing back, pasting a
// clip), the caret report and the symbol bar, bookmarks, find, replace and Replace All over the
// clip's XML, and printing to a PDF file.
#include "SourceViewerTestSupport.h"

#include "app/QBMessaging.h"
#include "clips/ClipTools.h"
#include "platform/PasteboardDouble.h"
#include "platform/PdfDocument.h"
#include "strings/LocStrings.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/Xml.h"

#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using viewtest::SourceViewFixture;

namespace {

// Matches count in either letter case and inside longer words, so counting "open" also counts the
// one within "Reopened". The Replace All tests depend on this, because a search that ignores case
// changes those places too.
int countOf(const QString &text, const QString &word)
{
    return int(text.count(word, Qt::CaseInsensitive));
}

// Parsing is the check: text counts as well formed when the XmlDocument constructor accepts it and
// the result has a root element. Any exception derived from std::exception is taken as a no, so a
// caller gets an answer and never has to catch.
bool wellFormed(const QString &xml)
{
    try {
        toolkit::XmlDocument doc(xml);
        return !doc.documentElement().isNull();
    } catch (const std::exception &) {
        return false;
    }
}

// Counts the paint events Qt delivers to a widget: a repaint the program asked for arrives as
// one, whereas grab() paints whatever the widget holds whether or not anyone asked.
class PaintCount : public QObject {
public:
    // The filter sees the widget's events before the widget does, so the count needs no change to
    // the widget itself. The counter must live as long as the actions it measures.
    explicit PaintCount(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    // The filter is taken off only while the widget still exists. The QPointer becomes null when
    // the widget is destroyed, so the two may be destroyed in either order.
    ~PaintCount() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    // A running total. A test sets it back to 0 just before the action it measures, otherwise
    // earlier paints would count for that action.
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget. Returning true would swallow it, and the
    // view would stop painting while it is being counted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QPointer<QWidget> m_widget; // the view's; may go first
};

} // namespace

// Adds nothing to the fixture and only names the suite. The loading tests have a class of their
// own because they change how every clip is loaded.
class SourceView : public SourceViewFixture {};

// -- colours ----------------------------------------------------------------------------------------

TEST_F(SourceView, AClipsXmlIsShownInTheColoursOfThePreferences)
{
    showClip(viewtest::commentedFieldsXml());
    EXPECT_EQ(view->fieldInfo()->clipType(), 5) << "the bar follows the clip type";
    EXPECT_EQ(field->TextFont(), QStringLiteral("DejaVu Sans Mono"));
    const LineIndex comment = lineHolding(QStringLiteral("<!--"));
    const LineIndex tag = lineHolding(QStringLiteral("name=\"Month\""));
    ASSERT_GE(comment, 0);
    ASSERT_GE(tag, 0);
    // The caret decides which line is drawn highlighted. With it on the tag's line, that line
    // shows the highlight colour and none of the plain background, while the comment's line keeps
    // the plain background. Both cases can then be read from one picture.
    field->changeSelection(field->LineOffset(tag), 0, false); // the caret on the tag's line
    const QImage image = shot();
    EXPECT_GT(pixelsOf(image, comment, viewtest::Comment), 0) << "the comment in its colour";
    EXPECT_EQ(pixelsOf(image, comment, viewtest::Tags), 0) << "no part of the comment is a tag";
    EXPECT_GT(pixelsOf(image, comment, viewtest::Background), 0) << "on the editor's background";
    EXPECT_GT(pixelsOf(image, tag, viewtest::Tags), 0) << "the tag in its colour";
    EXPECT_GT(pixelsOf(image, tag, viewtest::Strings), 0) << "its attribute values in theirs";
    EXPECT_GT(pixelsOf(image, tag, viewtest::LineHighLight), 0) << "the caret line in the highlight colour";
    EXPECT_EQ(pixelsOf(image, tag, viewtest::Background), 0);
    // The expected frame colour is worked out by the editor's own function from the highlight
    // colour, so it follows when the test palette changes.
    const QRgb frame = EditFieldGlobals::DarkerColor(viewtest::LineHighLight, 30);
    EXPECT_GT(pixelsOf(image, tag, frame), 0) << "framed in a darker shade of it";
    // Colours here are plain RGB values with no alpha byte, so black is 0x000000 and not the
    // 0xFF000000 that qRgb() would give.
    EXPECT_EQ(field->CaretColor(), QRgb(0x000000)) << "a light caret line gets a black caret";
}

TEST_F(SourceView, AChangedColourPreferenceRecoloursTheShownXml)
{
    showClip(viewtest::commentedFieldsXml());
    const LineIndex comment = lineHolding(QStringLiteral("<!--"));
    // This first picture proves that the old comment colour was on the screen. Without it, finding
    // none of that colour at the end would prove nothing.
    ASSERT_GT(pixelsOf(shot(), comment, viewtest::Comment), 0);

    // What the Colors pane does with a picked colour: store it, recolour the main window's view.
    constexpr QRgb green = 0x10A050;
    // The preference is kept as six upper-case hex digits with no prefix, so 0x10A050 is stored as
    // "10A050". Storing it is one step and loadColorSyntax() is the next, which makes the view
    // take up the stored colours.
    QBColorSyntax::setColorComment(green);
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("color_xml_Comment")).toString(), QStringLiteral("10A050"));
    view->loadColorSyntax(int(pane->clip()->clipType()));
    // The picture must wait until the colouring is complete. One taken earlier could still hold
    // the old colour and fail the last check.
    ASSERT_TRUE(coloured());
    const QImage image = shot();
    EXPECT_GT(pixelsOf(image, comment, green), 0);
    EXPECT_EQ(pixelsOf(image, comment, viewtest::Comment), 0) << "the old colour is gone";
}

TEST_F(SourceView, TheCaretColourFollowsTheBrightnessOfTheLineHighlight)
{
    struct Case {
        const char *name;
        QRgb highlight;
        QRgb caret;
    };
    // The caret turns from white to black at brightness 130. The two limit cases are greys with
    // equal red, green and blue: 0x82 is 130 and 0x81 is 129. A weighted mean of equal parts is
    // the part itself, so these cases hold whatever weight each colour has.
    const Case cases[] = {{"dark default", 0x12181F, 0xFFFFFF},
                          {"brightness 130", 0x828282, 0x000000},
                          {"brightness 129", 0x818181, 0xFFFFFF}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QBColorSyntax::setColorLineHighLight(c.highlight);
        view->loadColorSyntax(0);
        EXPECT_EQ(field->CaretColor(), c.caret);
    }
}

// -- repaints ------------------------------------------------------------------------------------

TEST_F(SourceView, EveryChangeReachesTheScreenWithoutAnyOtherEvent)
{
    showClip(viewtest::valuesXml());
    EXPECT_FALSE(field->IgnoreRepaint()) << "the opened view lets its field's repaint requests through";
    PaintCount count(field);
    // Runs one action and waits for a paint event that it caused. The order matters: pending
    // events are handled first, then the count is cleared, then the action runs. If the count were
    // cleared first, a repaint left over from the previous step would pass for this one's.
    const auto paintedAfter = [&](const char *what, const std::function<void()> &action) {
        SCOPED_TRACE(what);
        QCoreApplication::processEvents(); // whatever was asked before is painted first
        count.paints = 0;
        action();
        EXPECT_TRUE(qbtest::spinUntil([&] { return count.paints > 0; }, 20000)) << "no paint event arrived";
    };
    // The bar's settings stay as they are between steps, so each step sets only what differs from
    // the one before.
    paintedAfter("a find's selection", [&] {
        bar().findString = QStringLiteral("Closed");
        bar().startFromTop = true;
        view->Search(bar());
    });
    paintedAfter("Replace All's new text", [&] {
        bar().findString = QStringLiteral("Reopened");
        bar().replaceString = QStringLiteral("Again");
        view->ReplaceAll(bar());
    });
    // This needs the Replace All before it to have changed the text. With nothing to undo, no
    // repaint would be due.
    paintedAfter("Undo", [&] { field->Undo(); });
    paintedAfter("going to a line", [&] { view->SelectLine(1, true); });
    paintedAfter("a changed colour", [&] {
        QBColorSyntax::setColorTags(0x10A050);
        view->loadColorSyntax(int(pane->clip()->clipType()));
    });
    // Taking the focus can cause a repaint of its own. It is done outside the measured action, so
    // the next call handles that paint before it starts counting for the arrow key.
    field->setFocus();
    paintedAfter("an arrow key", [&] { QTest::keyClick(field, Qt::Key_Down); });
    paintedAfter("typed text", [&] { QTest::keyClicks(field, QStringLiteral("ab")); });
}

// -- blocks ---------------------------------------------------------------------------------------

TEST_F(SourceView, ABlockCommentInACalculationClosesWhereItEnds)
{
    // A "/*" alone on its line opens a block and the "*/" that starts a later line closes it:
    // the clip's last line is indented as its first, however many such comments it holds.
    showClip(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><CustomFunction id=\"1\" functionArity=\"0\" "
                            "visible=\"True\" parameters=\"\" name=\"F\"><Calculation><![CDATA[// F\r/*\rnote\r*/\r"
                            "Let ( x = 1 ;\rx )]]></Calculation></CustomFunction></fmxmlsnippet>"));
    // Indentation is worked out afresh here, and the checks below read it from the line objects
    // rather than from leading spaces in the text.
    field->ReindentText();
    const LineIndex opening = lineHolding(QStringLiteral("/*"));
    const LineIndex after = lineHolding(QStringLiteral("Let ("));
    ASSERT_GE(opening, 0);
    ASSERT_GT(after, opening);
    EXPECT_GT(field->lines().getLine(opening + 1)->indent(), field->lines().getLine(opening)->indent());
    EXPECT_EQ(field->lines().getLine(after)->indent(), field->lines().getLine(opening)->indent());

    // The short built-in text is checked before this point, so that part does not depend on the
    // corpus. The rest reads real clips from it.
    QB_REQUIRE_CORPUS();
    const QRegularExpression loneOpening(QStringLiteral(R"(^\s*/\*\*?\s*$)"), QRegularExpression::MultilineOption);
    int clips = 0;
    for (const qbtest::CorpusEntry &entry : qbtest::corpusIndex()) {
        const QString xml = QString::fromUtf8(qbtest::readFile(entry.path));
        // At most 20 clips are tried, and only those that hold such an opening, since the others
        // would not exercise the block rule.
        if (clips == 20 || !xml.contains(loneOpening))
            continue;
        SCOPED_TRACE(entry.columns.value(0).toStdString());
        ++clips;
        showClip(xml);
        field->ReindentText();
        LineIndex last = field->LineCount() - 1;
        while (last > 0 && field->GetLine(last).trimmed().isEmpty())
            --last;
        EXPECT_EQ(field->lines().getLine(last)->indent(), field->lines().getLine(0)->indent())
            << field->GetLine(last).toStdString();
    }
    // Guards against an empty pass: had no corpus clip matched, the loop would have checked
    // nothing and still succeeded.
    EXPECT_GT(clips, 0);
}

// -- the clip's text --------------------------------------------------------------------------------

TEST_F(SourceView, EditsKeepTheChangedFlagsAndReachTheClipOnlyWhenAsked)
{
    const std::shared_ptr<QBClip> clip = showClip(panetest::fieldXml());
    EXPECT_TRUE(view->updateClipForce(false)) << "nothing to write";
    EXPECT_FALSE(clip->isDirty());

    const LineIndex line = lineHolding(QStringLiteral("Surname"));
    // A position in the whole text: the offset of the line plus the column of the word in it. It
    // is used again after the undo, which is correct because the undo puts the same text back. The
    // 7 passed with it is the length of "Surname".
    const TextPos at = field->LineOffset(line) + field->GetLine(line).indexOf(QStringLiteral("Surname"));
    field->Replace(at, 7, QStringLiteral("Forename"), false);
    EXPECT_TRUE(clip->isDirtyClipBoard());
    EXPECT_TRUE(pane->isDirtySourceView);
    // An edit raises the flags at once but leaves the clip's XML alone. Only updateClipForce()
    // carries the field's text over, so up to that call the clip and the field differ.
    EXPECT_FALSE(ClipTools::XmlText(clip->clipBoard()).contains(QStringLiteral("Forename")));
    field->Undo();
    EXPECT_FALSE(clip->isDirtyClipBoard()) << "undoing every edit clears the flags";
    EXPECT_FALSE(pane->isDirtySourceView);

    field->Replace(at, 7, QStringLiteral("Forename"), false);
    EXPECT_TRUE(view->updateClipForce(true));
    EXPECT_TRUE(ClipTools::XmlText(clip->clipBoard()).contains(QStringLiteral("Forename")));

    // Text that is not XML is refused: the clip keeps its XML, the field its text.
    field->Replace(0, 1, QStringLiteral("x"), false);
    // The edit turned the opening "<" into "x", so the root element has no start tag and the text
    // cannot be parsed. The false result is how a caller learns that the clip was not updated.
    EXPECT_FALSE(view->updateClipForce(true));
    EXPECT_TRUE(ClipTools::XmlText(clip->clipBoard()).contains(QStringLiteral("Forename")));
    EXPECT_TRUE(field->Text().startsWith(u'x'));

    view->Reset();
    EXPECT_FALSE(field->CanUndo()) << "Reset after a save empties the undo history";
}

TEST_F(SourceView, AnEmptyClipShowsNoTextAndKeepsTheColouring)
{
    showClip(panetest::fieldXml());
    auto empty = std::make_shared<QBClip>();
    // The pane takes the clip first and setContent() then fills the view from the pane. Called the
    // other way round, the view would be filled from the clip shown before.
    pane->show(empty);
    view->setContent();
    EXPECT_EQ(field->Text(), QString());
    // The 5 comes from the field clip shown first. An empty clip has no type of its own to colour
    // by, so the bar keeps the previous one.
    EXPECT_EQ(view->fieldInfo()->clipType(), 5);
}

TEST_F(SourceView, PastingAClipDocumentOverAnUnknownClipOpensItAsANewClip)
{
    const std::shared_ptr<QBClip> unknown = std::make_shared<QBClip>();
    pane->show(unknown);
    view->setContent();
    auto board = std::make_shared<platform::PasteboardDouble>();
    // The pasteboard is shared by the whole program. The test puts its double in place and keeps
    // what was there, to hand it back at the end. Both pastes below read the same published text,
    // so only the type of the shown clip differs between them.
    const auto previous = platform::Pasteboard::install(board);
    platform::PasteboardContents contents;
    contents.setText(viewtest::valuesXml());
    board->publish(contents);
    field->Paste();
    // This compares the objects, not their contents: the paste must put another clip in the pane,
    // not fill the unknown one.
    ASSERT_NE(pane->clip(), unknown) << "the pane loaded the pasted clip";
    EXPECT_EQ(pane->clip()->clipType(), QBClip::clipTypes::XMVL);

    // Into a clip of a known type the same text is inserted as it is.
    showClip(panetest::fieldXml());
    const std::shared_ptr<QBClip> shown = pane->clip();
    // The caret goes to the very start so that the pasted text can be checked as the beginning of
    // the field's text, ahead of the clip's own XML.
    field->changeSelection(0, 0, false);
    field->Paste();
    EXPECT_EQ(pane->clip(), shown);
    EXPECT_TRUE(field->Text().startsWith(viewtest::valuesXml()));
    platform::Pasteboard::install(previous);
}

TEST_F(SourceView, TheSettingTogglesFlipTheStoredPreference)
{
    // The expectations are relative to the value found here, so the test works whichever way line
    // numbers are set at the start. The second toggle brings that value back.
    const bool before = Prefs::GetPref(QStringLiteral("source_linenumbers")).toBool();
    EXPECT_TRUE(view->showLineNumbers());
    EXPECT_EQ(field->DisplayLineNumbers(), !before);
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_linenumbers")).toBool(), !before);
    EXPECT_TRUE(view->showLineNumbers());
    EXPECT_EQ(field->DisplayLineNumbers(), before);
    // This one is toggled a single time and expected to be on, so it relies on invisible
    // characters being off when the test begins.
    EXPECT_TRUE(view->showInvisibleCharacters());
    EXPECT_TRUE(field->DisplayInvisibleCharacters());
}

// -- caret, symbols and bookmarks -------------------------------------------------------------------

TEST_F(SourceView, TheCaretReportAndTheCurrentSymbolReachTheBar)
{
    EXPECT_EQ(QBSourceViewerControl::selectionInfo(12, 5, 0), QStringLiteral("12:5"));
    EXPECT_EQ(QBSourceViewerControl::selectionInfo(12, 5, 7), QStringLiteral("12:5 (7)"));

    showClip(viewtest::commentedFieldsXml());
    ASSERT_GT(field->SymbolCount(), 0);
    const LineIndex month = lineHolding(QStringLiteral("Month"));
    field->changeSelection(field->LineOffset(month) + 3, 4, false);
    // The bar numbers lines from 1 while the field numbers them from 0, hence the + 1. The column
    // is counted from 0: the selection starts 3 characters after the line's start and is 4 long,
    // which reads as ":3 (4)".
    EXPECT_EQ(view->fieldInfo()->TextSelectionInfo(), QStringLiteral("%1:3 (4)").arg(month + 1));
    ASSERT_TRUE(view->fieldInfo()->currentSymbol());
    EXPECT_EQ(view->fieldInfo()->Text(), QStringLiteral("Month"));

    // The bar's choice selects the symbol's whole line.
    const QList<DocumentSymbolPtr> symbols = view->fieldInfo()->GetSymbols();
    ASSERT_EQ(symbols.size(), 2);
    view->fieldInfo()->SymbolSelected(symbols.first());
    const LineIndex total = lineHolding(QStringLiteral("Total"));
    // The selection covers the line without its line end, while GetLine() includes it, so a line
    // feed is added before the two are compared.
    EXPECT_EQ(field->SelText() + u'\n', field->GetLine(total));
    EXPECT_EQ(view->fieldInfo()->Text(), QStringLiteral("Total"));
    view->fieldInfo()->SymbolSelected(nullptr); // nothing happens
    EXPECT_EQ(field->CaretLine(), total);
}

TEST_F(SourceView, TheBarShowsTheSymbolOfTheNextClipsCaretLineOnceItIsColoured)
{
    showClip(viewtest::commentedFieldsXml());
    const LineIndex month = lineHolding(QStringLiteral("Month"));
    field->changeSelection(field->LineOffset(month) + 3, 0, false);
    // The bar must really show "Month" here. Otherwise the check on the next clip could pass
    // without the bar ever having changed.
    ASSERT_EQ(view->fieldInfo()->Text(), QStringLiteral("Month"));

    // The next clip's caret is reported before its symbols are scanned with its colours.
    showClip(panetest::fieldXml(QStringLiteral("Surname")));
    ASSERT_GT(field->SymbolCount(), 0);
    // The bar catches up only after the new clip's symbols have been scanned, so the comparison is
    // repeated as events are handled. Both sides are read again on each try, because the scan can
    // replace the symbol objects.
    EXPECT_TRUE(qbtest::spinUntil([this] {
        return view->fieldInfo()->currentSymbol() == field->SymbolAtLineNotHidden(field->CaretLine());
    })) << "the bar kept the last clip's symbol: " << view->fieldInfo()->Text().toStdString();
}

TEST_F(SourceView, SymbolAtLineNotHiddenClimbsToTheEnclosingSymbol)
{
    showClip(viewtest::commentedFieldsXml());
    // A line before the first one is allowed as an argument and has no symbol, so the caller gets
    // null.
    EXPECT_EQ(field->SymbolAtLineNotHidden(-1), nullptr);
    const LineIndex month = lineHolding(QStringLiteral("Month"));
    const DocumentSymbolPtr symbol = field->SymbolAtLineNotHidden(month);
    ASSERT_TRUE(symbol);
    // The symbol starts at the "<" of its tag, not at the start of the line. For an indented tag
    // the expected offset is therefore the line's offset plus the width of the indent.
    EXPECT_EQ(symbol->Offset, field->LineOffset(month) + field->GetLine(month).indexOf(u'<'))
        << "the offset counts from the start of the text";
}

TEST_F(SourceView, AClickAtTheGuttersLeftEdgeTogglesTheBookmark)
{
    showClip(panetest::fieldXml());
    field->changeSelection(field->LineOffset(1), 0, false);
    // The handler is called directly in place of a real mouse click, so it has to be set first.
    ASSERT_TRUE(field->events.GutterClicked);
    // The arguments are the line, then x and y. An x of 9 still toggles the bookmark and an x of
    // 10 does not, so these two values pin the limit exactly.
    field->events.GutterClicked(1, 9, 5);
    EXPECT_TRUE(field->LineHasBookmark(1));
    field->events.GutterClicked(1, 10, 5);
    EXPECT_TRUE(field->LineHasBookmark(1)) << "further right a click only selects the line";
    field->events.GutterClicked(1, 9, 5);
    EXPECT_FALSE(field->LineHasBookmark(1));
}

TEST_F(SourceView, SelectLineSelectsTheLineWithoutItsEndOrBeeps)
{
    showClip(panetest::fieldXml());
    view->SelectLine(1, true);
    EXPECT_EQ(field->SelStart(), field->LineOffset(1));
    EXPECT_EQ(field->SelText() + QStringLiteral("\n"), field->GetLine(1));
    view->SelectLine(int(field->LineCount()), true);
    view->SelectLine(-1, true);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(field->SelStart(), field->LineOffset(1));
}

// -- loading a big clip ----------------------------------------------------------------------------

namespace {

// A script clip of many steps, big enough to be loaded in several pieces of a millisecond.
QString manyStepsXml(int steps, const QString &comment)
{
    // The comment and the step's number both go into the step's text, so a test can tell whose
    // text it sees and whether the end has arrived: with 20000 steps the last one reads 19999. The
    // comment is put in unescaped, so it must not contain XML characters or place markers such as
    // %2.
    QString xml = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
    for (int i = 0; i < steps; ++i)
        xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>%1 %2</Text></Step>")
                   .arg(comment)
                   .arg(i);
    return xml + QStringLiteral("</fmxmlsnippet>");
}

} // namespace

// Forces the piecewise load that the other tests need not wait for. While a load is running the
// field is empty and read-only, and the text arrives in one go when it finishes. The tests start a
// load, act in the middle of it and then check which text appears.
class SourceViewLoading : public SourceViewFixture {
protected:
    void SetUp() override
    {
        // The base class comes first because the field used two lines below is made ready by it.
        SourceViewFixture::SetUp();
        QBXMLField::setLoadPieces(0, 1); // every clip loads between events, a millisecond a piece
        field->Loaded = [this] { ++loaded; };
    }
    void TearDown() override
    {
        // The setting is static and so outlasts this fixture. Without this line every later test
        // in the same run would load its clips in tiny pieces.
        QBXMLField::setLoadPieces(40, 12);
        SourceViewFixture::TearDown();
    }
    // Raised by the field's Loaded callback. GoogleTest makes a new fixture object for each test,
    // so every test begins at 0.
    int loaded = 0;
};

// While the text is made the window answers input and the field takes no edit; then it shows
// the clip's whole text, once, editable again.
TEST_F(SourceViewLoading, TheWindowAnswersMeanwhileAndTheWholeTextComesAtOnce)
{
    // Some text has to be in the field beforehand, or finding it empty during the load would prove
    // nothing.
    showClip(viewtest::valuesXml());
    const std::shared_ptr<QBClip> clip = startShowing(manyStepsXml(20000, QStringLiteral("Big")));
    ASSERT_TRUE(field->isLoading());
    EXPECT_EQ(field->TextLength(), 0) << "the clip shown before is gone at once";
    EXPECT_TRUE(field->ReadOnly());
    EXPECT_EQ(view->fieldInfo()->clipType(), int(clip->clipType())) << "the clip's colouring comes first";

    int turns = 0;
    // A timer with interval 0 fires each time the event loop has handled its waiting events. Each
    // tick therefore shows that the loop got control back between two pieces of the load.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++turns;
        if (field->isLoading()) {
            // Keys and a paste reach the field while it waits: none of them edits it.
            field->setFocus();
            QTest::keyClicks(field, QStringLiteral("xy"));
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(field->TextLength(), 0);
        }
    });
    ticker.start(0);
    ASSERT_TRUE(qbtest::spinUntil([&] { return !field->isLoading(); }));
    // Stopped before the typing below, so that no further tick runs among the edits.
    ticker.stop();
    EXPECT_GT(turns, 3) << "the event loop turned while the text was made";
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(field->ReadOnly());
    // The text is compared with two results: what the clip gives as its string, and the clip's XML
    // indented here by AutoIndent(). A load in pieces must come to the same text as the work done
    // in one go.
    EXPECT_EQ(field->Text(), clip->clipBoardAsString());
    EXPECT_EQ(field->Text(), ClipTools::AutoIndent(ClipTools::XmlText(clip->clipBoard())));
    EXPECT_FALSE(field->IsDirty());
    EXPECT_FALSE(clip->isDirtyClipBoard());
    EXPECT_GE(lineHolding(QStringLiteral("Big 19999")), 0);
    EXPECT_TRUE(coloured());

    // Editable again, and the edit is the field's own.
    field->setFocus();
    field->changeSelection(0, 0, false);
    QTest::keyClicks(field, QStringLiteral("z"));
    EXPECT_TRUE(field->Text().startsWith(u'z'));
}

// What needs the text (a find, the go-to-line dialog, writing back) finishes the load first; a
// new clip shown meanwhile is the one that appears, and the first one's text never does.
TEST_F(SourceViewLoading, WhatNeedsTheTextFinishesTheLoadAndANewClipReplacesIt)
{
    startShowing(manyStepsXml(20000, QStringLiteral("First")));
    ASSERT_TRUE(field->isLoading());
    // The text searched for is in the very last step, so it can be found only if the whole text is
    // there. A search over a partly made text would miss it.
    bar().findString = QStringLiteral("First 19999");
    bar().startFromTop = true;
    view->Search(bar());
    EXPECT_FALSE(field->isLoading());
    EXPECT_EQ(field->SelText(), QStringLiteral("First 19999"));
    EXPECT_EQ(loaded, 1);

    startShowing(manyStepsXml(20000, QStringLiteral("Second")));
    view->SelectLine(2, true);
    EXPECT_FALSE(field->isLoading());
    EXPECT_EQ(field->SelStart(), field->LineOffset(2));

    startShowing(manyStepsXml(20000, QStringLiteral("Third")));
    EXPECT_TRUE(view->updateClipForce(true)) << "written back whole, not as the empty text of a half load";
    EXPECT_GE(lineHolding(QStringLiteral("Third 19999")), 0);

    startShowing(manyStepsXml(20000, QStringLiteral("Fourth")));
    ASSERT_TRUE(field->isLoading());
    const std::shared_ptr<QBClip> last = startShowing(manyStepsXml(20000, QStringLiteral("Fifth")));
    // Each call of Loaded adds one entry that says whether the fourth clip's text is in the field.
    // Expecting exactly one entry, false, checks two things together: the abandoned load never
    // reports, and the load that replaced it reports once.
    std::vector<bool> shownFourth;
    field->Loaded = [&] { shownFourth.push_back(lineHolding(QStringLiteral("Fourth 1")) >= 0); };
    ASSERT_TRUE(qbtest::spinUntil([&] { return !field->isLoading(); }));
    EXPECT_EQ(shownFourth, std::vector<bool>{false});
    EXPECT_EQ(field->Text(), last->clipBoardAsString());

    // A clip changed in place while its text is made: the text shown is the changed one.
    const std::shared_ptr<QBClip> changing = startShowing(manyStepsXml(20000, QStringLiteral("Sixth")));
    ASSERT_TRUE(field->isLoading());
    int turns = 0;
    // The condition counts how often it is asked, so the wait ends at the fourth try or as soon as
    // the load is done. The result is not used: the assertion after it decides whether the load is
    // still under way, which the rest of the test needs.
    qbtest::spinUntil([&] { return ++turns > 3 || !field->isLoading(); });
    ASSERT_TRUE(field->isLoading()) << "the text is still being made";
    // The XML tree is changed directly, past the field, and setDirty() then marks the clip as
    // changed. The first step may already have been turned into text by now, so the field can show
    // "Changed" only if the load takes the change into account.
    toolkit::XmlNode text = changing->clipBoard().xpath(QStringLiteral("//Text")).first();
    text.firstChild().setValue(QStringLiteral("Changed"));
    changing->setDirty();
    ASSERT_TRUE(qbtest::spinUntil([&] { return !field->isLoading(); }));
    EXPECT_GE(lineHolding(QStringLiteral("<Text>Changed</Text>")), 0);
}

// -- find -------------------------------------------------------------------------------------------

TEST_F(SourceView, SearchSelectsTheNextMatchAndTellsAMiss)
{
    showClip(viewtest::commentedFieldsXml());
    // The lower-case word finds "Field" because the search ignores letter case at this point.
    bar().findString = QStringLiteral("field");
    bar().startFromTop = true;
    bar().wrapAround = false;
    view->Search(bar());
    const TextPos first = field->SelStart();
    EXPECT_EQ(field->SelText(), QStringLiteral("Field"));
    // Find Again moves on from the current match even though startFromTop is still set, while
    // Search with the same settings goes back to the first match.
    view->SearchAgain(bar());
    EXPECT_GT(field->SelStart(), first);
    view->Search(bar());
    EXPECT_EQ(field->SelStart(), first) << "start at top finds the first match again";

    bar().ignoreCase = false;
    bar().startFromTop = false;
    bar().findString = QStringLiteral("FIELD");
    view->Search(bar());
    // With wrapping off, a miss is told in a box and without a beep. The beep belongs to wrapping,
    // as the next part shows.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("\"FIELD\" was not found.")});
    EXPECT_EQ(beeps, 0);

    bar().findString = QStringLiteral("field");
    bar().ignoreCase = true;
    bar().wrapAround = true;
    // With the caret at the end there is nothing left to search ahead, so a match can come only
    // from wrapping to the top.
    field->changeSelection(field->TextLength(), 0, false);
    view->Search(bar());
    EXPECT_EQ(beeps, 1) << "a wrap around beeps once";
    EXPECT_EQ(field->SelStart(), first);
}

TEST_F(SourceView, ARegularExpressionFindSelectsItsMatchAndRemembersIt)
{
    showClip(viewtest::commentedFieldsXml());
    bar().regExSearch = true;
    bar().findString = QStringLiteral("name=\"M\\w+\"");
    // \w+ stops at the closing quote, so the match ends with this attribute and does not run on
    // into the next.
    view->Search(bar());
    EXPECT_EQ(field->SelText(), QStringLiteral("name=\"Month\""));
    EXPECT_EQ(view->lastRegExResult(), QStringLiteral("name=\"Month\""));

}

TEST_F(SourceView, APatternThatDoesNotCompileIsToldAndTheTextKept)
{
    const std::shared_ptr<QBClip> clip = showClip(viewtest::valuesXml());
    const QString text = field->Text();
    const QString xml = ClipTools::XmlText(clip->clipBoard());
    const TextPos selStart = field->SelStart();
    bar().regExSearch = true;
    bar().findString = QStringLiteral("(unclosed");
    bar().replaceString = QStringLiteral("x");
    // The four commands take the same argument, so pointers to them let one loop put each through
    // the same checks. A new command that compiles a pattern can be added as one more row.
    const struct {
        const char *name;
        void (QBSourceViewerControl::*op)(QBClipSearchHeader &);
    } cases[] = {{"find", &QBSourceViewerControl::Search},
                 {"find again", &QBSourceViewerControl::SearchAgain},
                 {"replace", &QBSourceViewerControl::Replace},
                 {"replace all", &QBSourceViewerControl::ReplaceAll}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes pile up over the loop. They are emptied each time so that exactly one box can
        // be expected from each command.
        boxes->box->shown.clear();
        (view->*c.op)(bar());
        // Only the start of the message is compared below, which leaves the wording after it free
        // to change.
        ASSERT_EQ(boxTexts().size(), 1);
        EXPECT_TRUE(boxTexts().first().startsWith(
            QStringLiteral("The pattern \"(unclosed\" is not a valid regular expression")))
            << boxTexts().first().toStdString();
        EXPECT_EQ(field->Text(), text);
        EXPECT_EQ(field->SelStart(), selStart);
        EXPECT_EQ(ClipTools::XmlText(clip->clipBoard()), xml);
    }
    EXPECT_TRUE(notifications->centre->shown.isEmpty());
}

// "(a|aa)+9" tries every way to split a long run of a's before it gives up: a search that stops
// there has not looked at the "zz" after them, so Find, Find Again and Replace say what Replace
// All says, never "was not found", and change nothing.
TEST_F(SourceView, ASearchThatGivesUpIsToldAsReplaceAllTellsItNotAsAMiss)
{
    const std::shared_ptr<QBClip> clip = showClip(
        QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" "
                       "name=\"A\"><Comment>%1zz</Comment></Field></fmxmlsnippet>")
            .arg(QString(1000, u'a')));
    // Text and XML are kept from before the first search, so each command is compared with the
    // untouched state and not with what the command before it left.
    const QString text = field->Text();
    const QString xml = ClipTools::XmlText(clip->clipBoard());
    field->changeSelection(0, 0, false);
    bar().regExSearch = true;
    bar().startFromTop = true;
    bar().wrapAround = true;
    // A run of 4 a's can be split into ones and twos in 5 ways, a run of 5 in 8 ways, and so on,
    // each count being the sum of the two before it. For 1000 a's with no 9 after them the number
    // is beyond reach, so the search stops inside the run and never gets to the second choice,
    // "zz".
    bar().findString = QStringLiteral("(a|aa)+9|zz");
    bar().replaceString = QStringLiteral("x");

    view->ReplaceAll(bar());
    ASSERT_EQ(boxTexts().size(), 1);
    // Replace All goes first, and its own message becomes the expected text for the other three.
    // The wording can then change in one place without breaking the comparison.
    const QString replaceAllSays = boxTexts().first();
    ASSERT_TRUE(replaceAllSays.contains(QStringLiteral("needs more work"))) << replaceAllSays.toStdString();
    const struct {
        const char *name;
        void (QBSourceViewerControl::*op)(QBClipSearchHeader &);
    } cases[] = {{"find", &QBSourceViewerControl::Search},
                 {"find again", &QBSourceViewerControl::SearchAgain},
                 {"replace", &QBSourceViewerControl::Replace}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the message of Replace All in the first round and that of the previous command
        // in later ones.
        boxes->box->shown.clear();
        (view->*c.op)(bar());
        EXPECT_EQ(boxTexts(), QStringList{replaceAllSays});
        EXPECT_EQ(field->Text(), text);
        EXPECT_EQ(field->SelStart(), 0);
        EXPECT_EQ(field->SelLength(), 0);
        EXPECT_EQ(ClipTools::XmlText(clip->clipBoard()), xml);
    }
    EXPECT_EQ(beeps, 0) << "no wrap around: the search never reached the end";

    // The same clip without the run of a's: the match is found, and Replace with nothing
    // selected finds it first (the empty selection is no match of the pattern).
    showClip(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" "
                            "name=\"A\"><Comment>zz</Comment></Field></fmxmlsnippet>"));
    boxes->box->shown.clear();
    // The pattern is unchanged. The single a's in names such as dataType fail at once, as there is
    // hardly anything to split, so the search moves on and reaches "zz".
    view->Search(bar());
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(field->SelText(), QStringLiteral("zz"));
    field->changeSelection(0, 0, false);
    view->Replace(bar());
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
    EXPECT_TRUE(field->Text().contains(QStringLiteral("<Comment>x</Comment>")));
}

TEST_F(SourceView, AMissWithXmlCharactersOffersTheirEscapedForm)
{
    showClip(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" "
                            "fieldType=\"Normal\" name=\"Tom &amp; Jerry\"/></fmxmlsnippet>"));
    // The search runs over the XML source, where "&" is written "&amp;". The words as a user reads
    // them are therefore not in the text.
    bar().findString = QStringLiteral("Tom & Jerry");
    view->Search(bar()); // the double presses the default button
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(boxTexts().first(), QStringLiteral("\"Tom & Jerry\" was not found.\rDo you mean \"Tom &amp; Jerry\"?"));
    // The bar's own search text is changed to the accepted form, so a following Find Again looks
    // for that form too.
    EXPECT_EQ(bar().findString, QStringLiteral("Tom &amp; Jerry"));
    EXPECT_EQ(field->SelText(), QStringLiteral("Tom &amp; Jerry")) << "the accepted suggestion is searched";

    EXPECT_FALSE(QBXMLField::suggestSearch(bar(), {})) << "no further form of an escaped text";
}

// -- replace ----------------------------------------------------------------------------------------

TEST_F(SourceView, ReplaceReplacesTheSelectedMatchAndWritesTheClip)
{
    const std::shared_ptr<QBClip> clip = showClip(panetest::fieldXml(QStringLiteral("Cats")));
    bar().startFromTop = true;
    bar().findString = QStringLiteral("Cats");
    bar().replaceString = QStringLiteral("Tom & Jerry");
    // Nothing is selected yet, so this one call finds the match, replaces it and writes the clip.
    // The "&" of the replacement is escaped on the way in, which is why the XML stays valid.
    view->Replace(bar());
    EXPECT_TRUE(field->Text().contains(QStringLiteral("name=\"Tom &amp; Jerry\"")));
    EXPECT_TRUE(ClipTools::XmlText(clip->clipBoard()).contains(QStringLiteral("Tom &amp; Jerry")));

    // A replacement the clip refuses: a beep and the message; the field keeps the text.
    bar().findString = QStringLiteral("Tom &amp; Jerry");
    bar().replaceString = QStringLiteral("a<b");
    // Unlike "&", a "<" is not escaped, and XML does not allow it inside an attribute value. The
    // replacement is made in the field first and the clip then refuses the text, so the two differ
    // afterwards.
    view->Replace(bar());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(boxTexts(), QStringList{locQBClipStrings::kClipInvalid.text()});
    EXPECT_TRUE(field->Text().contains(QStringLiteral("a<b")));
    EXPECT_TRUE(ClipTools::XmlText(clip->clipBoard()).contains(QStringLiteral("Tom &amp; Jerry")));
}

TEST_F(SourceView, ReplaceAllInAValuesClipLeavesWellFormedXmlAndReportsTheTrueCount)
{
    const std::shared_ptr<QBClip> clip = showClip(viewtest::valuesXml());
    const QString before = field->Text();
    field->changeSelection(field->LineOffset(2) + 1, 0, false);
    bar().findString = QStringLiteral("open");
    bar().replaceString = QStringLiteral("Pending");
    view->ReplaceAll(bar());

    const QString xml = ClipTools::XmlText(clip->clipBoard());
    EXPECT_TRUE(wellFormed(xml));
    // The count does not look at letter case or word borders, as the replacement does not either:
    // a value like "Reopened" becomes "RePendinged" and counts as one.
    EXPECT_EQ(countOf(xml, QStringLiteral("Pending")), 3) << "the name, a value and a value's inside";
    EXPECT_EQ(countOf(xml, QStringLiteral("open")), 0);
    EXPECT_EQ(clip->clipType(), QBClip::clipTypes::XMVL);
    EXPECT_TRUE(wellFormed(field->Text())) << "the field shows the new XML";
    EXPECT_EQ(countOf(field->Text(), QStringLiteral("Pending")), 3);
    EXPECT_EQ(field->CaretLine(), 2) << "the caret's line is selected again";
    // Success is told by one notification and no box, while the failures in the tests below use a
    // box and no notification.
    ASSERT_EQ(notifications->centre->shown.size(), 1);
    EXPECT_EQ(notifications->centre->shown.first().informativeText,
              QStringLiteral("3 occurence(s) of \"open\" were replaced with \"Pending\"."));
    EXPECT_TRUE(boxTexts().isEmpty());

    field->Undo();
    EXPECT_EQ(field->Text(), before) << "Replace All is one undoable step";
}

TEST_F(SourceView, AfterReplaceAllTheFieldShowsTheClipAsAFreshOpenWould)
{
    // A calculation holding "> <" in its text came back with an internal marker in its place.
    const std::shared_ptr<QBClip> clip = showClip(QStringLiteral(
        "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"68\" name=\"If\">"
        "<Calculation><![CDATA[$old > <b]]></Calculation></Step></fmxmlsnippet>"));
    bar().findString = QStringLiteral("old");
    bar().replaceString = QStringLiteral("new");
    view->ReplaceAll(bar());

    // The calculation went in as a CDATA section and comes back as escaped text, which means the
    // same to an XML reader. A check for the original "$new > <b" would fail here.
    EXPECT_TRUE(ClipTools::XmlText(clip->clipBoard()).contains(QStringLiteral("$new &gt; &lt;b")));
    EXPECT_FALSE(field->Text().contains(QStringLiteral("AUNIQUESTRINGTHATNOBODYCANGUESS"))) << field->Text().toStdString();
    // Compared as std::string so that GoogleTest prints both texts in readable form when they
    // differ.
    EXPECT_EQ(field->Text().toStdString(), clip->clipBoardAsString().toStdString());
}

TEST_F(SourceView, ReplaceAllThatWouldMakeTheXmlInvalidSaysSo)
{
    const std::shared_ptr<QBClip> clip = showClip(viewtest::valuesXml());
    const QString text = field->Text();
    bar().findString = QStringLiteral("Closed");
    bar().replaceString = QStringLiteral("a<b");
    // The replacement is tried on the XML as a whole and given up when the result cannot be
    // parsed, so no part of it reaches the clip or the field.
    view->ReplaceAll(bar());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "\"Closed\"could not be replaced. The replace would result in an invalid XML format.")});
    const QString xml = ClipTools::XmlText(clip->clipBoard());
    EXPECT_TRUE(xml.contains(QStringLiteral("Closed")) && !xml.contains(QStringLiteral("a<b")))
        << "the clip keeps its XML";
    EXPECT_EQ(field->Text(), text) << "the field is not reloaded";
    EXPECT_TRUE(notifications->centre->shown.isEmpty());
}

TEST_F(SourceView, ReplaceAllOverEditedTextTheClipRefusesKeepsTheEdit)
{
    const std::shared_ptr<QBClip> clip = showClip(viewtest::valuesXml());
    const QString xml = ClipTools::XmlText(clip->clipBoard());
    field->Replace(0, 1, QStringLiteral("x"), false); // no longer XML
    const QString edited = field->Text();
    bar().findString = QStringLiteral("Closed");
    bar().replaceString = QStringLiteral("Done");
    // The field's edited text has to get into the clip before anything is replaced there. The clip
    // refuses it, so the command ends at that point with the message about the clip and not the
    // one about the replacement.
    view->ReplaceAll(bar());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(boxTexts(), QStringList{locQBClipStrings::kClipInvalid.text()});
    EXPECT_EQ(field->Text(), edited) << "the edit is not replaced by the clip's older XML";
    EXPECT_EQ(ClipTools::XmlText(clip->clipBoard()), xml);
}

TEST_F(SourceView, ReplaceAllWithNothingToReplaceSaysSo)
{
    showClip(viewtest::valuesXml());
    bar().findString = QStringLiteral("Missing");
    bar().replaceString = QStringLiteral("x");
    view->ReplaceAll(bar());
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("\"Missing\" was not found.")});
}

TEST_F(SourceView, AReplaceAllThatChangesNothingLeavesTheClipUnchanged)
{
    // The length makes the third pattern costly. From the first a, (aa)+ takes 15000 pairs and
    // then gives them back one by one, looking for a b that never comes, and every later start
    // repeats nearly all of it. That adds up to about 225 million tries.
    const QString longValue = QString(30000, u'a');
    // Three different reasons to replace nothing. Each has to end with one message and an
    // unchanged clip.
    const struct {
        const char *name;
        bool regEx;
        const char *find;
    } cases[] = {{"nothing found", false, "Missing"},
                 {"an invalid pattern", true, "(unclosed"},
                 {"a pattern that needs too much work", true, "(aa)+b|"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a clip of its own, so a change flag left by one case cannot show up in
        // the next.
        const std::shared_ptr<QBClip> clip = showClip(
            QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><ValueList id=\"1\" name=\"Long\">"
                           "<Source value=\"Custom\"></Source><CustomValues><Text>%1</Text></CustomValues>"
                           "</ValueList></fmxmlsnippet>")
                .arg(longValue));
        ASSERT_FALSE(clip->isDirty());
        const QString text = field->Text();
        // The message of the previous case is dropped, so the count of 1 below belongs to this
        // case.
        boxes->box->shown.clear();
        bar().regExSearch = c.regEx;
        bar().findString = QString::fromLatin1(c.find);
        bar().replaceString = QStringLiteral("x");
        view->ReplaceAll(bar());
        EXPECT_EQ(boxTexts().size(), 1) << "the user is told why nothing was replaced";
        EXPECT_EQ(field->Text(), text);
        EXPECT_FALSE(clip->isDirty()) << "leaving the clip would ask to save changes it does not have";
    }
}

TEST(SourceViewReplaceHelpers, CleanupAndRegExReplace)
{
    // Shows three rules at once. A bare "&" is escaped, an "&AMP;" in any letter case counts as
    // already escaped and comes back in lower case, and the "&" of another entity such as "&lt;"
    // is escaped like a bare one.
    EXPECT_EQ(QBSourceViewerControl::cleanupReplaceString(QStringLiteral("a&b &AMP; &lt;")),
              QStringLiteral("a&amp;b &amp; &amp;lt;"));
    EXPECT_EQ(QBSourceViewerControl::cleanupReplaceString(QString()), QString());
    EXPECT_EQ(QBSourceViewerControl::regExReplace(QStringLiteral("a\r\nb"), QStringLiteral("z"), QStringLiteral("y"),
                                                  true, false, false, false),
              QStringLiteral("a\nb"))
        << "line ends come back as LF even when nothing else changed";
    // Replacing "x" with nothing would leave an empty text, so the input comes back instead. A
    // caller cannot tell this from a search that found nothing.
    EXPECT_EQ(QBSourceViewerControl::regExReplace(QStringLiteral("x"), QStringLiteral("x"), QString(), true, false,
                                                  false, false),
              QStringLiteral("x"))
        << "an empty result leaves the text as it was";
    // \1 stands for what the first group matched, here 12, so <\1> becomes <12>. The result is not
    // escaped at this stage.
    EXPECT_EQ(QBSourceViewerControl::regExReplace(QStringLiteral("id=\"12\""), QStringLiteral("(\\d+)"),
                                                  QStringLiteral("<\\1>"), true, false, true, false),
              QStringLiteral("id=\"<12>\""));
}

// -- printing ---------------------------------------------------------------------------------------

TEST_F(SourceView, PrintingToAPdfFileFramesEveryPageAndPrintsTheSecondPass)
{
    QTemporaryDir dir;
    // Prints a clip to its own file in the temporary folder and gives the number of pages. A file
    // that cannot be read as PDF gives -1, which fails both page checks below. The folder and its
    // files go when the test ends.
    const auto pagesFor = [&](const QString &xml, const QString &name) {
        showClip(xml);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(name));
        printer.setPageSize(QPageSize(QPageSize::A4));
        EXPECT_TRUE(view->print(printer));
        const std::unique_ptr<platform::PdfDocument> pdf = platform::PdfDocument::load(qbtest::readFile(dir.filePath(name)));
        return pdf ? pdf->pageCount() : -1;
    };
    EXPECT_EQ(pagesFor(panetest::fieldXml(), QStringLiteral("short.pdf")), 2) << "one page, then the caption's";

    QString many = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
    for (int i = 0; i < 150; ++i)
        many += QStringLiteral("<Field id=\"%1\" dataType=\"Text\" fieldType=\"Normal\" name=\"F%1\"/>").arg(i);
    many += QStringLiteral("</fmxmlsnippet>");
    const int pages = pagesFor(many, QStringLiteral("long.pdf"));
    // Six pages are three in each of the two passes on average. The exact number is left open,
    // since it depends on the fonts and margins in use.
    EXPECT_GE(pages, 6) << "152 lines run over several pages in each pass";

    // The first page: its frame in light grey and the text in the editor's colours.
    const std::unique_ptr<platform::PdfDocument> pdf = platform::PdfDocument::load(qbtest::readFile(dir.filePath("long.pdf")));
    ASSERT_TRUE(pdf);
    // A4 measures 595 by 842 points of 1/72 inch, so one pixel of the picture is one point of the
    // page.
    QImage page(595, 842, QImage::Format_RGB32);
    page.fill(Qt::white);
    ASSERT_TRUE(pdf->drawPage(1, page, page.rect()));
    int frame = 0;
    int tags = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // The mask takes off the alpha byte, which is 0xFF in this image format. Without it
            // the comparison with 0xCCCCCC would never be true.
            const QRgb p = page.pixel(x, y) & 0xFFFFFF;
            frame += p == 0xCCCCCC;
            // Letters are drawn with softened edges that blend into the white, so a pixel counts
            // as tag colour when each of its parts is within 40 of it. The frame is compared
            // exactly.
            tags += qAbs(qRed(p) - qRed(viewtest::Tags)) < 40 && qAbs(qGreen(p) - qGreen(viewtest::Tags)) < 40
                    && qAbs(qBlue(p) - qBlue(viewtest::Tags)) < 40;
        }
    }
    EXPECT_GT(frame, 500) << "the page's frame";
    EXPECT_GT(tags, 50) << "the tags in their colour";
}

TEST_F(SourceView, ARegularExpressionFindMapsItsOffsetsBackOverCrLfLineEnds)
{
    showClip(panetest::fieldXml());
    // In this text "two" starts at 5, the first name at 10 and the second at 20. With every line
    // end shortened to LF they would start at 4, 8 and 17, so a position must grow by one for each
    // line end before it.
    field->setText(QStringLiteral("one\r\ntwo\r\nname=\"x\"\r\nname=\"y\""));
    struct Case {
        const char *name;
        QString pattern;
        TextPos start;
        TextPos selStart;
        QString selected;
    };
    // In the last case the pattern's \n has to match a CR LF, and the selection must cover both
    // characters: 9 in the field where the pattern matched 8.
    const Case cases[] = {
        {"after two CR LF", QStringLiteral("name=\"\\w\""), 0, 10, QStringLiteral("name=\"x\"")},
        {"from inside the first match", QStringLiteral("name=\"\\w\""), 11, 20, QStringLiteral("name=\"y\"")},
        {"a line start with ^", QStringLiteral("^two$"), 0, 5, QStringLiteral("two")},
        {"across a line end", QStringLiteral("two\\nname"), 0, 5, QStringLiteral("two\r\nname")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The return value is the start of the match in the field's own text, and the match is
        // also selected. Start and selection are checked separately, because a wrong mapping could
        // shift either end.
        EXPECT_EQ(field->FindRegEx(c.pattern, true, false, false, true, false, false, c.start), c.selStart);
        EXPECT_EQ(field->SelText(), c.selected);
    }
}

TEST_F(SourceView, UndoRedoAndTheDiagnosticFindAllAnswerTheirMenuCommands)
{
    showClip(viewtest::commentedFieldsXml());
    const QString before = field->Text();
    // Replacing 0 characters at position 0 inserts the space, which gives Undo one simple step to
    // take back.
    field->Replace(0, 0, QStringLiteral(" "), false);
    // The commands are looked up by name as the menu would do it, so this checks the registration
    // on the view as well as the action. A missing one gives an empty handler, which the assertion
    // catches before the call.
    const toolkit::MenuHandler undo = toolkit::MenuHandlers::handler(view, QStringLiteral("EditUndo"));
    const toolkit::MenuHandler redo = toolkit::MenuHandlers::handler(view, QStringLiteral("EditRedo"));
    ASSERT_TRUE(undo && redo);
    EXPECT_TRUE(undo());
    EXPECT_EQ(field->Text(), before);
    EXPECT_TRUE(redo());
    EXPECT_TRUE(field->Text().startsWith(u' '));

    const LineIndex last = lineHolding(QStringLiteral("Month"));
    // The answer holds one line only, that of the last match, as its number, " : " and the line's
    // text with its line end. No match gives an empty string.
    EXPECT_EQ(field->FindAll(QStringLiteral("ID"), true),
              QString::number(last + 1) + QStringLiteral(" : ") + field->GetLine(last))
        << "the line of the last match, numbered from 1";
    EXPECT_EQ(field->FindAll(QStringLiteral("nowhere"), true), QString());
    const toolkit::MenuHandler findAll = toolkit::MenuHandlers::handler(view, QStringLiteral("debugFindAll"));
    ASSERT_TRUE(findAll);
    EXPECT_TRUE(findAll());
    // The handler can return before its box is shown, so the test waits for the box before it
    // reads the text.
    ASSERT_TRUE(qbtest::spinUntil([this] { return !boxTexts().isEmpty(); }));
    EXPECT_TRUE(boxTexts().first().startsWith(QStringLiteral("OK: ")));
    EXPECT_TRUE(boxTexts().first().endsWith(QStringLiteral(" : ") + field->GetLine(last)));
}
