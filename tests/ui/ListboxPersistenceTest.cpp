// A list's column widths and expanded rows across closing and reopening, over the real
// preferences file: the widths go there by themselves; the expanded rows go there through an
// owner that stores the list's state when it closes, as the source browser does.
#include "ListTestSupport.h"

#include "PrefsRunsFixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString kExpandedKey = QStringLiteral("TestTree_Expanded");

// An owner's list: hands in the stored expanded rows before loading and stores them at close.
class OwnedTree : public UIListbox {
public:
    OwnedTree()
    {
        setName(QStringLiteral("Tree"));
        setIndex(2);
        setColumnCount(2);
        setColumnWidths(QStringLiteral("100,*"));
    }
    void open()
    {
        Event_Open();
        auto expanded = std::make_shared<toolkit::Dictionary>();
        for (const QString &key : Prefs::GetPref(kExpandedKey).toStringList())
            expanded->setValue(key, true);
        LoadInitialState(expanded);
        LoadSource({listtest::row(QStringLiteral("A"), {listtest::row(QStringLiteral("A1"), {listtest::row(QStringLiteral("A1x"))})}),
                    listtest::row(QStringLiteral("B"), {listtest::row(QStringLiteral("B1"))})},
                   true);
    }
    void close() { Event_Close(); }

protected:
    void customClose() override
    {
        QStringList keys;
        for (const QVariant &key : state->keys())
            keys.append(key.toString());
        Prefs::SetPref(kExpandedKey, keys);
    }
};

class ListboxPersistence : public PrefsRuns {};

} // namespace

TEST_F(ListboxPersistence, ColumnWidthsAndExpandedRowsSurviveClosingAndReopening)
{
    {
        OwnedTree list;
        list.open();
        EXPECT_EQ(Prefs::GetPref(QStringLiteral("ColumnWidths_2_Tree")).toString(), "100,*")
            << "the designed widths are stored at the first open";
        EXPECT_EQ(listtest::shown(list), (QStringList{"A", "B"}));
        list.setExpanded(0, true);
        list.setExpanded(1, true); // A1
        list.setColumnWidths(QStringLiteral("140,*"));
        list.close();
    }
    restart();
    ASSERT_TRUE(QFileInfo::exists(prefsFile()));
    OwnedTree again;
    again.open();
    EXPECT_EQ(again.ColumnWidths(), "140,*");
    EXPECT_EQ(listtest::shown(again), (QStringList{"A", ".A1", "..A1x", "B"}));
}

TEST_F(ListboxPersistence, AnOwnersKeyReplacesTheControlsOne)
{
    OwnedTree list;
    list.columnWidthPrefsName = QStringLiteral("ClipList_HistoryColumnWidths");
    list.open();
    list.setColumnWidths(QStringLiteral("60,*"));
    list.close();
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("ClipList_HistoryColumnWidths")).toString(), "60,*");
    EXPECT_FALSE(Prefs::GetPref(QStringLiteral("ColumnWidths_2_Tree")).isValid());
}
