// The FileMaker palette in the real program beside the stand-in FileMaker's Manage Database,
// under openbox and under Xfce's xfwm4: opened by its global key after FileMaker has reported,
// it lists the occurrences the program holds at once; FileMaker's next report, while the user
// types a search, leaves the search and the occurrence chosen; and when FileMaker quits, the
// palette goes.
#include "e2esupport/E2ESession.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace qbe2e;

namespace {

const QString kList = QStringLiteral("PalletWindow/occurrenceList");
const QString kSearch = QStringLiteral("PalletWindow/searchFieldController/UISearchField");

class Palette : public UnderWindowManagers<> {
protected:
    // The palette's rows, read through the probe (at most ten).
    QStringList listed()
    {
        QStringList rows;
        for (int row = 0; row < 10; ++row) {
            const WidgetInfo cell = session().cell(kList, row, 0);
            if (!cell.found)
                break;
            rows << cell.text;
        }
        return rows;
    }
};

TEST_P(Palette, OpenedOverManageDatabaseItListsTheOccurrencesKeepsTheSearchAtAReportAndGoesWithFileMaker)
{
    ASSERT_TRUE(session().start());
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("MainWindow"), 20s).found);
    ASSERT_TRUE(answerHeldHotKeysBox());
    ASSERT_NE(session().startFileMaker(), 0u);
    ASSERT_TRUE(session().fileMakerShows(QStringLiteral("manage-database")));
    // The program holds the file's four occurrences before the palette is asked for.
    ASSERT_TRUE(waitFor([&] { return session().fileMakerModel().value(QStringLiteral("tables")).toInt() == 4; }, 20s,
                        QStringLiteral("the file's table report taken")))
        << QJsonDocument(session().fileMakerModel()).toJson().toStdString();

    // Ctrl+Alt+O while Manage Database is in front: the palette shows what the program holds.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+alt+o")));
    const WidgetInfo palette = session().waitForWidget(QStringLiteral("PalletWindow"), 15s);
    ASSERT_TRUE(palette.found) << palette.error.toStdString();
    EXPECT_EQ(listed(), (QStringList{"Invoices_Open", "Line_inv", "Orders", "Stock"})) << "opened empty";
    session().saveScreen(QStringLiteral("opened-after-the-report"));

    // The user searches, chooses an occurrence, and types on in the search: while the field has
    // the keyboard, FileMaker reports its windows again (as it does whenever one becomes main),
    // and the file is its context once more.
    const auto typeInTheSearchField = [&](const QString &text) {
        ASSERT_TRUE(session().clickWidget(kSearch));
        ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                         == QLatin1String("UISearchField"); },
                            10s, QStringLiteral("the keyboard in the palette's search field")));
        ASSERT_TRUE(session().typeIntoFocus(text));
        ASSERT_TRUE(waitFor([&] { return listed() == QStringList{"Invoices_Open", "Line_inv"}; }, 10s,
                            QStringLiteral("the list narrowed to the search")))
            << listed().join(QStringLiteral(", ")).toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(typeInTheSearchField(QStringLiteral("in")));
    const WidgetInfo second = session().cell(kList, 1, 0);
    ASSERT_TRUE(second.found) << second.error.toStdString();
    x().clickAt(second.rect.center());
    ASSERT_TRUE(waitFor([&] { return session().cell(kList, 1, 0).selected; }, 10s, QStringLiteral("Line_inv chosen")));
    ASSERT_NO_FATAL_FAILURE(typeInTheSearchField(QStringLiteral("inv")));
    const int reportsBefore = session().fileMakerModel().value(QStringLiteral("contextReports")).toInt();
    ASSERT_TRUE(session().tellFileMaker("report windows"));
    ASSERT_TRUE(waitFor([&] { return session().fileMakerModel().value(QStringLiteral("contextReports")).toInt() > reportsBefore; },
                        10s, QStringLiteral("the program to take FileMaker's report")));
    EXPECT_EQ(session().widgetText(kSearch), QStringLiteral("inv")) << "the report took the search typed";
    EXPECT_EQ(listed(), (QStringList{"Invoices_Open", "Line_inv"}));
    EXPECT_TRUE(session().cell(kList, 1, 0).selected) << "the occurrence chosen";
    session().saveScreen(QStringLiteral("search-kept-after-a-report"));

    // FileMaker quits: the palette goes with it.
    ASSERT_TRUE(session().quitFileMaker());
    EXPECT_TRUE(waitFor([&] { return !x().isViewable(palette.window); }, 15s, QStringLiteral("the palette gone")));
    EXPECT_FALSE(session().fileMakerModel().value(QStringLiteral("current")).toBool());
    session().saveScreen(QStringLiteral("gone-with-filemaker"));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, Palette, kWindowManagers, windowManagerName);

} // namespace
