// The fixture of the history and snippet clip-list tests: the main window's fixture (fresh home,
// preferences, scripted message boxes) with the two lists plugged into its panes, the dialog
// double, helpers that store clips, select a source and read the history file directly.
#pragma once

#include "mainwindow/MainWindowTestSupport.h"

#include "browser/ClipListPanes.h"
#include "browser/QBHistoryClipListBox.h"
#include "browser/QBSnippetsClipListBox.h"
#include "stores/ClipStoreRegistration.h"
#include "toolkit/Database.h"
#include "toolkit/DialogService.h"
#include "toolkit/MenuItem.h"

#include <QDir>
#include <QProcess>

namespace cltest {

// The menu as "text[:disabled]" lines, submenus indented by two blanks, separators as "-".
inline QStringList menuLines(toolkit::MenuItem &menu, const QString &indent = {})
{
    menu.prepareItems();
    QStringList lines;
    for (int i = 0; i < menu.count(); ++i) {
        toolkit::MenuItem *item = menu.item(i);
        if (item->isSeparator()) {
            lines << indent + QStringLiteral("-");
            continue;
        }
        lines << indent + item->text() + (item->enabled() ? QString() : QStringLiteral(":disabled"));
        if (item->count() > 0)
            lines += menuLines(*item, indent + QStringLiteral("  "));
    }
    return lines;
}

inline QString scriptXml(const QString &comment)
{
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>")
           + comment + QStringLiteral("</Text></Step></fmxmlsnippet>");
}

// True when xmllint --noout accepts the file.
inline bool xmllintAccepts(const QString &path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    return lint.waitForFinished(10000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

// One history row as stored.
struct StoredMarks {
    qint64 id;
    bool unread;
    bool flag;
    bool operator==(const StoredMarks &) const = default;
    friend void PrintTo(const StoredMarks &m, std::ostream *os) { *os << m.id << (m.unread ? " unread" : "") << (m.flag ? " flag" : ""); }
};

// The history rows as stored, by id.
inline QList<StoredMarks> storedHistoryMarks()
{
    toolkit::Database db;
    db.open(QDir::homePath() + QStringLiteral("/.local/share/Orvenna/Quillbox 6/QuillboxClipDB"));
    toolkit::Statement query = db.prepare(QStringLiteral("SELECT _K1_ID, unread, flag FROM cliphistory ORDER BY _K1_ID"));
    QList<StoredMarks> rows;
    while (query.next())
        rows.append({query.integer(0), query.integer(1) == 1, query.integer(2) == 1});
    return rows;
}

class ClipListsFixture : public mwtest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ClipStoreRegistration::install(); // clips save through the stores, as the program plugs them
        previousFactory = ClipListPanes::install();
        dialogs = toolkit::DialogServiceDouble::installNew();
        // The save dialogs start in the folder of the last export, which must exist.
        Prefs::SetPref(QStringLiteral("lastPath"), QDir::homePath());
    }
    void TearDown() override
    {
        MainWindow::discard();
        MainWindowPanes::setClipListFactory(previousFactory);
        dialogs.reset();
        MainWindowFixture::TearDown();
    }

    static QBHistoryClipPtr recordCopy(const QString &xml, bool unread, bool flag = false, const QString &window = {})
    {
        auto clip = std::make_shared<QBHistoryClip>();
        clip->setClipBoardAsClipBoardString(xml);
        clip->unread = unread;
        clip->flag = flag;
        clip->sourceWindowName = window;
        // As the recorder stores a copy: analysed (its plain text) and saved whole.
        EXPECT_TRUE(clip->saveClip(true));
        return clip;
    }

    static QList<StoredMarks> storedMarks() { return storedHistoryMarks(); }

    // A history smart folder row of the browser (all clips unless info narrows it).
    static UIListBoxSourcePtr historyFolder(std::initializer_list<std::pair<QVariant, QVariant>> info = {})
    {
        auto row = std::make_shared<UIListBoxSource>(QStringLiteral("History"), 2);
        row->expandAction = 2;
        row->extendedInfo = std::make_shared<toolkit::Dictionary>(info);
        return row;
    }
    static UIListBoxSourcePtr snippetFolder(qint64 id)
    {
        auto row = std::make_shared<UIListBoxSource>(QStringLiteral("Snippets"), 3);
        row->expandAction = 3;
        row->extendedInfo = std::make_shared<toolkit::Dictionary>(toolkit::Dictionary{{"id", id}, {"name", "Snippets"}});
        return row;
    }

    QBHistoryClipListBox &showHistory(const UIListBoxSourcePtr &folder = historyFolder())
    {
        MainWindow &w = window();
        w.Show();
        w.theQBClipListController()->setSource(folder);
        auto *list = dynamic_cast<QBHistoryClipListBox *>(w.theQBClipListController()->listOf(2));
        EXPECT_NE(list, nullptr);
        list->finishLoading();
        return *list;
    }
    QBSnippetsClipListBox &showSnippets(qint64 folderId)
    {
        MainWindow &w = window();
        w.Show();
        w.theQBClipListController()->setSource(snippetFolder(folderId));
        auto *list = dynamic_cast<QBSnippetsClipListBox *>(w.theQBClipListController()->listOf(3));
        EXPECT_NE(list, nullptr);
        return *list;
    }

    static QList<qint64> rowIds(const UIListbox &list)
    {
        QList<qint64> ids;
        for (int r = 0; r < list.ListCount(); ++r)
            ids.append(list.getListBoxSource(r)->extendedInfo->value(QStringLiteral("id")).toLongLong());
        return ids;
    }
    static void selectRows(UIListbox &list, std::initializer_list<int> rows)
    {
        list.setListIndex(-1);
        for (int r : rows)
            list.setSelected(r, true);
    }

    MainWindowPanes::ClipListFactory previousFactory;
    std::unique_ptr<toolkit::DialogServiceDouble::Guard> dialogs;
};

} // namespace cltest
