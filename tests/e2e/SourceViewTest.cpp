// The XML source view of the running program, as the screen shows it: colours, typed text and
// Find's selection reach the screen by themselves, with no click elsewhere to repaint them.
#include "e2esupport/E2ESession.h"

#include "common/TestSupport.h"

#include <QColor>
#include <QRegularExpression>

using namespace qbe2e;

namespace {

const QString kField = QStringLiteral("QBSourceViewerControl/QBXMLField");
// The built-in colours of the source view (the preferences' defaults).
const QColor kTagColour(0x5D, 0x9B, 0x7D);
const QColor kEntityColour(0x95, 0x21, 0x21);
const QColor kSelectionColour(0x30, 0x68, 0xD7);
// A line of the view in DejaVu Sans Mono (the session's monospace family) at the view's size.
constexpr int kLineHeight = 14;

QByteArray corpusClip(const char *relative)
{
    return qbtest::corpusFile(QLatin1String(relative));
}

class SourceView : public E2ETest {
protected:
    // Writes a corpus script-step clip into the home as a clip file; answers its path.
    QString scriptClip(const QString &name, const char *corpusFile)
    {
        return session().writeClipFile(QStringLiteral("Documents/") + name, corpusClip(corpusFile), QStringLiteral("XMSS"));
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

    // Line 4 is the first comment's text element: the caret at its end, then before "</Text>".
    x().clickAt(QPoint(field.rect.right() - 40, lineBand(field, 4).center().y()));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     == QLatin1String("QBXMLField"); },
                        5s, QStringLiteral("the keyboard focus in the XML area")));
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(x().key(QStringLiteral("Left")));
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

} // namespace
