// A fresh home for each file-operation test, with every outside service answered by a double:
// message boxes, the desktop workspace, folder watching and the system log.
#pragma once

#include "app/Debugger.h"
#include "browser/FileManager.h"
#include "common/TestSupport.h"
#include "platform/FolderWatcherDouble.h"
#include "platform/WorkspaceDouble.h"
#include "toolkit/FolderItem.h"
#include "toolkit/MessageBoxService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

// Runs each test against real files in a temporary home, while the FileManager calls under test
// meet doubles that record what reaches them. A test builds its files below work, queues answers
// in boxes().scriptedAnswers where a question is expected, calls FileManager, and then reads the
// disk, boxes().shown and logLines. SetUp and TearDown mirror each other, because the clock, the
// folder handler and the log writer are static state that would otherwise leak into the next test.
class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home comes first because work is placed inside it a few lines further down.
        m_home = std::make_unique<qbtest::TempHome>();
        m_boxes = toolkit::MessageBoxServiceDouble::installNew();
        m_workspace = platform::WorkspaceDouble::installNew();
        m_watcher = platform::FolderWatcherDouble::installNew();
        // The writer that was active before is kept for TearDown. The lambda captures this, so it
        // must not stay installed once the fixture is gone.
        m_previousLog = Debugger::setSystemLogWriter([this](int level, const QString &text) {
            logLines.append(QString::number(level) + u'\t' + text);
        });
        FileManager::setClock({});
        FileManager::folderChangedHandler = {};
        work = toolkit::FolderItem(m_home->file(QStringLiteral("work")));
        work.createAsFolder();
    }

    void TearDown() override
    {
        FileManager::setClock({});
        FileManager::folderChangedHandler = {};
        Debugger::setSystemLogWriter(m_previousLog);
        // The guards go in the reverse order of their creation, and the home last, so its files
        // outlast the doubles.
        m_watcher.reset();
        m_workspace.reset();
        m_boxes.reset();
        m_home.reset();
    }

    toolkit::MessageBoxServiceDouble &boxes() { return *m_boxes->box; }
    platform::WorkspaceDouble &workspace() { return *m_workspace->workspace; }
    platform::FolderWatcherDouble &watcher() { return *m_watcher->watcher; }

    // A file below work (folders made as needed) with the given contents.
    toolkit::FolderItem makeFile(const QString &relative, const QByteArray &contents = "clip")
    {
        const QString path = work.nativePath() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed open is reported with EXPECT because the fatal ASSERT macros need a function
        // that returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        // The local QFile flushes and closes when the function returns, so the contents are on
        // disk before the caller looks.
        file.write(contents);
        return toolkit::FolderItem(path);
    }
    toolkit::FolderItem makeFolder(const QString &relative)
    {
        toolkit::FolderItem folder(work.nativePath() + u'/' + relative);
        folder.createAsFolder();
        return folder;
    }
    toolkit::FolderItem makeLink(const QString &relative, const QString &target)
    {
        // The target is stored as given: a relative one is resolved from the link's own folder,
        // and it need not exist, which is how tests make dangling links.
        const QString path = work.nativePath() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(QFile::link(target, path)) << qPrintable(path);
        return toolkit::FolderItem(path);
    }
    toolkit::FolderItem at(const QString &relative) const
    {
        return toolkit::FolderItem(work.nativePath() + u'/' + relative);
    }
    static QByteArray contents(const toolkit::FolderItem &item) { return qbtest::readFile(item.nativePath()); }
    // The names in a folder, sorted by code point (compare with sorted()).
    static QStringList names(const QString &folder)
    {
        // Hidden brings in dot files and System brings in dangling links, so a leftover of either
        // kind shows up in a comparison.
        return sorted(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                             QDir::NoSort));
    }
    // The titles of the rows, in their order.
    static QStringList titles(const QList<UIListBoxSourcePtr> &rows)
    {
        QStringList list;
        for (const UIListBoxSourcePtr &row : rows)
            list.append(row->title);
        return list;
    }
    static QStringList sorted(QStringList list)
    {
        // The order is case-sensitive, so "Inner" comes before "a.xmsc".
        list.sort();
        return list;
    }
    QString trashFiles() const { return m_home->path() + QStringLiteral("/.local/share/Trash/files"); }
    QString trashInfo() const { return m_home->path() + QStringLiteral("/.local/share/Trash/info"); }
    // Mode 0444 takes the write bit from the owner as well. The item can still be moved, since
    // that depends on the permissions of its folder.
    static void lock(const toolkit::FolderItem &item) { ::chmod(QFile::encodeName(item.nativePath()).constData(), 0444); }

    toolkit::FolderItem work;
    QStringList logLines; // "<level>\t<text>" of every system-log line

private:
    std::unique_ptr<qbtest::TempHome> m_home;
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> m_boxes;
    std::unique_ptr<platform::WorkspaceDouble::Guard> m_workspace;
    std::unique_ptr<platform::FolderWatcherDouble::Guard> m_watcher;
    Debugger::SystemLogWriter m_previousLog;
};
