/*
 * Builds document windows from window reports, applies later reports to them, and records front
 * and context changes in the owning file and its FileMaker. A report first passes through the base
 * class's properties and function, then through the layout details here. The context change
 * arrives by way of the base class, which calls back into becameContext when the FileMaker is the
 * front process.
 */
#include "filemaker/FileMakerDocWindow.h"

#include "app/QBNotification.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/ReportEntries.h"

using ReportEntries::has;
using ReportEntries::text;

std::shared_ptr<FileMakerDocWindow> FileMakerDocWindow::New(const std::shared_ptr<FileMakerFile> &file,
                                                            const toolkit::DictionaryPtr &report)
{
    std::shared_ptr<FileMakerDocWindow> window(new FileMakerDocWindow);
    window->SetWindowProperties(report);
    // Reads the nib name, class and title, so it has to follow SetWindowProperties.
    window->SetWindowFunction();
    window->SetDocWindowProperties(report);
    window->setFile(file);
    if (file)
        file->FMDocWindows.insert(window->windowID, window);
    // The window becomes its own document window, which sends the base class's Close and
    // becameFrontMost down their document-window branches.
    window->SetToFMDocWindow(window);
    return window;
}

void FileMakerDocWindow::SetDocWindowProperties(const toolkit::DictionaryPtr &report)
{
    if (has(report, QStringLiteral("WindowName")))
        windowName = text(report, QStringLiteral("WindowName"));
    if (has(report, QStringLiteral("LayoutName")))
        layoutName = text(report, QStringLiteral("LayoutName"));
    if (has(report, QStringLiteral("LayoutTableName")))
        setLayoutTableName(text(report, QStringLiteral("LayoutTableName")));
    if (has(report, QStringLiteral("WindowMode"))) {
        const qint64 mode = ReportEntries::integer(report, QStringLiteral("WindowMode"));
        // windowMode starts at 0, so a first report of mode 0 posts nothing, while one of mode 4
        // does.
        if (mode != windowMode) {
            windowMode = mode;
            QBNotification::postNotification(QBNotification::kWindowModeChanged);
        }
    }
}

void FileMakerDocWindow::setLayoutTableName(const QString &name)
{
    mlayoutTableName = name;
    QBNotification::postNotification(QBNotification::kLayoutTableNameSet);
}

void FileMakerDocWindow::becameFrontMost()
{
    if (const std::shared_ptr<FileMakerFile> holder = file()) {
        if (const std::shared_ptr<FileMakerApp> app = holder->fmApp())
            app->frontMostDocWindow = std::static_pointer_cast<FileMakerDocWindow>(shared_from_this());
    }
    // Comes last so that observers of the notifications posted there already find this window in
    // frontMostDocWindow.
    FileMakerWindow::becameFrontMost();
}

void FileMakerDocWindow::becameContext()
{
    if (const std::shared_ptr<FileMakerFile> holder = file())
        holder->contextDocWindow = std::static_pointer_cast<FileMakerDocWindow>(shared_from_this());
    QBNotification::postNotification(QBNotification::kFileMakerDocWindowBecameContext);
}
