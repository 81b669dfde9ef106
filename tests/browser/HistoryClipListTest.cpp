// The history clip list over a real history file: its rows and their order, opening, marking and
// deleting (with the unread badges following), the paged load of a long history and its kept
// place, the context menus, the File menu's Delete, the drags out and the export into clip files
// that xmllint accepts.
#include "ClipListsFixture.h"

#include "app/MainMenuBar.h"
#include "browser/ClipListRows.h"
#include "stores/QBDataSource.h"
#include "browser/QBHistoryMenu.h"
#include "mainwindow/QBDragItem.h"
#include "toolkit/DatabaseSyncs.h"
#include "toolkit/DragItem.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/MenuItem.h"
#include "ui/QBClipListCell.h"
#include "ui/QBTheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace cltest;

namespace {


QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class HistoryClipList : public ClipListsFixture {
protected:
    // A history of total field clips "F1".."F<total>" (with long plain texts), written at once.
    static void storeFieldClips(int total)
    {
        toolkit::Database db;
        recordCopy(mwtest::fieldXml(QStringLiteral("Seed")), true); // creates the file
        db.open(QDir::homePath() + QStringLiteral("/.local/share/Orvenna/Quillbox 6/QuillboxClipDB"));
        toolkit::Transaction transaction(db);
        toolkit::Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO cliphistory (flag, unread, preview, window, timestamp, class, data, comment, version, "
            "clipboardAsText, author, name) VALUES (0, 0, '', 'W', datetime('now', 'localtime'), 'XMFD', ?, '', '1', "
            "?, 'test', ?)"));
        for (int i = 2; i <= total; ++i) {
            insert.bindAll({mwtest::fieldXml(QStringLiteral("F%1").arg(i)).toUtf8(), QString(5000, u'x'),
                            QStringLiteral("F%1").arg(i)});
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }

    // The window shown with a history of total field clips in HISTORY, every page in, at its end
    // (the End key).
    QBHistoryClipListBox &historyAtItsEnd(int total)
    {
        storeFieldClips(total);
        QBHistoryClipListBox &list = showHistory();
        list.setFocus();
        QTest::keyClick(list.viewport(), Qt::Key_End);
        QTest::keyClick(&list, Qt::Key_End);
        return list;
    }

    // Appends the unread count to badges each time the window refreshes its badges.
    static bool recordBadgeRefreshes(QList<qint64> &badges)
    {
        QBClipListController &controller = *window().theQBClipListController();
        const auto refresh = controller.updateHistoryBadgesHandler;
        if (!refresh)
            return false;
        controller.updateHistoryBadgesHandler = [&badges, refresh](bool reload) {
            badges << QBHistory::countUnread(nullptr);
            refresh(reload);
        };
        return true;
    }
};

TEST_F(HistoryClipList, ListsTheNewestFirstWithTheirMarksAndKeysRowsByRecordId)
{
    recordCopy(mwtest::fieldXml(QStringLiteral("First")), true, false, QStringLiteral("Invoices"));
    recordCopy(mwtest::fieldXml(QStringLiteral("Second")), false, true);
    recordCopy(scriptXml(QStringLiteral("third")), true);
    QBHistoryClipListBox &list = showHistory();
    ASSERT_EQ(rowIds(list), (QList<qint64>{3, 2, 1}));

    const struct {
        int row;
        bool unread, favourite;
    } marks[] = {{0, true, false}, {1, false, true}, {2, true, false}};
    for (const auto &m : marks) {
        SCOPED_TRACE(m.row);
        const auto cell = std::dynamic_pointer_cast<QBClipListCell>(list.cellAt(m.row, 0));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->showUnread, m.unread);
        EXPECT_EQ(cell->showFavorite, m.favourite);
        EXPECT_EQ(list.getStateKey(list.getListBoxSource(m.row)), QString::number(3 - m.row));
    }
    const auto first = std::dynamic_pointer_cast<QBClipListCell>(list.cellAt(2, 0));
    first->ensureTexts();
    EXPECT_TRUE(first->subtitle.endsWith(QStringLiteral(" Invoices"))) << first->subtitle.toStdString();
    EXPECT_TRUE(first->subtitle.contains(QStringLiteral(", ")));

    // Rows drawn from their fields give the texts, icon and marks their details give.
    for (int row = 0; row < list.ListCount(); ++row) {
        SCOPED_TRACE(row);
        const UIListBoxSourcePtr source = list.getListBoxSource(row);
        const auto cell = std::dynamic_pointer_cast<QBClipListCell>(list.cellAt(row, 0));
        const bool unread = ClipListRows::isTrue(source, "unread");
        cell->ensureTexts();
        EXPECT_EQ(cell->subtitle, ClipListRows::subtitle(*source->extendedInfo));
        ASSERT_EQ(QBDataSource::pendingClipRow(source->extendedInfo), nullptr);
        EXPECT_EQ(cell->info, ClipListRows::infoText(*source->extendedInfo));
        EXPECT_EQ(cell->icon, ClipListRows::icon(source, true));
        EXPECT_EQ(unread, ClipListRows::isTrue(source, "unread"));
        EXPECT_EQ(ClipListRows::recordId(source), std::optional<qint64>(3 - row));
    }

    // A folder without clips lists nothing; no folder leaves the rows as they are.
    window().theQBClipListController()->setSource(historyFolder({{"class", "XMTB"}}));
    EXPECT_EQ(list.ListCount(), 0);
    window().theQBClipListController()->source = nullptr;
    list.loadList();
    EXPECT_EQ(list.ListCount(), 0);
}

TEST_F(HistoryClipList, IconsFollowTheClassCodeInAnyCase)
{
    const auto row = [](const char *code) {
        auto model = std::make_shared<UIListBoxSource>(QStringLiteral("x"), 2);
        model->extendedInfo = std::make_shared<toolkit::Dictionary>(toolkit::Dictionary{{"class", code}});
        return model;
    };
    EXPECT_EQ(QBHistoryClipListBox::getIcon(row("XMLO")), QBHistoryClipListBox::getIcon(row("XML2")));
    EXPECT_EQ(QBHistoryClipListBox::getIcon(row("xmfd")), QBTheme::ClipListXMFD());
    EXPECT_EQ(QBHistoryClipListBox::getIcon(row("XMME")), QBTheme::ClipListXMME());
    for (const auto &blank : {QBHistoryClipListBox::getIcon(row("XMDF")), QBHistoryClipListBox::getIcon(nullptr)}) {
        EXPECT_EQ(blank->Width(), 1);
        EXPECT_EQ(blank->Height(), 1);
    }
}

TEST_F(HistoryClipList, OpeningMarkingAndDeletingChangeExactlyTheMarksAndTheBadgesFollow)
{
    for (int i = 1; i <= 3; ++i)
        recordCopy(mwtest::fieldXml(QStringLiteral("Field %1").arg(i)), true);
    QBHistoryClipListBox &list = showHistory();
    QList<qint64> badges; // the unread count each time the window refreshes its badges
    ASSERT_TRUE(recordBadgeRefreshes(badges));

    // A double click opens the clip, marks it read, takes its dot away at once.
    list.setListIndex(1);
    list.openClip(list.getListBoxSource(1), 1);
    const auto opened = std::dynamic_pointer_cast<QBHistoryClip>(window().clipViewer()->currentClip());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->id, 2);
    EXPECT_EQ(storedMarks(), (QList<StoredMarks>{{1, true, false}, {2, false, false}, {3, true, false}}));
    EXPECT_EQ(badges, QList<qint64>{2});
    ASSERT_EQ(rowIds(list), (QList<qint64>{3, 2, 1})) << "the badge refresh reloads, keeping the rows";
    EXPECT_FALSE(std::dynamic_pointer_cast<QBClipListCell>(list.cellAt(1, 0))->showUnread);

    // One unread row among the selection: "As Read" marks all three read.
    selectRows(list, {0, 1, 2});
    list.markAsUnread(list.GetSelectedSource(), {});
    EXPECT_EQ(storedMarks(), (QList<StoredMarks>{{1, false, false}, {2, false, false}, {3, false, false}}));
    // None unread: "As Unread" marks them all unread again.
    selectRows(list, {0, 2});
    list.markAsUnread(list.GetSelectedSource(), {});
    EXPECT_EQ(storedMarks(), (QList<StoredMarks>{{1, true, false}, {2, false, false}, {3, true, false}}));
    EXPECT_EQ(badges, (QList<qint64>{2, 0, 2}));

    // Favourites: one not flagged flags both; all flagged clears all; badges are not refreshed.
    selectRows(list, {0, 1});
    list.markAsFavorites(list.GetSelectedSource(), {});
    EXPECT_EQ(storedMarks(), (QList<StoredMarks>{{1, true, false}, {2, false, true}, {3, true, true}}));
    selectRows(list, {0, 1});
    list.markAsFavorites(list.GetSelectedSource(), {});
    EXPECT_EQ(storedMarks(), (QList<StoredMarks>{{1, true, false}, {2, false, false}, {3, true, false}}));
    EXPECT_EQ(badges.size(), 3);

    // Delete: every selected record at once, no question; list and badges follow.
    selectRows(list, {0, 2});
    list.deleteClip(list.GetSelectedSource(), {});
    EXPECT_EQ(storedMarks(), (QList<StoredMarks>{{2, false, false}}));
    EXPECT_EQ(rowIds(list), QList<qint64>{2});
    EXPECT_EQ(badges.last(), 0);
    EXPECT_TRUE(boxes->box->shown.isEmpty());
}

TEST_F(HistoryClipList, TheFileMenusDeleteIsForExactlyOneRowAndDuplicateKeepsNameAndTime)
{
    recordCopy(mwtest::fieldXml(QStringLiteral("Amount")), true);
    recordCopy(mwtest::fieldXml(QStringLiteral("Total")), false);
    QBHistoryClipListBox &list = showHistory();
    const QBHistoryClipPtr original = QBHistory::getClipAsHistoryClip(2);

    selectRows(list, {0});
    list.duplicateClip(list.GetSelectedSource(), {});
    ASSERT_EQ(rowIds(list), (QList<qint64>{3, 2, 1}));
    const QBHistoryClipPtr copy = QBHistory::getClipAsHistoryClip(3);
    EXPECT_EQ(copy->name(), original->name());
    EXPECT_EQ(copy->clipTimeStamp, original->clipTimeStamp);
    EXPECT_EQ(copy->clipBoardAsClipBoardString(), original->clipBoardAsClipBoardString());

    const struct {
        std::initializer_list<int> rows;
        bool enabled;
    } cases[] = {{{}, false}, {{1}, true}, {{0, 1}, false}};
    for (const auto &c : cases) {
        selectRows(list, c.rows);
        FileDelete()->setEnabled(!c.enabled);
        toolkit::MenuHandlers::enableMenuItems(&list)();
        EXPECT_EQ(FileDelete()->enabled(), c.enabled) << c.rows.size();
    }
    selectRows(list, {1});
    EXPECT_TRUE(list._FileDelete_Action());
    EXPECT_EQ(rowIds(list), (QList<qint64>{3, 1}));
}

TEST_F(HistoryClipList, DuplicatingAnUnreadClipRaisesTheUnreadBadges)
{
    recordCopy(mwtest::fieldXml(QStringLiteral("Read")), false);
    recordCopy(mwtest::fieldXml(QStringLiteral("Unread")), true);
    QBHistoryClipListBox &list = showHistory();
    QList<qint64> badges; // the unread count each time the window refreshes its badges
    ASSERT_TRUE(recordBadgeRefreshes(badges));

    selectRows(list, {0}); // the unread clip
    list.duplicateClip(list.GetSelectedSource(), {});
    ASSERT_EQ(rowIds(list), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(storedMarks().last(), (StoredMarks{3, true, false}));
    EXPECT_EQ(badges, QList<qint64>{2});

    selectRows(list, {2}); // the read clip: nothing for the badges
    list.duplicateClip(list.GetSelectedSource(), {});
    EXPECT_EQ(rowIds(list), (QList<qint64>{4, 3, 2, 1}));
    EXPECT_EQ(badges, QList<qint64>{2});
}

TEST_F(HistoryClipList, TheContextMenuOfThreeRowsOneUnreadHasTheItemsTextsAndStatesOfItsKind)
{
    recordCopy(mwtest::fieldXml(QStringLiteral("A")), false, true);
    recordCopy(mwtest::fieldXml(QStringLiteral("B")), true, true);
    recordCopy(mwtest::fieldXml(QStringLiteral("C")), false, true);
    QBHistoryClipListBox &list = showHistory();
    selectRows(list, {0, 1, 2});
    toolkit::MenuItem three;
    ASSERT_TRUE(list.createContextualMenu(1, three));
    EXPECT_EQ(menuLines(three), (QStringList{"Open:disabled", "-", "&Set FileMaker Clipboard:disabled", "-", "Mark",
                                            "  As Read", "  As Unfavorite", "-", "Duplicate:disabled", "&Delete",
                                            "Export", "-", "Refresh"}));

    // All read, one not a favourite: the other two texts.
    QBHistory::markAsUnread(QBHistory::getClipAsHistoryClip(2), false);
    QBHistory::markAsFavorite(QBHistory::getClipAsHistoryClip(3), false);
    list.loadList();
    selectRows(list, {0, 1, 2});
    toolkit::MenuItem read;
    list.createContextualMenu(0, read);
    EXPECT_EQ(read.item(4)->item(0)->text(), QStringLiteral("As Unread"));
    EXPECT_EQ(read.item(4)->item(1)->text(), QStringLiteral("As Favorite"));

    // One row: everything enabled. Below the last row: Refresh alone, no Mark submenu.
    selectRows(list, {0});
    toolkit::MenuItem one;
    list.createContextualMenu(0, one);
    EXPECT_EQ(menuLines(one).filter(QStringLiteral(":disabled")), QStringList());
    toolkit::MenuItem below;
    list.createContextualMenu(-1, below);
    EXPECT_EQ(menuLines(below), (QStringList{"Open:disabled", "-", "&Set FileMaker Clipboard:disabled", "-",
                                            "Duplicate:disabled", "&Delete:disabled", "Export:disabled", "-", "Refresh"}));

    // The items call the list: Mark's first entry marks the three rows it was built over.
    selectRows(list, {0, 1, 2});
    toolkit::MenuItem again;
    list.createContextualMenu(2, again);
    again.item(4)->item(0)->raiseAction();
    EXPECT_EQ(QBHistory::countUnread(nullptr), 3);
}

TEST_F(HistoryClipList, ExportWritesFreeNamesThatXmllintAcceptsAndReportsWhatItCouldNotWrite)
{
    recordCopy(mwtest::fieldXml(QStringLiteral("One")), false);
    recordCopy(scriptXml(QStringLiteral("two")), false);
    recordCopy(mwtest::fieldXml(QStringLiteral("Three")), false);
    recordCopy(mwtest::fieldXml(QStringLiteral("Gone")), false);
    QBHistoryClipListBox &list = showHistory();
    const QString folder = home->file(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile existing(folder + QStringLiteral("/New Clip.xmfd"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();

    // The newest row's record goes before the export: it is passed over, not written empty.
    QBHistory::Delete(QBHistory::getClipAsHistoryClip(4));
    dialogs->dialogs->scriptedFolders << toolkit::FolderItem(folder);
    list.exportClip(list.sourceArray, {});
    EXPECT_EQ(filesIn(folder), (QStringList{"New Clip 2.xmfd", "New Clip 3.xmfd", "New Clip.xmfd", "New Clip.xmss"}));
    for (const char *name : {"New Clip 2.xmfd", "New Clip 3.xmfd", "New Clip.xmss"})
        EXPECT_TRUE(xmllintAccepts(folder + u'/' + QLatin1String(name))) << name;
    EXPECT_EQ(qbtest::readFile(folder + QStringLiteral("/New Clip.xmfd")), QByteArray("keep"));
    EXPECT_TRUE(boxes->box->shown.isEmpty());

    // A folder that cannot be written: nothing is written and the user is told once.
    const QString locked = home->file(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    dialogs->dialogs->scriptedFolders << toolkit::FolderItem(locked);
    list.exportClip(list.sourceArray.mid(1, 2), {});
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(filesIn(locked).isEmpty());
    ASSERT_EQ(boxes->box->shown.size(), 1);
    EXPECT_TRUE(boxes->box->shown.first().message.startsWith(QStringLiteral("The file could not be saved.")));

    // One row goes through the save dialog; cancelling it writes nothing and says nothing.
    list.exportClip({list.sourceArray.at(1)}, {});
    EXPECT_EQ(boxes->box->shown.size(), 1);
    ASSERT_EQ(dialogs->dialogs->saveRequests.size(), 1);
    EXPECT_EQ(dialogs->dialogs->saveRequests.first().suggestedName, QStringLiteral("New Clip.xmfd"));
}

TEST_F(HistoryClipList, DragsCarryTheRowsAndForOneRowAPrivateUniqueClipFile)
{
    recordCopy(mwtest::fieldXml(QStringLiteral("Amount")), false);
    recordCopy(mwtest::fieldXml(QStringLiteral("Total")), false);
    QBHistoryClipListBox &list = showHistory();

    selectRows(list, {0});
    toolkit::DragItem first, second;
    ASSERT_TRUE(list.createDrag(0, first));
    ASSERT_TRUE(list.createDrag(0, second));
    const QString path = QUrl(QString::fromUtf8(first.RawData(QStringLiteral("furl")))).toLocalFile();
    const QString path2 = QUrl(QString::fromUtf8(second.RawData(QStringLiteral("furl")))).toLocalFile();
    // The drag folder lives as long as the process, so earlier drags may have taken the plain name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^New Clip( [0-9]+)?\\.XMFD$")).match(QFileInfo(path).fileName()).hasMatch())
        << QFileInfo(path).fileName().toStdString();
    EXPECT_NE(path, path2) << "every drag has a file of its own";
    EXPECT_TRUE(QFileInfo::exists(path));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(QFileInfo(path).path()) & others, QFileDevice::Permissions()) << "a folder of our own";
    EXPECT_TRUE(xmllintAccepts(path));
    EXPECT_EQ(first.Text(), QBHistory::getClipAsHistoryClip(2)->clipBoardAsClipBoardString());
    EXPECT_TRUE(first.RawDataAvailable(QStringLiteral("XMFD")));
    EXPECT_EQ(first.PrivateRawData(QStringLiteral("qbhi")), QByteArray("True"));
    EXPECT_EQ(QBDragItem::dragitems.size(), 1);

    // Several rows: the private type only.
    selectRows(list, {0, 1});
    toolkit::DragItem both;
    ASSERT_TRUE(list.createDrag(1, both));
    EXPECT_FALSE(both.RawDataAvailable(QStringLiteral("furl")));
    EXPECT_FALSE(both.TextAvailable());
    EXPECT_TRUE(both.PrivateRawDataAvailable(QStringLiteral("qbhi")));
    EXPECT_EQ(QBDragItem::dragitems.size(), 2);

    // A record deleted meanwhile, or nothing selected: no drag.
    selectRows(list, {0});
    QBHistory::Delete(QBHistory::getClipAsHistoryClip(2));
    toolkit::DragItem gone;
    EXPECT_FALSE(list.createDrag(0, gone));
    selectRows(list, {});
    EXPECT_FALSE(list.createDrag(0, gone));
}

TEST_F(HistoryClipList, ALongHistoryShowsItsFirstPageAtOnceAndKeepsThePlaceOnReload)
{
    const int total = QBHistoryClipListBox::kFirstPage + 8 * QBHistoryClipListBox::kPageSize + 7;
    storeFieldClips(total);
    MainWindow &w = window();
    w.Show();
    w.theQBClipListController()->setSource(historyFolder());
    auto &list = dynamic_cast<QBHistoryClipListBox &>(*w.theQBClipListController()->listOf(2));
    const qint64 loadsBefore = QBHistory::wholeClipLoads();
    EXPECT_EQ(list.ListCount(), QBHistoryClipListBox::kFirstPage);
    EXPECT_TRUE(list.isLoading());
    int insertions = 0;
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, &list, [&insertions] { ++insertions; });
    ASSERT_TRUE(qbtest::spinUntil([&] { return !list.isLoading(); }));
    ASSERT_TRUE(qbtest::spinUntil([&] { return list.model()->rowCount() == total; }));
    ASSERT_EQ(list.ListCount(), total);
    // The view is told of the pages in growing steps, not once a page (a paint may tell it of
    // the rows waiting in between).
    EXPECT_LE(insertions, 2 * 3) << "of " << total / QBHistoryClipListBox::kPageSize << " pages";
    EXPECT_EQ(list.sourceArray.size(), total);
    // Adding the rows made none of the details of the rows below the screen, nor their cells' texts.
    EXPECT_NE(QBDataSource::pendingClipRow(list.getListBoxSource(total - 1)->extendedInfo), nullptr);
    const auto low = std::dynamic_pointer_cast<QBClipListCell>(list.cellAt(total - 2, 0));
    ASSERT_NE(low, nullptr);
    EXPECT_TRUE(low->subtitle.isEmpty() && low->info.isEmpty());
    low->ensureTexts();
    EXPECT_TRUE(low->subtitle.endsWith(QStringLiteral(" W"))) << low->subtitle.toStdString();
    EXPECT_EQ(low->info, ClipListRows::infoText(list.getListBoxSource(total - 2)));
    EXPECT_EQ(rowIds(list).first(), total);
    EXPECT_EQ(rowIds(list).last(), 1);
    EXPECT_LE(list.getListBoxSource(5)->extendedInfo->value(QStringLiteral("info")).toString().size(),
              QBHistory::kListTextLength);

    // Far down, a row selected: a badge refresh reloads and the place and selection come back.
    list.setListIndex(total - 3);
    list.setScrollPosition(total - 20);
    const int scrolled = list.ScrollPosition();
    const qint64 selectedId = rowIds(list).at(total - 3);
    w.updateHistoryBadges(false);
    EXPECT_GE(list.ListCount(), total - 2);
    EXPECT_EQ(list.ListIndex(), total - 3);
    EXPECT_EQ(rowIds(list).at(list.ListIndex()), selectedId);
    EXPECT_EQ(list.ScrollPosition(), scrolled);
    EXPECT_EQ(QBHistory::wholeClipLoads(), loadsBefore) << "no row loads its whole clip";

    // Another folder starts at its newest clips, wherever the user was.
    w.theQBClipListController()->setSource(historyFolder({{"class", "XMFD"}}));
    EXPECT_EQ(list.ListCount(), QBHistoryClipListBox::kFirstPage);
}

TEST_F(HistoryClipList, AClickWhilePagesAreStillComingIsHandledBeforeTheLastPageAndAHiddenListWaits)
{
    const int total = QBHistoryClipListBox::kFirstPage + 4 * QBHistoryClipListBox::kPageSize + 7;
    storeFieldClips(total);
    MainWindow &w = window();
    w.Show();
    w.theQBClipListController()->setSource(historyFolder());
    auto &list = dynamic_cast<QBHistoryClipListBox &>(*w.theQBClipListController()->listOf(2));
    ASSERT_TRUE(qbtest::spinUntil([&] { return list.ListCount() > QBHistoryClipListBox::kFirstPage; }));
    ASSERT_TRUE(list.isLoading());

    // A click on the third row, as the window system hands it over between two pages.
    int rowsWhenSelected = -1;
    QObject::connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, &list,
                     [&] { rowsWhenSelected = list.ListCount(); });
    const QPoint at = list.visualRect(list.listModel().index(2, 0)).center();
    QCoreApplication::postEvent(list.viewport(), new QMouseEvent(QEvent::MouseButtonPress, QPointF(at),
                                                                 QPointF(list.viewport()->mapToGlobal(at)),
                                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(list.viewport(), new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at),
                                                                 QPointF(list.viewport()->mapToGlobal(at)),
                                                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    ASSERT_TRUE(qbtest::spinUntil([&] { return rowsWhenSelected > 0; }));
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_LT(rowsWhenSelected, total) << "handled before the last page";

    // Hidden, the list waits with its pages; shown again, it goes on.
    list.hide();
    const int shownRows = list.ListCount();
    for (int pass = 0; pass < 20; ++pass) // the passes in which pages would come
        QCoreApplication::processEvents();
    EXPECT_EQ(list.ListCount(), shownRows);
    EXPECT_TRUE(list.isLoading());
    list.show();
    ASSERT_TRUE(qbtest::spinUntil([&] { return !list.isLoading(); }));
    EXPECT_EQ(list.ListCount(), total);
    EXPECT_EQ(list.ListIndex(), 2);
}

TEST_F(HistoryClipList, AFolderOpensAtItsTopAfterTheEndOfAnotherWasShown)
{
    const int total = QBHistoryClipListBox::kFirstPage + QBHistoryClipListBox::kPageSize + 7;
    MainWindow &w = window();
    QBHistoryClipListBox &list = historyAtItsEnd(total);
    ASSERT_EQ(list.ListCount(), total);
    ASSERT_GT(list.ScrollPosition(), total / 2) << "at the end of the list";

    // Another folder with as many clips opens at its newest clips, not scrolled down.
    w.theQBClipListController()->setSource(historyFolder({{"class", "XMFD"}}));
    list.finishLoading();
    ASSERT_EQ(list.ListCount(), total);
    EXPECT_EQ(list.ScrollPosition(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.ScrollPosition(), 0) << "also once the list has been laid out";
}

// After the end of a long folder, another folder's first screen is what the click waits for:
// the list paints the first page before it reads the next, and frees the old rows only after
// that paint, a slice at a turn.
TEST_F(HistoryClipList, AFolderAfterTheEndOfALongOneIsPaintedBeforeItsNextPageAndTheOldRowsGoAfter)
{
    const int total = QBHistoryClipListBox::kFirstPage + 4 * QBHistoryClipListBox::kPageSize + 7;
    ASSERT_GT(total, QBHistoryClipListBox::kReleaseSlice) << "long enough for its rows to go later";
    MainWindow &w = window();
    QBHistoryClipListBox &list = historyAtItsEnd(total);
    ASSERT_EQ(list.ListCount(), total);
    ASSERT_GT(list.ScrollPosition(), total / 2) << "at the end of the list";
    const std::weak_ptr<UIListBoxSource> oldLast = list.getListBoxSource(total - 1);
    const std::weak_ptr<UICustomCellInterface> oldCell = list.cellAt(total - 1, 0);
    ASSERT_FALSE(oldLast.expired());

    struct Paint {
        int rows;
        int scroll;
        bool oldRowsThere;
    };
    QList<Paint> paints;
    auto watch = std::make_unique<qbtest::PaintWatch>(
        list.viewport(), [&] { paints.append({list.ListCount(), list.ScrollPosition(), !oldCell.expired()}); });

    w.theQBClipListController()->setSource(historyFolder({{"class", "XMFD"}}));
    EXPECT_EQ(list.ListCount(), QBHistoryClipListBox::kFirstPage);
    ASSERT_TRUE(qbtest::spinUntil([&] { return !paints.isEmpty(); }));
    EXPECT_EQ(paints.first().rows, QBHistoryClipListBox::kFirstPage) << "no page read before the first screen";
    EXPECT_EQ(paints.first().scroll, 0);
    EXPECT_TRUE(paints.first().oldRowsThere) << "the old rows are freed after the paint";
    ASSERT_TRUE(qbtest::spinUntil([&] { return !list.isLoading() && oldLast.expired() && oldCell.expired(); }));
    watch.reset();
    EXPECT_EQ(list.ListCount(), total);
    EXPECT_EQ(list.ScrollPosition(), 0);
    EXPECT_EQ(rowIds(list).first(), total);
    EXPECT_EQ(rowIds(list).last(), 1);
}

// A copy recorded while a long history is shown goes into the list as one row at its top: the
// view is told of one row, nothing is removed or reset, the selection stays on its clips and the
// scroll position stays. The rows are then those, in the order, with the cells, that a reload
// gives. Where the rows shown no longer are the folder's clips, or a search is shown, the badge
// refresh loads the list again, as before.
TEST_F(HistoryClipList, ACopyRecordedBesideALongListGoesInAsOneRowWhereTheListIsStillTheFolders)
{
    const int total = QBHistoryClipListBox::kFirstPage + 2 * QBHistoryClipListBox::kPageSize + 7;
    storeFieldClips(total);
    MainWindow &w = window();
    QBHistoryClipListBox &list = showHistory();
    ASSERT_EQ(list.ListCount(), total);
    ASSERT_TRUE(qbtest::spinUntil([&] { return list.committedRowCount() == total; })) << "the view knows every row";

    struct Heard {
        int inserted = 0, insertedRows = 0, firstInserted = -1, removed = 0, reset = 0;
    } heard;
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, &list, [&heard](const QModelIndex &, int first, int last) {
        ++heard.inserted;
        heard.insertedRows += last - first + 1;
        heard.firstInserted = first;
    });
    QObject::connect(list.model(), &QAbstractItemModel::rowsRemoved, &list, [&heard] { ++heard.removed; });
    QObject::connect(list.model(), &QAbstractItemModel::modelReset, &list, [&heard] { ++heard.reset; });
    const auto selectedIds = [&list] {
        QList<qint64> ids;
        for (const int row : list.GetSelectedRows())
            ids << ClipListRows::recordId(list.getListBoxSource(row)).value_or(0);
        return ids;
    };
    // The rows as a fresh load of the folder gives them: ids, titles, marks.
    const auto storedRows = [] {
        QStringList rows;
        for (const UIListBoxSourcePtr &row : QBHistory::getClips(historyFolder()))
            rows << QStringLiteral("%1 %2 %3%4").arg(ClipListRows::recordId(row).value_or(0)).arg(row->title)
                        .arg(ClipListRows::isTrue(row, "unread") ? "u" : "").arg(ClipListRows::isTrue(row, "flag") ? "f" : "");
        return rows;
    };
    const auto shownRows = [&list] {
        QStringList rows;
        for (int r = 0; r < list.ListCount(); ++r) {
            const UIListBoxSourcePtr row = list.getListBoxSource(r);
            const auto cell = std::dynamic_pointer_cast<QBClipListCell>(list.cellAt(r, 0));
            rows << QStringLiteral("%1 %2 %3%4").arg(ClipListRows::recordId(row).value_or(0)).arg(row->title)
                        .arg(cell && cell->showUnread ? "u" : "").arg(cell && cell->showFavorite ? "f" : "");
        }
        return rows;
    };

    // Two rows selected, one far down; the list scrolled into its middle.
    selectRows(list, {3, total - 3});
    list.setScrollPosition(total / 2);
    QCoreApplication::processEvents();
    const int scrolled = list.ScrollPosition();
    const QList<qint64> selected = selectedIds();
    ASSERT_EQ(selected.size(), 2);

    // The recorder stores the copy and the window refreshes its badges.
    const QBHistoryClipPtr copy = recordCopy(scriptXml(QStringLiteral("recorded")), true);
    w.updateHistoryBadges(false);
    EXPECT_EQ(heard.inserted, 1);
    EXPECT_EQ(heard.insertedRows, 1);
    EXPECT_EQ(heard.firstInserted, 0);
    EXPECT_EQ(heard.removed + heard.reset, 0) << "the list was not loaded again";
    ASSERT_EQ(list.ListCount(), total + 1);
    EXPECT_EQ(list.sourceArray.size(), total + 1);
    EXPECT_EQ(shownRows(), storedRows());
    EXPECT_EQ(selectedIds(), selected);
    EXPECT_EQ(list.GetSelectedRows(), (QList<int>{4, total - 2}));
    EXPECT_EQ(list.ScrollPosition(), scrolled);

    // The new row's cell shows what a loaded row's cell shows.
    const UIListBoxSourcePtr top = list.getListBoxSource(0);
    EXPECT_EQ(ClipListRows::recordId(top), std::optional<qint64>(copy->id));
    const auto cell = std::dynamic_pointer_cast<QBClipListCell>(list.cellAt(0, 0));
    ASSERT_NE(cell, nullptr);
    cell->ensureTexts();
    EXPECT_TRUE(cell->showUnread);
    EXPECT_EQ(cell->subtitle, ClipListRows::subtitle(top));
    EXPECT_EQ(cell->info, ClipListRows::infoText(top));
    EXPECT_EQ(top->title, QStringLiteral("Script steps"));
    EXPECT_EQ(cell->icon, ClipListRows::icon(top, true));

    // Marks changed elsewhere (a Get marks its clip read) follow without a reload.
    ASSERT_TRUE(QBHistory::markAsUnread(copy, false));
    ASSERT_TRUE(QBHistory::markAsFavorite(QBHistory::getClipAsHistoryClip(total - 5), true));
    w.updateHistoryBadges(false);
    EXPECT_EQ(heard.removed + heard.reset, 0);
    EXPECT_EQ(shownRows(), storedRows());

    // The recorder stores a copy's plain text once its analysis is done: its row shows it.
    ASSERT_TRUE(QBHistory::saveClipText(copy->id, QStringLiteral("analysed afterwards")));
    w.updateHistoryBadges(false);
    EXPECT_EQ(heard.removed + heard.reset, 0);
    const auto analysed = std::dynamic_pointer_cast<QBClipListCell>(list.cellAt(0, 0));
    ASSERT_NE(analysed, nullptr);
    analysed->ensureTexts();
    EXPECT_EQ(analysed->info, QStringLiteral("analysed afterwards"));
    EXPECT_EQ(list.sourceArray.first(), list.getListBoxSource(0));
    EXPECT_EQ(shownRows(), storedRows());

    // Changes the rows shown cannot follow by adding rows: the list loads again and shows the
    // folder as it stands, its place and selection kept.
    const struct {
        const char *name;
        std::function<void()> change;
    } reloads[] = {
        {"a row deleted", [&] { ASSERT_TRUE(QBHistory::Delete(QBHistory::getClipAsHistoryClip(total - 10))); }},
        {"the history reset", [&] { ASSERT_TRUE(QBHistory::ResetCaptureHistory()); }},
    };
    for (const auto &c : reloads) {
        SCOPED_TRACE(c.name);
        heard = {};
        c.change();
        recordCopy(scriptXml(QStringLiteral("after")), true);
        w.updateHistoryBadges(false);
        EXPECT_GT(heard.removed + heard.reset, 0) << "loaded again";
        EXPECT_EQ(shownRows(), storedRows());
    }
}

// The recorder shows a copy's row before its commit; the disk is full at the commit and the row
// is undone, and the next row takes its id again. The list drops the row it showed, whether its
// badges are refreshed at once (as the recorder's failure report does) or only with the next copy.
TEST_F(HistoryClipList, ARowShownBeforeItsCommitLeavesTheListWhenTheCommitFails)
{
    const struct {
        const char *name;
        bool refreshAtOnce;
    } cases[] = {{"refreshed at the failure", true}, {"refreshed with the next copy", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QBHistory::ResetCaptureHistory());
        for (int i = 1; i <= 3; ++i)
            recordCopy(qbtest::largeFieldXml(i), true);
        MainWindow &w = window();
        QBHistoryClipListBox &list = showHistory();
        const QList<qint64> before = rowIds(list);
        ASSERT_EQ(before.size(), 3);
        ASSERT_TRUE(toolkit::DatabaseSyncs::waitUntilSynced(30000)); // the rows copied into the file first
        {
            qbtest::FileSizeLimit full(QFileInfo(QDir::homePath() + QStringLiteral("/.local/share/Orvenna/Quillbox 6/"
                                                                                   "QuillboxClipDB"))
                                           .size());
            ASSERT_TRUE(full.active());
            QBHistory::HeldCommit held;
            const QBHistoryClipPtr shown = recordCopy(qbtest::largeFieldXml(4), true);
            w.updateHistoryBadges(false);
            ASSERT_EQ(list.ListCount(), 4);
            ASSERT_EQ(ClipListRows::recordId(list.getListBoxSource(0)), std::optional<qint64>(shown->id));
            ASSERT_FALSE(held.commit());
        }
        if (c.refreshAtOnce) {
            w.updateHistoryBadges(false);
            EXPECT_EQ(rowIds(list), before);
        }
        const QBHistoryClipPtr next = recordCopy(scriptXml(QStringLiteral("next")), true);
        w.updateHistoryBadges(false);
        list.finishLoading();
        EXPECT_EQ(rowIds(list), QList<qint64>{next->id} + before);
        EXPECT_EQ(list.getListBoxSource(0)->title, QStringLiteral("Script steps")) << "the row of the clip stored";
    }
}

// While a search is shown, a badge refresh loads the folder again unfiltered, as it always did.
TEST_F(HistoryClipList, ACopyRecordedWhileASearchIsShownLoadsTheFolderAgain)
{
    recordCopy(mwtest::fieldXml(QStringLiteral("Alpha")), false);
    recordCopy(mwtest::fieldXml(QStringLiteral("Beta")), false);
    MainWindow &w = window();
    QBHistoryClipListBox &list = showHistory();
    w.theQBClipListController()->handleSearch(QStringLiteral("Beta"), true);
    ASSERT_EQ(rowIds(list), (QList<qint64>{2}));
    recordCopy(mwtest::fieldXml(QStringLiteral("Gamma")), true);
    w.updateHistoryBadges(false);
    list.finishLoading();
    EXPECT_EQ(rowIds(list), (QList<qint64>{3, 2, 1}));
}

// A click on another folder first ends the search the browser's search bar had (none here), then
// shows the folder: the list at its end is not read again down to its last row on the way.
TEST_F(HistoryClipList, EndingNoSearchReadsNothingAndEndingASearchShowsTheFolderAgain)
{
    const int total = QBHistoryClipListBox::kFirstPage + 2 * QBHistoryClipListBox::kPageSize + 7;
    storeFieldClips(total);
    MainWindow &w = window();
    QBHistoryClipListBox &list = showHistory();
    list.setListIndex(total - 1);
    list.setScrollPosition(total - 1);
    int resets = 0;
    QObject::connect(list.model(), &QAbstractItemModel::modelReset, &list, [&resets] { ++resets; });
    QBClipListController &controller = *w.theQBClipListController();
    controller.handleSearch(QString(), false);
    EXPECT_EQ(resets, 0) << "nothing read again";
    EXPECT_EQ(list.ListCount(), total);

    controller.handleSearch(QStringLiteral("F12"), true);
    ASSERT_GT(resets, 0);
    ASSERT_LT(list.ListCount(), total);
    controller.handleSearch(QString(), false);
    list.finishLoading();
    EXPECT_EQ(list.ListCount(), total) << "the folder unfiltered again";
}
