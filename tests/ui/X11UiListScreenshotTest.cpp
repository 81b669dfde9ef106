// A sidebar-like list of the UI library as the X server (the xcb platform under Xvfb) shows it:
// section titles, rows with icons indented by level, count badges, a focused selection and,
// beside it, the same rows in the graphite tint without the focus; every row readable, the two
// selections told apart. The picture is kept in qbtest::screenshotDir() for a look. Skipped on
// other platforms.
#include "SplitterTestSupport.h"
#include "common/ScreenPixels.h"
#include "common/TestSupport.h"

#include "ui/UICustomTitleCell.h"
#include "ui/UIListBoxwithCustomCell.h"
#include "ui/UITheme.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Rows of type 1 are section titles; the others get a round icon and their counter as a badge.
class Sidebar : public UIListBoxwithCustomCell {
public:
    using UIListBoxwithCustomCell::UIListBoxwithCustomCell;

    // The cells draw the titles; the rows keep no text of their own.
    void SetRowItems(const UIListBoxSourcePtr &model) override
    {
        const int s = UITheme::WholeScalingFactor();
        if (model->type == 1) {
            customCell(LastIndex(), 0, std::make_shared<UICustomTitleCell>(model->title.toUpper(), 0, model->level - 1));
            return;
        }
        auto icon = std::make_shared<toolkit::Picture>(16 * s, 16 * s);
        icon->graphics().setAntiAlias(true);
        icon->graphics().setForeColor(QColor(0x4A, 0x78, 0xB8));
        icon->graphics().FillOval(1 * s, 1 * s, 14 * s, 14 * s);
        customCell(LastIndex(), 0, std::make_shared<UICustomCell>(model->title, model->counter, model->level - 1, icon));
    }
};

UIListBoxSourceArray rows()
{
    auto section = [](const QString &title, UIListBoxSourceArray children) {
        auto model = std::make_shared<UIListBoxSource>(title, 1);
        model->values = std::move(children);
        model->expand = true;
        return model;
    };
    auto item = [](const QString &title, int count) { return std::make_shared<UIListBoxSource>(title, count, 0); };
    auto scripts = item(QStringLiteral("Scripts"), 12);
    scripts->values = {item(QStringLiteral("Invoices"), 3), item(QStringLiteral("A very long folder name that does not fit"), 1250)};
    scripts->expand = true;
    return {section(QStringLiteral("History"), {item(QStringLiteral("Today"), 7), item(QStringLiteral("Yesterday"), 42),
                                                item(QStringLiteral("Earlier"), 0)}),
            section(QStringLiteral("Snippets"), {scripts, item(QStringLiteral("Fields"), 99999)})};
}

} // namespace

TEST(X11UiList, SectionsRowsBadgesAndBothSelectionLooks)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    auto window = splittertest::makeWindow(500, 300);
    window->setTitle(QStringLiteral("UI library list"));
    auto *focused = new Sidebar(window.get());
    focused->setBounds(0, 0, 250, 300);
    focused->setDefaultRowHeight(20);
    focused->setBorder(false);
    const std::optional<int> previous = UITheme::setAppearanceOverride(6);
    auto *graphite = new Sidebar(window.get());
    graphite->setBounds(250, 0, 250, 300);
    graphite->setDefaultRowHeight(20);
    graphite->setBorder(false);
    window->ensureOpen();
    graphite->LoadSource(rows()); // the cells take their colours when they are made
    UITheme::setAppearanceOverride(previous);
    focused->LoadSource(rows());
    focused->setSelected(2, true);
    graphite->setSelected(2, true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.get());
    focused->setFocus();
    ASSERT_TRUE(qbtest::spinUntil([&] { return focused->focused(); }, 2000));
    EXPECT_FALSE(graphite->focused());

    const QImage shot = qbtest::screenImage(*window);
    ASSERT_FALSE(shot.isNull());
    // Every row of both lists is readable: the sections, folders, long names and badges.
    for (Sidebar *list : {focused, graphite}) {
        SCOPED_TRACE(list == focused ? "focused" : "graphite");
        EXPECT_EQ(qbtest::readableRows(*list, list->ListCount()), list->ListCount());
    }
    // The focused selection and the graphite one are not of one colour.
    const auto selection = [](Sidebar *list) {
        const QRect band = list->visualRect(list->listModel().index(2, 0));
        return qbtest::onScreen(*list->viewport(), band).pixel(band.width() - 4, band.height() / 2);
    };
    EXPECT_NE(selection(focused), selection(graphite));
    // The list that took the focus shows its selection in the focused blue at once.
    const QRect band = focused->visualRect(focused->listModel().index(2, 0));
    const QImage selected = qbtest::onScreen(*focused->viewport(), band);
    EXPECT_GT(qbtest::pixelsLike(selected, QColor(0x3A, 0x75, 0xC1), 40), band.width() * band.height() / 3);
    const QString path = QDir(qbtest::screenshotDir()).filePath(QStringLiteral("ui-list.png"));
    ASSERT_TRUE(shot.save(path));
    window->close();
}
