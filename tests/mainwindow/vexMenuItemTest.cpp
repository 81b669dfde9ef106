// The menu item that hands itself to its delegate.
#include "mainwindow/vexMenuItem.h"

#include <gtest/gtest.h>
#include <stdexcept>

// menuActionSelector is left unassigned here, so raiseAction has to cope with an item that nobody
// listens to.
TEST(vexMenuItem, AChoiceWithoutDelegateDoesNothing)
{
    vexMenuItem item;
    item.CreateMenuItem(QStringLiteral("Clear"), QString());
    EXPECT_NO_THROW(item.raiseAction());
}

TEST(vexMenuItem, ItemsSharingADelegateEachPassThemselves)
{
    vexMenuItem clear;
    clear.CreateMenuItem(QStringLiteral("Clear"), QString());
    clear.setTag(1002);
    vexMenuItem other;
    other.CreateMenuItem(QStringLiteral("Other"), QString());
    other.setTag(7);
    std::vector<qint64> chosen;
    // Both items share this callable, so the item passed in is its one clue to the sender; the
    // tags come out in calling order, 7 before 1002, not in creation order.
    const auto menuItemSelected = [&](vexMenuItem &item) { chosen.push_back(item.tag()); };
    clear.menuActionSelector = menuItemSelected;
    other.menuActionSelector = menuItemSelected;
    other.raiseAction();
    clear.raiseAction();
    EXPECT_EQ(chosen, (std::vector<qint64>{7, 1002}));
}

TEST(vexMenuItem, AFailureOfTheDelegateGoesOn)
{
    vexMenuItem item;
    item.menuActionSelector = [](vexMenuItem &) { throw std::runtime_error("failed"); };
    // The exception has to reach the caller of raiseAction with its type intact.
    EXPECT_THROW(item.raiseAction(), std::runtime_error);
}
