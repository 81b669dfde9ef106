// Text inside a selection reads on it, as the screen shows it: a selected script step row of the
// clip view (its flow keyword's blue, the blue of the selection), with the keyboard focus in the
// list and without; and the coloured XML inside the source view's selection (an attribute value's
// yellow), while the find bar has the keyboard and after the text has it back, on the built-in
// colours and on a user's light ones. Every run stands out from the selection by 3 : 1.
#include "e2esupport/E2ESession.h"

#include <QJsonObject>

using namespace qbe2e;

namespace {

// If, Else If, Else and End If: rows 0 to 3, each led by its flow keyword in the flow colour.
const QByteArray kSteps = "<fmxmlsnippet type=\"FMObjectList\">"
                          "<Step enable=\"True\" id=\"68\" name=\"If\"><Calculation><![CDATA[$mode = 1]]></Calculation></Step>"
                          "<Step enable=\"True\" id=\"125\" name=\"Else If\"><Calculation><![CDATA[$mode = 2]]></Calculation></Step>"
                          "<Step enable=\"True\" id=\"69\" name=\"Else\"></Step>"
                          "<Step enable=\"True\" id=\"70\" name=\"End If\"></Step>"
                          "</fmxmlsnippet>";
const QString kStepList = QStringLiteral("XMSSContainer/List");
const QString kField = QStringLiteral("QBSourceViewerControl/QBXMLField");

class SelectedText : public E2ETest {
protected:
    // What the screen shows of a selected row's step: the selection's colour behind it, and the
    // most that a pixel of its text stands out from it.
    struct Row {
        QColor fill;
        double firstWord = 1; // the most a pixel of the step's first word (its name's) stands out
    };
    Row rowOnScreen(int row)
    {
        Row shown;
        const WidgetInfo cell = session().cell(kStepList, row, 2);
        if (!cell.found)
            return shown;
        const QImage image = session().grab(cell.rect.adjusted(1, 1, -1, -1));
        shown.fill = commonest(image);
        // The first word: from the first column that shows text to the first gap of three
        // columns that show none (a space; the letters of a word lie closer).
        const auto showsText = [&](int x) {
            for (int y = 0; y < image.height(); ++y) {
                if (contrast(QColor(image.pixel(x, y)), shown.fill) > 1.05)
                    return true;
            }
            return false;
        };
        int from = 0;
        while (from < image.width() && !showsText(from))
            ++from;
        int to = from;
        for (int blank = 0; to < image.width() && blank < 3; ++to)
            blank = showsText(to) ? 0 : blank + 1;
        if (to > from)
            shown.firstWord = mostStandingOut(image.copy(from, 0, to - from, image.height()), shown.fill);
        return shown;
    }

    // What the screen shows of the XML view's selection (on one line): the colour behind it and
    // the most that a pixel of the selected text stands out from it. Its first and last columns
    // are left out (the caret may stand at its end), and so are its top and bottom rows (the
    // caret line's frame lines).
    struct Selection {
        QString text;
        QColor fill;
        double standsOut = 1;
    };
    Selection selectionOnScreen()
    {
        Selection shown;
        const QJsonObject s = session().textSelection(kField);
        shown.text = s.value(QStringLiteral("text")).toString();
        const QRect rect(s.value(QStringLiteral("startX")).toInt(), s.value(QStringLiteral("startTop")).toInt(),
                         s.value(QStringLiteral("endX")).toInt() - s.value(QStringLiteral("startX")).toInt(),
                         s.value(QStringLiteral("pitch")).toInt());
        if (rect.width() < 10 || rect.height() < 6)
            return shown;
        const QImage image = session().grab(rect.adjusted(3, 1, -3, -1));
        shown.fill = commonest(image);
        shown.standsOut = mostStandingOut(image, shown.fill);
        return shown;
    }

    // The source view of the step clip on the colours preset, its attribute value "Else If"
    // found from the find bar: while the bar has the keyboard and after Escape has given it back
    // to the text, the value's letters stand out from the selection.
    void attributeValueReadsOnTheSelection(const QString &label)
    {
        ASSERT_TRUE(session().presetPreference(QStringLiteral("viewmode"), QStringLiteral("0"), 1));
        const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), kSteps, QStringLiteral("XMSS"));
        ASSERT_TRUE(session().start({clip}));
        ASSERT_TRUE(session().waitForWidget(kField, 20s).found);
        x().key(QStringLiteral("ctrl+f"));
        ASSERT_TRUE(session().clickWidget(QStringLiteral("findArea")));
        ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString()
                                         == QLatin1String("findArea"); },
                            5s, QStringLiteral("the keyboard focus in the find field")));
        x().type(QStringLiteral("Else If"));
        x().key(QStringLiteral("Return"));

        Selection shown;
        Selection before;
        const auto settled = [&](const QString &what) {
            return waitFor(
                [&] {
                    shown = selectionOnScreen();
                    const bool same = shown.fill == before.fill && shown.standsOut == before.standsOut;
                    before = shown;
                    return same && shown.text == QLatin1String("Else If") && shown.fill.isValid();
                },
                10s, what);
        };
        ASSERT_TRUE(settled(QStringLiteral("the attribute value selected on the screen")));
        EXPECT_GE(shown.standsOut, 3.0) << "the find bar has the keyboard: the value on " << shown.fill.name().toStdString();
        session().saveScreen(label + QStringLiteral("-find-bar"));
        const QColor unfocused = shown.fill;

        ASSERT_TRUE(x().key(QStringLiteral("Escape")));
        ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                         == QLatin1String("QBXMLField"); },
                            5s, QStringLiteral("the keyboard in the XML area")));
        ASSERT_TRUE(waitFor([&] { return selectionOnScreen().fill != unfocused; }, 5s,
                            QStringLiteral("the selection in the colour of a view with the keyboard")));
        ASSERT_TRUE(settled(QStringLiteral("the focused selection settled on the screen")));
        EXPECT_GE(shown.standsOut, 3.0) << "the text has the keyboard: the value on " << shown.fill.name().toStdString();
        session().saveScreen(label + QStringLiteral("-focused"));
    }
};

TEST_F(SelectedText, EveryRunOfASelectedStepRowStandsOutFromTheSelectionWithTheFocusAndWithout)
{
    ASSERT_TRUE(session().presetPreference(QStringLiteral("viewmode"), QStringLiteral("1"), 1)); // the clip view
    const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), kSteps, QStringLiteral("XMSS"));
    ASSERT_TRUE(session().start({clip}));
    ASSERT_TRUE(session().waitForWidget(kStepList, 20s).found);

    // Else If, Else and End If selected, the keyboard in the list.
    const WidgetInfo elseIf = session().cell(kStepList, 1, 2);
    ASSERT_TRUE(elseIf.found) << elseIf.error.toStdString();
    x().clickAt(elseIf.rect.center());
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("path")).toString().contains(QLatin1String("XMSSContainer/")); },
                        5s, QStringLiteral("the keyboard in the list of steps")));
    const Row unselected = rowOnScreen(2);
    ASSERT_TRUE(x().key(QStringLiteral("shift+Down")));
    ASSERT_TRUE(x().key(QStringLiteral("shift+Down")));
    ASSERT_TRUE(waitFor(
        [&] {
            for (const int row : {1, 2, 3}) {
                if (!rowOnScreen(row).fill.isValid() || rowOnScreen(row).fill == unselected.fill)
                    return false;
            }
            return true;
        },
        5s, QStringLiteral("the three rows selected on the screen")));
    for (const int row : {1, 2, 3}) {
        const Row shown = rowOnScreen(row);
        EXPECT_GE(shown.firstWord, 3.0) << "the flow keyword of row " << row << " on " << shown.fill.name().toStdString();
    }
    session().saveScreen(QStringLiteral("focused"));

    // The keyboard in the toolbar's search field: the rows stay selected, in the list's colour
    // without the focus.
    const QColor focused = rowOnScreen(2).fill;
    ASSERT_TRUE(session().clickWidget(QStringLiteral("WindowSearchField")));
    ASSERT_TRUE(waitFor([&] { return rowOnScreen(2).fill != focused && rowOnScreen(2).fill != unselected.fill; }, 5s,
                        QStringLiteral("the selection without the keyboard on the screen")));
    for (const int row : {1, 2, 3}) {
        const Row shown = rowOnScreen(row);
        EXPECT_GE(shown.firstWord, 3.0) << "the flow keyword of row " << row << " on " << shown.fill.name().toStdString();
    }
    session().saveScreen(QStringLiteral("unfocused"));
}

TEST_F(SelectedText, AnAttributeValueStandsOutFromTheSelectionOnTheBuiltInColours)
{
    attributeValueReadsOnTheSelection(QStringLiteral("built-in"));
}

// A user's light colours: the value's yellow stood 1.08 : 1 from the selection made by Find.
TEST_F(SelectedText, AnAttributeValueStandsOutFromTheSelectionOnAUsersLightColours)
{
    ASSERT_TRUE(session().presetPreference(QStringLiteral("color_xml_background"), QStringLiteral("FDF6E3"), 0));
    ASSERT_TRUE(session().presetPreference(QStringLiteral("color_xml_defaulttext"), QStringLiteral("202020"), 0));
    ASSERT_TRUE(session().presetPreference(QStringLiteral("color_xml_LineHighLight"), QStringLiteral("EEE8D5"), 0));
    attributeValueReadsOnTheSelection(QStringLiteral("light"));
}

} // namespace
