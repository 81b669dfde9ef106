// Shared fixture of the source browser's tests: the main window of the main-window tests with the
// real browser pane plugged in, over a clips folder in the temporary home (Documents/Quillbox
// Clips, the default) with nested folders, a symbolic link, a hidden folder and a file. Folder
// watching is a double unless a test asks for the real watcher; the desktop's workspace is a
// double (reveal).
#pragma once

#include "mainwindow/MainWindowTestSupport.h"

#include "browser/QBBrowserListBox.h"
#include "browser/QBBrowserListControl.h"
#include "platform/FolderWatcherDouble.h"
#include "platform/WorkspaceDouble.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>

namespace browsertest {

// A key pressed in an in-place editor, as its list's delegate sees it (no window shortcut can
// take it first), and the edit's end that it queues.
inline void pressKey(QWidget *editor, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &press);
    QCoreApplication::processEvents(); // the delegate ends the edit in a queued call
}

class SourceBrowserFixture : public mwtest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (!realWatcher)
            m_watcher = platform::FolderWatcherDouble::installNew();
        m_workspace = platform::WorkspaceDouble::installNew();
        QBBrowserListControl::install();
        clips = home->file(QStringLiteral("Documents/Quillbox Clips"));
        QDir().mkpath(clips + QStringLiteral("/Alpha/Inner"));
        QDir().mkpath(clips + QStringLiteral("/Beta"));
        QDir().mkpath(clips + QStringLiteral("/.hidden/Secret"));
        QDir().mkpath(home->file(QStringLiteral("Elsewhere/Target/Deep")));
        QFile::link(home->file(QStringLiteral("Elsewhere/Target")), clips + QStringLiteral("/Linked"));
        QFile file(clips + QStringLiteral("/Beta/a.xmfd"));
        (void)file.open(QIODevice::WriteOnly);
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        MainWindowPanes::setBrowserFactory({});
        m_workspace.reset();
        m_watcher.reset();
    }

    QBBrowserListControl &pane() { return *dynamic_cast<QBBrowserListControl *>(window().theQBBrowserListControl()); }
    QBBrowserListBox &list() { return *pane().BrowserListBox(); }
    platform::FolderWatcherDouble &watcher() { return *m_watcher->watcher; }

    // The row whose model has this title; -1 for none.
    int rowOf(const QString &title)
    {
        for (int row = 0; row < list().ListCount(); ++row) {
            const UIListBoxSourcePtr model = list().getListBoxSource(row);
            if (model && model->title == title)
                return row;
        }
        return -1;
    }
    UIListBoxSourcePtr modelOf(const QString &title) { return list().getListBoxSource(rowOf(title)); }

    // The titles of the rows with their depth as leading dots (roots have none).
    QStringList shown()
    {
        QStringList out;
        for (int row = 0; row < list().ListCount(); ++row) {
            const UIListBoxSourcePtr model = list().getListBoxSource(row);
            out.append(QString(model ? model->level - 1 : 0, QLatin1Char('.')) + (model ? model->title : QStringLiteral("?")));
        }
        return out;
    }

    void select(const QString &title) { list().setListIndex(rowOf(title)); }
    void expand(const QString &title) { list().setExpanded(rowOf(title), true); }

    bool realWatcher = false; // set before SetUp: the LinuxFolderWatcher watches for real
    QString clips;            // the clips folder

private:
    std::unique_ptr<platform::FolderWatcherDouble::Guard> m_watcher;
    std::unique_ptr<platform::WorkspaceDouble::Guard> m_workspace;
};

} // namespace browsertest
