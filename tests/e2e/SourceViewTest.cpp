// The XML source view of the running program, as the screen shows it: colours, typed text and
// Find's selection reach the screen by themselves, with no click elsewhere to repaint them; Find's
// match stands out from the text's background and from the caret line's band while the keyboard
// focus stays in the find bar (and after a symbol chosen from the symbol pop-up, and after a
// switch of view), and it lies wholly inside the view, sideways and downwards, wherever it is.
#include "e2esupport/E2ESession.h"

#include "common/TestSupport.h"

#include <QColor>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

using namespace qbe2e;

namespace {

const QString kField = QStringLiteral("QBSourceViewerControl/QBXMLField");
// The built-in colours of the source view (the preferences' defaults).
const QColor kTagColour(0x5D, 0x9B, 0x7D);
const QColor kEntityColour(0x95, 0x21, 0x21);
const QColor kSelectionColour(0x30, 0x68, 0xD7);
const QColor kBandColour(0x12, 0x18, 0x1F); // the caret line's
// A line of the view in DejaVu Sans Mono (the session's monospace family) at the view's size.
constexpr int kLineHeight = 14;

QByteArray corpusClip(const char *relative)
{
    return qbtest::corpusFile(QLatin1String(relative));
}

class SourceView : public E2ETest {
protected:
    // Writes a corpus clip into the home as a clip file of its class ("XMSS", "XMSC"); answers
    // its path.
    QString scriptClip(const QString &name, const char *corpusFile, const QString &clipClass = QStringLiteral("XMSS"))
    {
        return session().writeClipFile(QStringLiteral("Documents/") + name, corpusClip(corpusFile), clipClass);
    }

    // Starts the program on the clip file and shows the clip in the XML view; answers the XML
    // area once the clip is coloured there (not found, with the reason, otherwise).
    WidgetInfo startInXmlView(const QString &clip)
    {
        WidgetInfo field;
        if (!session().start({clip}) || !session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) {
            field.error = QStringLiteral("the clip was not shown");
            return field;
        }
        x().key(QStringLiteral("ctrl+alt+4")); // View > XML View
        field = session().waitForWidget(kField, 10s);
        if (field.found && !waitFor([&] { return session().containsColour(field.rect, kTagColour); }, 5s,
                                    QStringLiteral("the clip coloured on the screen"))) {
            field.found = false;
            field.error = QStringLiteral("the clip was not coloured on the screen");
        }
        return field;
    }

    // Line 4 of the script-step clip is its first comment's text element: the caret at its end
    // (a click there), then before its "</Text>".
    ::testing::AssertionResult caretBeforeTheFirstCommentsEnd(const WidgetInfo &field)
    {
        x().clickAt(QPoint(field.rect.right() - 40, lineBand(field, 4).center().y()));
        const auto focused = waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                                  == QLatin1String("QBXMLField"); },
                                     5s, QStringLiteral("the keyboard focus in the XML area"));
        if (!focused)
            return focused;
        for (int i = 0; i < 7; ++i) {
            if (!x().key(QStringLiteral("Left")))
                return ::testing::AssertionFailure() << "no Left key";
        }
        return ::testing::AssertionSuccess();
    }

    // The line's band across the XML area (line 1 at its top).
    static QRect lineBand(const WidgetInfo &field, int line)
    {
        return QRect(field.rect.x(), field.rect.y() + (line - 1) * kLineHeight + 2, field.rect.width(), kLineHeight - 4);
    }
};

TEST_F(SourceView, ColoursTypedTextAndFindsSelectionReachTheScreenWithoutAClickElsewhere)
{
    QB_REQUIRE_CORPUS();
    const QString first = scriptClip(QStringLiteral("first.xmss"), "mrwatson-de__fmCheckMate-XSLT/xml__fmxmlsnippets__.xml");
    const QString second = scriptClip(QStringLiteral("second.xmss"), "DanShockley__FmClipTools/Snippets__Steps__steps - parameterHeader.xml");
    ASSERT_TRUE(session().start({first}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the first clip is shown";
    x().key(QStringLiteral("ctrl+alt+4")); // View > XML View
    WidgetInfo field = session().waitForWidget(kField, 10s);
    ASSERT_TRUE(field.found) << field.error.toStdString();

    // The second clip, handed over by a second start, replaces the first on the screen and is
    // coloured there within a bound, with no click.
    const QImage firstOnScreen = session().grab(field.rect);
    ASSERT_TRUE(session().secondStart({second}));
    ASSERT_TRUE(waitFor([&] { return session().grab(field.rect) != firstOnScreen; }, 10s,
                        QStringLiteral("the second clip on the screen")));
    EXPECT_TRUE(waitFor([&] { return session().containsColour(field.rect, kTagColour); }, 5s,
                        QStringLiteral("the tag colour in the XML area")));

    // A click at the right end of the fourth line puts the caret after its text; an entity typed
    // there is drawn in the entity colour, which that line did not hold.
    const QRect line4 = lineBand(field, 4);
    x().clickAt(QPoint(field.rect.right() - 40, line4.center().y()));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     == QLatin1String("QBXMLField"); },
                        5s, QStringLiteral("the keyboard focus in the XML area")));
    ASSERT_FALSE(session().containsColour(line4, kEntityColour));
    x().type(QStringLiteral(" &amp;"));
    EXPECT_TRUE(waitFor([&] { return session().containsColour(line4, kEntityColour); }, 5s,
                        QStringLiteral("the typed entity on the screen")));

    // Find Again from the XML area (the find bar opens above it, and it moves down): the found
    // word is selected on the screen in the selection colour of the focused view.
    x().key(QStringLiteral("ctrl+f"));
    ASSERT_TRUE(session().clickWidget(QStringLiteral("findArea")));
    x().type(QStringLiteral("Parameters"));
    field = session().waitForWidget(kField);
    ASSERT_TRUE(field.found);
    // Elsewhere than the first click: two clicks at one point soon after each other are a
    // double click, which selects a word.
    x().clickAt(QPoint(field.rect.right() - 80, lineBand(field, 6).center().y()));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     == QLatin1String("QBXMLField"); },
                        5s, QStringLiteral("the keyboard focus back in the XML area")));
    ASSERT_FALSE(session().containsColour(field.rect, kSelectionColour));
    x().key(QStringLiteral("ctrl+g"));
    EXPECT_TRUE(waitFor([&] { return session().containsColour(field.rect, kSelectionColour); }, 5s,
                        QStringLiteral("the found word selected on the screen")));

    // The typed entity changed the clip: quitting asks whether to save it.
    session().pressQuit();
    ASSERT_TRUE(session().clickWidget(QStringLiteral("QMessageBox/Don't Save")));
    ASSERT_TRUE(session().waitForExit());
    EXPECT_TRUE(session().checkExit());
}

TEST_F(SourceView, ReplaceAllThenUndoThenSaveAsWritesTheTextShown)
{
    QB_REQUIRE_CORPUS();
    const QString clip = scriptClip(QStringLiteral("steps.xmss"), "DanShockley__FmClipTools/Snippets__Steps__steps - parameterHeader.xml");
    WidgetInfo field = startInXmlView(clip);
    ASSERT_TRUE(field.found) << field.error.toStdString();

    // Replace All from the find bar: the new text reaches the screen by itself.
    x().key(QStringLiteral("ctrl+f"));
    ASSERT_TRUE(session().clickWidget(QStringLiteral("findArea")));
    x().type(QStringLiteral("Parameters"));
    const WidgetInfo replaceArea = session().waitForWidget(QStringLiteral("replaceArea"));
    ASSERT_TRUE(replaceArea.found);
    x().clickAt(QPoint(replaceArea.rect.x() + 8, replaceArea.rect.center().y())); // left of its wheel
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString()
                                     == QLatin1String("replaceArea"); },
                        5s, QStringLiteral("the keyboard focus in the replace field")));
    x().type(QStringLiteral("Arguments"));
    field = session().waitForWidget(kField);
    ASSERT_TRUE(field.found);
    const QImage before = session().grab(field.rect);
    ASSERT_TRUE(session().clickWidget(QStringLiteral("replaceAllButton")));
    ASSERT_TRUE(waitFor([&] { return session().grab(field.rect) != before; }, 5s,
                        QStringLiteral("Replace All's text on the screen")));

    // Edit > Undo in the XML area shows the old text; File > Save As writes what is shown.
    x().clickAt(QPoint(field.rect.right() - 40, lineBand(field, 2).center().y()));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     == QLatin1String("QBXMLField"); },
                        5s, QStringLiteral("the keyboard focus in the XML area")));
    x().key(QStringLiteral("ctrl+z"));
    const QString saved = session().file(QStringLiteral("Documents/saved.xmss"));
    x().key(QStringLiteral("ctrl+shift+s"));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     .contains(QLatin1String("LineEdit")); },
                        10s, QStringLiteral("the Save As dialog's name field")));
    ASSERT_TRUE(session().typeIntoFocus(saved));
    x().key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return !qbtest::readFile(saved).isEmpty(); }, 10s,
                        QStringLiteral("the saved clip file")));
    const QByteArray bytes = qbtest::readFile(saved);
    EXPECT_TRUE(bytes.contains("Parameters")) << "the text shown after the Undo";
    EXPECT_FALSE(bytes.contains("Arguments")) << "not the undone replacement";
}

// A word typed into a comment of a clip file and saved with File > Save: the file holds the
// edited XML and, as its plain text (the lists' info line and tooltip), the text of that XML.
TEST_F(SourceView, AnEditSavedIntoItsClipFileWritesThePlainTextOfTheEdit)
{
    QB_REQUIRE_CORPUS();
    const QString clip = scriptClip(QStringLiteral("steps.xmss"), "DanShockley__FmClipTools/Snippets__Steps__steps - parameterHeader.xml");
    const WidgetInfo field = startInXmlView(clip);
    ASSERT_TRUE(field.found) << field.error.toStdString();

    ASSERT_TRUE(caretBeforeTheFirstCommentsEnd(field));
    x().type(QStringLiteral(" ZEBRA"));
    x().key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(waitFor([&] { return qbtest::readFile(clip).contains("special. ZEBRA</Text>"); }, 10s,
                        QStringLiteral("the edit saved into the clip file")));

    const QString bytes = QString::fromUtf8(qbtest::readFile(clip));
    const QRegularExpression plainText(QStringLiteral("<clipboardAsText><!\\[CDATA\\[(.*)\\]\\]></clipboardAsText>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = plainText.match(bytes);
    ASSERT_TRUE(match.hasMatch()) << bytes.left(600).toStdString();
    EXPECT_TRUE(match.captured(1).startsWith(QLatin1String("# PURPOSE: Do something special. ZEBRA\n")))
        << match.captured(1).left(200).toStdString();
}

// A script of 433 steps, most of them comments with long lines of text.
const char *const kLongScript = "fmIDE__Script-fmIDE-Go-to-Thing-from-CrossCheck/fmxmlsnippet.xml";
// A script clip: its script is its symbol.
const char *const kScripts = "DanShockley__FmClipTools/FMSCRIPT--KEEP-Matching-Records-by-break-point-SORTED.xml";
const QString kScriptName = QStringLiteral("KEEP Matching Records by break point SORTED ( BreakPointFieldName, BreakPointFieldValue )");

bool near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= tolerance
        && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance;
}

// What the screen shows of a one-line selection: the colour behind it, the caret line's band
// beside it and the text's background on the next line, read from the X server where the field
// says it puts them (the row's top and bottom pixels hold the band's frame lines: left out).
struct MatchOnScreen {
    QJsonObject selection;
    QRect row;         // the selection's first row, between its ends (its first 40 points when it goes on)
    QRect rect;        // the part of it on the screen
    QColor fill;
    QColor band;
    QColor background;
    double againstBand = 0;
    double againstBackground = 0;
};

class SourceViewFind : public SourceView {
protected:
    QColor m_band = kBandColour; // the caret line's colour of the session's preferences

    // Opens the find bar and types the word into its find field, where the keyboard focus stays.
    void typeIntoFindBar(const QString &word)
    {
        x().key(QStringLiteral("ctrl+f"));
        ASSERT_TRUE(session().clickWidget(QStringLiteral("findArea")));
        ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString()
                                         == QLatin1String("findArea"); },
                            5s, QStringLiteral("the keyboard focus in the find field")));
        x().type(word);
    }

    // What the screen shows of the selection: the colour behind its start, the caret line's
    // band left of its start (right of its end when it starts at the text's left edge; the
    // band's colour when the selection is of whole lines, which cover it) and the text's
    // background on the line below its end.
    MatchOnScreen matchOnScreen()
    {
        MatchOnScreen m;
        m.selection = session().textSelection(kField);
        const int pitch = m.selection.value(QStringLiteral("pitch")).toInt();
        const int textLeft = m.selection.value(QStringLiteral("textLeft")).toInt();
        const int left = m.selection.value(QStringLiteral("startX")).toInt();
        const int top = m.selection.value(QStringLiteral("startTop")).toInt();
        const bool oneLine = m.selection.value(QStringLiteral("startLine")).toInt()
                          == m.selection.value(QStringLiteral("endLine")).toInt();
        const int right = oneLine ? m.selection.value(QStringLiteral("endX")).toInt() : left + 40;
        const int endTop = m.selection.value(QStringLiteral("endTop")).toInt();
        if (pitch < 4 || right - left < 4)
            return m;
        // Of a selection longer than the view, the part on the screen.
        const WidgetInfo field = session().widget(kField);
        m.row = QRect(left, top, right - left, pitch);
        m.rect = m.row.intersected(field.rect);
        if (m.rect.width() < 4)
            return m;
        m.fill = commonest(session().grab(m.rect.adjusted(1, 1, -1, -1)));
        if (oneLine) {
            const QRect beside = left - textLeft >= 10 ? QRect(textLeft + 2, top + 1, left - textLeft - 4, pitch - 2)
                                                       : QRect(right + 2, top + 1, 30, pitch - 2);
            m.band = commonest(session().grab(beside.intersected(field.rect)));
        } else {
            // The caret stays inside a selection of whole lines, whose band it covers.
            m.band = m_band;
        }
        // The line below the selection, or above it when that one is out of the view.
        QRect other(textLeft + 2, endTop + pitch + 1, 60, pitch - 2);
        if (!field.rect.contains(other))
            other.moveTop(top - pitch + 1);
        m.background = commonest(session().grab(other));
        m.againstBand = contrast(m.fill, m.band);
        m.againstBackground = contrast(m.fill, m.background);
        return m;
    }

    // Waits until the screen shows the field's selection on the caret line's band, in a colour
    // of its own; answers what it shows.
    MatchOnScreen waitForMatchOnScreen(const QString &what)
    {
        MatchOnScreen m;
        MatchOnScreen before;
        const bool shown = waitFor(
            [&] {
                m = matchOnScreen();
                // Twice alike: not a moment of a repaint (under a menu that just closed).
                const bool settled = m.selection == before.selection && m.fill == before.fill && m.band == before.band
                                  && m.background == before.background;
                before = m;
                return settled && m.selection.value(QStringLiteral("length")).toInt() > 0 && m.rect.isValid()
                    && near(m.band, m_band) && m.fill != m.band && m.fill != m.background;
            },
            10s, what);
        EXPECT_TRUE(shown) << "fill " << m.fill.name().toStdString() << ", band " << m.band.name().toStdString();
        return m;
    }

    // Whether the selection's first row lies wholly in the XML area, and the screen shows the
    // selection's colour down to its bottom there.
    ::testing::AssertionResult whollyShown(const MatchOnScreen &m)
    {
        const WidgetInfo field = session().widget(kField);
        if (!field.rect.contains(m.row))
            return ::testing::AssertionFailure() << "the row " << m.row.y() << " to " << m.row.bottom() << " of the XML area "
                                                 << field.rect.y() << " to " << field.rect.bottom();
        const int pitch = m.row.height();
        const QColor lowerHalf = commonest(session().grab(QRect(m.row.x() + 1, m.row.y() + pitch / 2, m.row.width() - 2, pitch / 2 - 1)));
        if (lowerHalf != m.fill)
            return ::testing::AssertionFailure() << "the row's lower half shows " << lowerHalf.name().toStdString();
        return ::testing::AssertionSuccess();
    }

    // Starts the program on the script clip in the XML view and folds the block that starts on
    // line 4 (a step and its text: three lines) by a click on its marker at the gutter's right
    // edge.
    ::testing::AssertionResult startWithABlockFolded()
    {
        const WidgetInfo field = startInXmlView(scriptClip(QStringLiteral("scripts.xmsc"), kScripts, QStringLiteral("XMSC")));
        if (!field.found)
            return ::testing::AssertionFailure() << field.error.toStdString();
        const int textLeft = session().textSelection(kField).value(QStringLiteral("textLeft")).toInt();
        x().clickAt(QPoint(textLeft - 5, field.rect.y() + 3 * kLineHeight + kLineHeight / 2));
        const auto folded = waitFor([&] { return session().textSelection(kField).value(QStringLiteral("hiddenLines")).toInt() == 2; },
                                    5s, QStringLiteral("the block folded"));
        // The pointer off the gutter, where it lights the block it is over.
        x().moveTo(session().widget(QStringLiteral("infoHeader")).rect.center());
        return folded;
    }

    static std::string colours(const MatchOnScreen &m)
    {
        return "selection " + m.fill.name().toStdString() + " on band " + m.band.name().toStdString()
             + " and background " + m.background.name().toStdString() + " at line "
             + std::to_string(m.selection.value(QStringLiteral("startLine")).toInt() + 1) + " in "
             + std::to_string(m.rect.x()) + "," + std::to_string(m.rect.y()) + " " + std::to_string(m.rect.width()) + "x"
             + std::to_string(m.rect.height());
    }
};

TEST_F(SourceViewFind, TheMatchStandsOutWhileTheFindBarHasTheFocusAndAfterASwitchOfView)
{
    QB_REQUIRE_CORPUS();
    const WidgetInfo field = startInXmlView(scriptClip(QStringLiteral("long.xmss"), kLongScript));
    ASSERT_TRUE(field.found) << field.error.toStdString();

    // Find from the find bar: the keyboard focus stays in its find field.
    typeIntoFindBar(QStringLiteral("fmIDE"));
    x().key(QStringLiteral("Return"));
    MatchOnScreen m = waitForMatchOnScreen(QStringLiteral("the match on the screen"));
    EXPECT_EQ(m.selection.value(QStringLiteral("text")).toString(), QLatin1String("fmIDE"));
    EXPECT_EQ(session().focusWidget().value(QStringLiteral("objectName")).toString(), QLatin1String("findArea"));
    EXPECT_TRUE(near(m.background, QColor(0x21, 0x2C, 0x3B))) << colours(m);
    EXPECT_GE(m.againstBand, 1.5) << colours(m);
    EXPECT_GE(m.againstBackground, 1.5) << colours(m);
    session().saveScreen(QStringLiteral("found"));

    // Find again, from the find bar's button.
    ASSERT_TRUE(session().clickWidget(QStringLiteral("searchButton")));
    ASSERT_TRUE(waitFor([&] { return matchOnScreen().selection.value(QStringLiteral("start")).toInt()
                                     != m.selection.value(QStringLiteral("start")).toInt(); },
                        10s, QStringLiteral("the next match")));
    m = waitForMatchOnScreen(QStringLiteral("the next match on the screen"));
    EXPECT_GE(m.againstBand, 1.5) << colours(m);
    EXPECT_GE(m.againstBackground, 1.5) << colours(m);

    // To the clip view and back: the match's step is selected there and its lines here, the
    // focus elsewhere.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3"))); // View > Clip View
    ASSERT_TRUE(waitFor([&] { return !session().widget(kField).visible; }, 10s, QStringLiteral("the clip view")));
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4")));
    ASSERT_TRUE(session().waitForWidget(kField, 10s).found);
    ASSERT_TRUE(waitFor([&] { return matchOnScreen().selection.value(QStringLiteral("text")).toString()
                                     .contains(QLatin1String("fmIDE")); },
                        10s, QStringLiteral("the match's step selected after the switch of view")));
    m = waitForMatchOnScreen(QStringLiteral("the match on the screen after the switch of view"));
    EXPECT_NE(session().focusWidget().value(QStringLiteral("className")).toString(), QLatin1String("QBXMLField"));
    EXPECT_GE(m.againstBand, 1.5) << colours(m);
    EXPECT_GE(m.againstBackground, 1.5) << colours(m);
    session().saveScreen(QStringLiteral("switched"));
}

// Escape closes the find bar and the keyboard goes back to the text that was searched, not to
// the next control of the window (the toolbar's history search field, where the next keys
// would have searched the history). A switch of view takes the keyboard along to the view shown.
TEST_F(SourceViewFind, EscapeGivesTheKeyboardBackToTheTextAndASwitchOfViewTakesItAlong)
{
    QB_REQUIRE_CORPUS();
    const WidgetInfo field = startInXmlView(scriptClip(QStringLiteral("long.xmss"), kLongScript));
    ASSERT_TRUE(field.found) << field.error.toStdString();
    const auto focusPath = [&] { return session().focusWidget().value(QStringLiteral("path")).toString(); };

    typeIntoFindBar(QStringLiteral("fmIDE"));
    x().key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return session().textSelection(kField).value(QStringLiteral("text")).toString()
                                     == QLatin1String("fmIDE"); },
                        10s, QStringLiteral("the match selected")));
    ASSERT_TRUE(x().key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("findArea")).visible; }, 5s,
                        QStringLiteral("the find bar closed")));
    EXPECT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     == QLatin1String("QBXMLField"); },
                        5s, QStringLiteral("the keyboard in the XML area")))
        << "the focus in " << focusPath().toStdString();
    EXPECT_EQ(session().textSelection(kField).value(QStringLiteral("text")).toString(), QLatin1String("fmIDE"))
        << "the match still selected";

    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3"))); // View > Clip View
    ASSERT_TRUE(waitFor([&] { return !session().widget(kField).visible; }, 10s, QStringLiteral("the clip view")));
    EXPECT_TRUE(waitFor([&] { return focusPath().contains(QLatin1String("clipViewer/XMSSContainer/")); }, 5s,
                        QStringLiteral("the keyboard in the clip view's list of steps")))
        << "the focus in " << focusPath().toStdString();
    session().saveScreen(QStringLiteral("clip-view"));

    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4"))); // back to the XML view
    ASSERT_TRUE(session().waitForWidget(kField, 10s).found);
    EXPECT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     == QLatin1String("QBXMLField"); },
                        5s, QStringLiteral("the keyboard in the XML area again")))
        << "the focus in " << focusPath().toStdString();
}

TEST_F(SourceViewFind, TheLineOfASymbolChosenFromThePopUpStandsOut)
{
    QB_REQUIRE_CORPUS();
    const WidgetInfo field = startInXmlView(scriptClip(QStringLiteral("scripts.xmsc"), kScripts, QStringLiteral("XMSC")));
    ASSERT_TRUE(field.found) << field.error.toStdString();

    // A symbol chosen from the symbol pop-up selects its line, the focus in the pop-up's bar.
    const WidgetInfo bar = session().waitForWidget(QStringLiteral("QBEditFieldControls"));
    ASSERT_TRUE(bar.found) << bar.error.toStdString();
    x().clickAt(QPoint(bar.rect.x() + 110, bar.rect.center().y())); // on the symbol's name, after the caret text
    const WidgetInfo item = session().waitForMenuAction(QStringLiteral("QMenu"), kScriptName);
    ASSERT_TRUE(item.found) << item.error.toStdString();
    x().clickAt(item.rect.center());
    ASSERT_TRUE(waitFor([&] { return matchOnScreen().selection.value(QStringLiteral("text")).toString()
                                     .contains(QLatin1String("name=\"KEEP Matching Records")); },
                        10s, QStringLiteral("the symbol's line selected")));
    MatchOnScreen m = waitForMatchOnScreen(QStringLiteral("the symbol's line on the screen"));
    EXPECT_NE(session().focusWidget().value(QStringLiteral("className")).toString(), QLatin1String("QBXMLField"));
    EXPECT_GE(m.againstBand, 1.5) << colours(m);
    EXPECT_GE(m.againstBackground, 1.5) << colours(m);
    session().saveScreen(QStringLiteral("symbol"));


    // Find from the find bar after it.
    typeIntoFindBar(QStringLiteral("DEBUGGING"));
    x().key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return matchOnScreen().selection.value(QStringLiteral("text")).toString()
                                     .compare(QLatin1String("DEBUGGING"), Qt::CaseInsensitive) == 0; },
                        10s, QStringLiteral("the match after the symbol")));
    m = waitForMatchOnScreen(QStringLiteral("the match after the symbol on the screen"));
    EXPECT_GE(m.againstBand, 1.5) << colours(m);
    EXPECT_GE(m.againstBackground, 1.5) << colours(m);
    EXPECT_TRUE(whollyShown(m)) << colours(m);
}

// The colours a user sets in the preferences: a white background with a pale blue caret line.
TEST_F(SourceViewFind, TheMatchStandsOutOnTheColoursOfTheUsersPreferences)
{
    QB_REQUIRE_CORPUS();
    ASSERT_TRUE(session().presetPreference(QStringLiteral("color_xml_background"), QStringLiteral("FFFFFF"), 0));
    ASSERT_TRUE(session().presetPreference(QStringLiteral("color_xml_LineHighLight"), QStringLiteral("E8F2FE"), 0));
    ASSERT_TRUE(session().presetPreference(QStringLiteral("color_xml_defaulttext"), QStringLiteral("000000"), 0));
    m_band = QColor(0xE8, 0xF2, 0xFE);
    const WidgetInfo field = startInXmlView(scriptClip(QStringLiteral("long.xmss"), kLongScript));
    ASSERT_TRUE(field.found) << field.error.toStdString();

    typeIntoFindBar(QStringLiteral("fmIDE"));
    x().key(QStringLiteral("Return"));
    const MatchOnScreen m = waitForMatchOnScreen(QStringLiteral("the match on the screen"));
    EXPECT_TRUE(near(m.background, Qt::white)) << colours(m);
    EXPECT_GE(m.againstBand, 1.5) << colours(m);
    EXPECT_GE(m.againstBackground, 1.5) << colours(m);
    session().saveScreen(QStringLiteral("light"));
}


// Find scrolls sideways to a match that lies past the view's right edge, and shows it whole
// with a margin.
TEST_F(SourceViewFind, FindScrollsSidewaysToItsMatch)
{
    QB_REQUIRE_CORPUS();
    const WidgetInfo field = startInXmlView(scriptClip(QStringLiteral("long.xmss"), kLongScript));
    ASSERT_TRUE(field.found) << field.error.toStdString();
    typeIntoFindBar(QStringLiteral("fmIDE"));
    x().key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return session().textSelection(kField).value(QStringLiteral("startLine")).toInt() == 6; }, 10s,
                        QStringLiteral("the match on line 7")));
    // The next one: at column 67 of line 11, past the right edge of the view.
    x().key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return session().textSelection(kField).value(QStringLiteral("startLine")).toInt() == 10; }, 10s,
                        QStringLiteral("the match on line 11")));
    const MatchOnScreen m = waitForMatchOnScreen(QStringLiteral("the match on line 11 on the screen"));
    const int textLeft = m.selection.value(QStringLiteral("textLeft")).toInt();
    const int endX = m.selection.value(QStringLiteral("endX")).toInt();
    EXPECT_GT(m.selection.value(QStringLiteral("scrollX")).toInt(), 0) << "scrolled sideways";
    EXPECT_GE(m.row.left(), textLeft) << "its start in the view";
    EXPECT_LE(endX, field.rect.right()) << "its end in the view";
    EXPECT_GE(field.rect.right() - endX, 20) << "with a margin";
    EXPECT_EQ(m.rect, m.row) << "all of it on the screen";
    // Its last letter shows on the screen in the selection's colour.
    EXPECT_EQ(commonest(session().grab(QRect(endX - 3, m.row.y() + 1, 2, m.row.height() - 2))), m.fill) << colours(m);
    session().saveScreen(QStringLiteral("sideways"));

    // A match at the end of a line of over 200 characters, farther right than any view is wide.
    ASSERT_TRUE(session().clickWidget(QStringLiteral("findArea")));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString()
                                     == QLatin1String("findArea"); },
                        5s, QStringLiteral("the keyboard focus in the find field")));
    ASSERT_TRUE(x().key(QStringLiteral("End")));
    for (int i = 0; i < 5; ++i) // "fmIDE"
        ASSERT_TRUE(x().key(QStringLiteral("BackSpace")));
    x().type(QStringLiteral("added link to raw file"));
    x().key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return session().textSelection(kField).value(QStringLiteral("text")).toString()
                                     == QLatin1String("added link to raw file"); },
                        10s, QStringLiteral("the match at the end of the long line")));
    const MatchOnScreen far = waitForMatchOnScreen(QStringLiteral("that match on the screen"));
    EXPECT_GT(far.selection.value(QStringLiteral("scrollX")).toInt(), field.rect.width()) << "scrolled by more than a view";
    EXPECT_GE(far.row.left(), textLeft) << "its start in the view";
    EXPECT_LE(far.selection.value(QStringLiteral("endX")).toInt(), field.rect.right()) << "its end in the view";
    EXPECT_EQ(far.rect, far.row) << "all of it on the screen";
}

// A match far down lands wholly in the view, with a block folded on the screen and the view
// made lower by the find bar, not in the row cut off at its bottom or below it.
TEST_F(SourceViewFind, FindShowsItsMatchsLineWholeWithABlockFoldedAbove)
{
    QB_REQUIRE_CORPUS();
    ASSERT_TRUE(startWithABlockFolded());
    typeIntoFindBar(QStringLiteral("DEBUGGING"));
    x().key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return session().textSelection(kField).value(QStringLiteral("startLine")).toInt() > 1000; }, 10s,
                        QStringLiteral("the match far down")));
    const MatchOnScreen m = waitForMatchOnScreen(QStringLiteral("the match on the screen"));
    EXPECT_TRUE(whollyShown(m)) << colours(m);
    session().saveScreen(QStringLiteral("found"));
}

// Go to Line with a block folded on the screen: the line lands wholly in the view.
TEST_F(SourceViewFind, GoToLineShowsTheLineWholeWithABlockFoldedAbove)
{
    QB_REQUIRE_CORPUS();
    ASSERT_TRUE(startWithABlockFolded());

    ASSERT_TRUE(x().key(QStringLiteral("ctrl+shift+l")));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString()
                                     == QLatin1String("LineField"); },
                        5s, QStringLiteral("the line number field")));
    ASSERT_TRUE(session().typeIntoFocus(QStringLiteral("700")));
    ASSERT_TRUE(x().key(QStringLiteral("Return")));
    ASSERT_TRUE(waitFor([&] { return session().textSelection(kField).value(QStringLiteral("startLine")).toInt() == 699; }, 10s,
                        QStringLiteral("line 700 selected")));
    const MatchOnScreen m = waitForMatchOnScreen(QStringLiteral("line 700 on the screen"));
    EXPECT_TRUE(whollyShown(m)) << colours(m);
    session().saveScreen(QStringLiteral("line"));
}

// A step whose text is one line of 5,000,000 characters (data written as text, no blank in it):
// the view shows its text after its tag, and around the match that Find puts the caret on in the
// middle of it.
TEST_F(SourceViewFind, ALineOfFiveMillionCharactersShowsItsTextAtTheStartAndAtTheMatch)
{
    QByteArray text(5'000'000, 'x');
    text.replace(2'500'000, 6, "MARKER");
    const QByteArray xml = "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>"
                         + text + "</Text></Step></fmxmlsnippet>";
    const WidgetInfo field = startInXmlView(session().writeClipFile(QStringLiteral("Documents/long.xmss"), xml, QStringLiteral("XMSS")));
    ASSERT_TRUE(field.found) << field.error.toStdString();
    const QColor textColour(Qt::white);

    // Line 4, "<Text>" and the text after it: letters in the text's colour right of the tag.
    const QRect line4 = lineBand(field, 4);
    const QRect afterTag(field.rect.x() + field.rect.width() / 2, line4.y(), field.rect.width() / 2 - 4, line4.height());
    EXPECT_TRUE(waitFor([&] { return session().containsColour(afterTag, textColour, 60); }, 10s,
                        QStringLiteral("the text after the tag on the screen")));
    session().saveScreen(QStringLiteral("start"));

    typeIntoFindBar(QStringLiteral("MARKER"));
    x().key(QStringLiteral("Return"));
    ASSERT_TRUE(waitFor([&] { return session().textSelection(kField).value(QStringLiteral("text")).toString()
                                     .compare(QLatin1String("MARKER"), Qt::CaseInsensitive) == 0; },
                        20s, QStringLiteral("the match in the middle of the line")));
    const MatchOnScreen m = waitForMatchOnScreen(QStringLiteral("the match on the screen"));
    EXPECT_EQ(m.rect, m.row) << "all of it on the screen";
    const WidgetInfo shown = session().widget(kField);
    const int textLeft = m.selection.value(QStringLiteral("textLeft")).toInt();
    const QRect before(textLeft + 2, m.row.y() + 1, m.row.left() - textLeft - 4, m.row.height() - 2);
    const QRect after(m.row.right() + 2, m.row.y() + 1, shown.rect.right() - m.row.right() - 4, m.row.height() - 2);
    ASSERT_GT(before.width(), 20);
    ASSERT_GT(after.width(), 20);
    EXPECT_TRUE(session().containsColour(before, textColour, 60)) << "the text before the match";
    EXPECT_TRUE(session().containsColour(after, textColour, 60)) << "the text after the match";
    EXPECT_TRUE(session().containsColour(m.rect.adjusted(1, 1, -1, -1), textColour, 60)) << "the match's letters";
    session().saveScreen(QStringLiteral("match"));
}

// The title the window manager shows (_NET_WM_NAME) follows the text back to the one saved: a
// typed word sets its "*", Undo back to the saved text takes it back, Redo sets it again; and
// back at the saved text, quitting asks nothing.
TEST_F(SourceView, TheTitlesChangedMarkGoesWithAnUndoBackToTheSavedText)
{
    QB_REQUIRE_CORPUS();
    const QString clip = scriptClip(QStringLiteral("steps.xmss"), "DanShockley__FmClipTools/Snippets__Steps__steps - parameterHeader.xml");
    const WidgetInfo field = startInXmlView(clip);
    ASSERT_TRUE(field.found) << field.error.toStdString();
    const auto title = [&] {
        for (const XClient &c : x().clients()) {
            if (c.id == field.window)
                return c.title;
        }
        return QString();
    };
    const auto titleIs = [&](const QString &expected, const QString &what) {
        return waitFor([&] { return title() == expected; }, 5s, what + QStringLiteral(" (the title: ") + title() + u')');
    };
    ASSERT_TRUE(titleIs(QStringLiteral("Quillbox"), QStringLiteral("the title of the clip opened")));

    ASSERT_TRUE(caretBeforeTheFirstCommentsEnd(field));
    x().type(QStringLiteral("Z"));
    EXPECT_TRUE(titleIs(QStringLiteral("Quillbox*"), QStringLiteral("the changed mark after typing")));
    x().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(titleIs(QStringLiteral("Quillbox"), QStringLiteral("no changed mark after the Undo")));
    x().key(QStringLiteral("ctrl+shift+z"));
    EXPECT_TRUE(titleIs(QStringLiteral("Quillbox*"), QStringLiteral("the changed mark after the Redo")));

    // Saved with the word; another typed and undone: back at the text saved.
    x().key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(waitFor([&] { return qbtest::readFile(clip).contains("Z</Text>"); }, 10s, QStringLiteral("the clip saved")));
    EXPECT_TRUE(titleIs(QStringLiteral("Quillbox"), QStringLiteral("no changed mark after the save")));
    x().type(QStringLiteral("Q"));
    EXPECT_TRUE(titleIs(QStringLiteral("Quillbox*"), QStringLiteral("the changed mark after typing again")));
    x().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(titleIs(QStringLiteral("Quillbox"), QStringLiteral("no changed mark back at the text saved")));

    // Nothing to save: the program quits without asking.
    EXPECT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
    EXPECT_TRUE(qbtest::readFile(clip).contains("Z</Text>")) << "the file as saved";
    EXPECT_FALSE(qbtest::readFile(clip).contains("QZ") || qbtest::readFile(clip).contains("ZQ")) << "the file as saved";
}

} // namespace
