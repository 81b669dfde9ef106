// Switching a clip between the Clip and the Source view in the running program keeps the place:
// the steps selected in the clip view are the lines selected and shown in the source view, and
// the lines selected there are the steps selected when the clip view comes back.
#include "e2esupport/E2ESession.h"

#include <QColor>
#include <QJsonObject>

using namespace qbe2e;

namespace {

const QString kField = QStringLiteral("QBSourceViewerControl/QBXMLField");
const QString kListName = QStringLiteral("List");
const QString kStepList = QStringLiteral("XMSSContainer/") + kListName;
// The source view's selection while the keyboard focus is elsewhere (as after a switch of view):
// a lighter shade of its default background 0x212C3B, which stands out from it and from the
// caret line's band.
const QColor kSourceSelection(0x3E, 0x48, 0x55);

// A script of comment steps "step 0" to "step <count - 1>"; in the source view each step takes
// three lines (its start tag, its text, its end tag) after the declaration and the root's tag,
// so step k's text is on line 4 + 3k.
QByteArray commentSteps(int count)
{
    QByteArray xml = "<fmxmlsnippet type=\"FMObjectList\">";
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>step %1</Text></Step>").arg(i).toUtf8();
    return xml + "</fmxmlsnippet>";
}

class ViewSwitch : public E2ETest {
protected:
    // The background of a row of the step list that is not selected, read from the screen before
    // anything is selected: a selected row is drawn in another colour (which depends on whether
    // the list has the keyboard focus).
    QColor m_unselected;

    QColor rowColour(int row)
    {
        const WidgetInfo cell = session().cell(kStepList, row, 0);
        if (!cell.found || cell.rect.isEmpty())
            return {};
        const QImage image = session().grab(QRect(cell.rect.left() + 2, cell.rect.center().y(), 1, 1));
        return image.isNull() ? QColor() : image.pixelColor(0, 0);
    }
    // Whether the row is drawn selected, where the list shows it on the screen.
    bool rowSelectedOnScreen(int row)
    {
        const WidgetInfo list = session().widget(kStepList);
        const WidgetInfo cell = session().cell(kStepList, row, 0);
        if (!list.found || !cell.found || !list.rect.contains(cell.rect.center()))
            return false;
        const QColor c = rowColour(row);
        const auto far = [](int a, int b) { return std::abs(a - b) > 24; };
        return c.isValid()
            && (far(c.red(), m_unselected.red()) || far(c.green(), m_unselected.green()) || far(c.blue(), m_unselected.blue()));
    }
    ::testing::AssertionResult rowsSelectedOnScreen(int first, int last, const QString &what)
    {
        return waitFor(
            [&] {
                for (int row = first; row <= last; ++row) {
                    if (!rowSelectedOnScreen(row))
                        return false;
                }
                return !rowSelectedOnScreen(first - 1) && !rowSelectedOnScreen(last + 1);
            },
            10s, what);
    }
    QString selectedSource() { return session().textSelection(kField).value(QStringLiteral("text")).toString(); }
};

TEST_F(ViewSwitch, TheSelectedStepsAndTheSelectedLinesGoAlongBothWays)
{
    const QString clip = session().writeClipFile(QStringLiteral("Documents/steps.xmss"), commentSteps(200), QStringLiteral("XMSS"));
    ASSERT_TRUE(session().start({clip}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3"))); // View > Clip View
    ASSERT_TRUE(session().waitForWidget(kStepList, 10s).found);
    ASSERT_TRUE(waitFor([&] { return session().cell(kStepList, 199, 0).found; }, 10s, QStringLiteral("the 200 steps listed")));

    // Steps 161 to 173, selected from the keyboard as a user walks down the list.
    const WidgetInfo firstRow = session().cell(kStepList, 0, 0);
    m_unselected = rowColour(1);
    ASSERT_TRUE(m_unselected.isValid());
    // The window active first, so that the click goes to the list and not to the activation.
    x().requestActivation(firstRow.window);
    ASSERT_TRUE(waitFor([&] { return x().activeWindow() == firstRow.window; }, 10s, QStringLiteral("the window active")));
    x().clickAt(firstRow.rect.center());
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString() == kListName; },
                        5s, QStringLiteral("the keyboard focus in the step list")));
    ASSERT_TRUE(waitFor([&] { return rowSelectedOnScreen(0); }, 5s, QStringLiteral("the first step selected on the screen")));
    for (int i = 0; i < 161; ++i)
        ASSERT_TRUE(x().key(QStringLiteral("Down")));
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(x().key(QStringLiteral("shift+Down")));
    ASSERT_TRUE(rowsSelectedOnScreen(161, 173, QStringLiteral("steps 161 to 173 selected in the clip view")));

    // The source view selects those steps' lines, whole, and shows them.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4"))); // View > Source View
    const WidgetInfo field = session().waitForWidget(kField, 10s);
    ASSERT_TRUE(field.found) << field.error.toStdString();
    EXPECT_TRUE(waitFor([&] { return selectedSource().contains(QLatin1String("step 161<")); }, 10s,
                        QStringLiteral("step 161 selected in the source view")));
    const QString lines = selectedSource();
    EXPECT_TRUE(lines.trimmed().startsWith(QLatin1String("<Step "))) << lines.left(80).toStdString();
    EXPECT_TRUE(lines.contains(QLatin1String("step 173<"))) << lines.right(80).toStdString();
    EXPECT_TRUE(lines.trimmed().endsWith(QLatin1String("</Step>"))) << lines.right(80).toStdString();
    EXPECT_FALSE(lines.contains(QLatin1String("step 160<")) || lines.contains(QLatin1String("step 174<")));
    EXPECT_EQ(lines.count(QLatin1String("<Step ")), 13);
    EXPECT_TRUE(waitFor([&] { return session().containsColour(field.rect, kSourceSelection); }, 5s,
                        QStringLiteral("the selected lines on the screen")));

    // Back in the clip view: the same steps, shown.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3")));
    EXPECT_TRUE(rowsSelectedOnScreen(161, 173, QStringLiteral("steps 161 to 173 selected again in the clip view")));

    // A line chosen in the source view (Go to Line: the text of step 50) is that step when the
    // clip view comes back.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+4")));
    ASSERT_TRUE(session().waitForWidget(kField, 10s).found);
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+shift+l")));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString()
                                     == QLatin1String("LineField"); },
                        5s, QStringLiteral("the line number field")));
    ASSERT_TRUE(session().typeIntoFocus(QString::number(4 + 3 * 50)));
    ASSERT_TRUE(x().key(QStringLiteral("Return")));
    ASSERT_TRUE(waitFor([&] { return selectedSource().contains(QLatin1String("step 50<")); }, 10s,
                        QStringLiteral("the line of step 50 selected")));
    // The dialog gone and the main window active again, which takes the next key.
    ASSERT_TRUE(waitFor([&] { return !session().widget(QStringLiteral("LineField")).visible
                                     && x().activeWindow() == firstRow.window; },
                        10s, QStringLiteral("the main window active after the dialog")));
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+3")));
    EXPECT_TRUE(rowsSelectedOnScreen(50, 50, QStringLiteral("step 50 selected in the clip view")));
}

} // namespace
