// The file dialogs: the Qt implementation shows the request's texts and answers what the user
// chose, the double records and answers from its script.
#include "common/TestSupport.h"
#include "toolkit/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using toolkit::FolderItem;

namespace {

// Runs `act` on the file dialog once it is up (the dialogs are modal, so the test cannot reach
// them otherwise); `act` accepts or rejects it.
void whenDialogShows(const std::function<void(QFileDialog &)> &act)
{
    // The dialog's modal call blocks the test but runs an event loop of its own, and that loop
    // delivers this timer's ticks. So whenDialogShows() must be called before the call that opens
    // the dialog, once for each dialog expected.
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        // With no modal widget, or one of another class, the cast gives null and the next tick
        // looks again, 10 ms later.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before `act` runs, so that no further tick can act on the same dialog twice.
        // deleteLater() is needed because this code runs inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start(10);
}

} // namespace

TEST(DialogServiceTest, NameFiltersListBothSpellingsOfTheExtension)
{
    // The dot is dropped from the label, and the patterns name the lower-case spelling first, then
    // the upper-case one.
    EXPECT_EQ(toolkit::DialogService::nameFilters(QStringLiteral(".XMFD")), QStringList{"XMFD (*.xmfd *.XMFD)"});
    // A lone dot names no extension, so it gives no filter at all, just as the null text does.
    EXPECT_EQ(toolkit::DialogService::nameFilters(QStringLiteral(".")), QStringList{});
    EXPECT_EQ(toolkit::DialogService::nameFilters(QString()), QStringList{});
}

TEST(DialogServiceTest, TheDoubleRecordsEachRequestAndAnswersFromItsScript)
{
    const auto guard = toolkit::DialogServiceDouble::installNew();
    guard->dialogs->scriptedFiles = {FolderItem(QStringLiteral("/tmp/a.xmfd"))};
    toolkit::SaveFileRequest save;
    save.suggestedName = QStringLiteral("New Clip.xmfd");
    EXPECT_EQ(toolkit::DialogService::instance().saveFile(save), FolderItem(QStringLiteral("/tmp/a.xmfd")));
    EXPECT_TRUE(toolkit::DialogService::instance().saveFile(save).isNull()); // script used up: cancelled
    EXPECT_TRUE(toolkit::DialogService::instance().chooseFolder({}).isNull());
    // The second request counts too: a request is recorded even when the script has no answer left
    // for it.
    EXPECT_EQ(guard->dialogs->saveRequests.size(), 2);
    EXPECT_EQ(guard->dialogs->saveRequests.first().suggestedName, QStringLiteral("New Clip.xmfd"));
    EXPECT_EQ(guard->dialogs->folderRequests.size(), 1);
}

TEST(DialogServiceTest, TheQtSaveDialogShowsTheRequestAndAnswersTheChosenFile)
{
    const qbtest::TempHome home;
    const FolderItem start(home.file("Clips"));
    // The folder must exist on disk before the dialog is asked to start in it.
    QDir().mkpath(start.nativePath());

    toolkit::SaveFileRequest request;
    request.title = QStringLiteral("Save As\u2026");
    request.prompt = QStringLiteral("Save Clip as...");
    request.initialFolder = start;
    request.suggestedName = QStringLiteral("New Clip.xmfd");
    request.fileType = QStringLiteral(".XMFD");

    QString title, prompt, directory, offered;
    QStringList filters;
    // The lambda runs inside saveFile(), so the locals it captures by reference are still alive,
    // and they are filled by the time the call returns.
    whenDialogShows([&](QFileDialog &dialog) {
        title = dialog.windowTitle();
        prompt = dialog.labelText(QFileDialog::FileName);
        directory = dialog.directory().absolutePath();
        filters = dialog.nameFilters();
        // This is the object name of the line edit in Qt's own dialog. Were it not found,
        // `offered` would stay empty and the check below would fail.
        if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            offered = name->text();
            name->setText(QStringLiteral("Chosen.xmfd"));
        }
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base still runs the file dialog's own version.
        static_cast<QDialog &>(dialog).accept();
    });
    toolkit::QtDialogService service;
    const FolderItem chosen = service.saveFile(request);
    EXPECT_EQ(title, request.title);
    EXPECT_EQ(prompt, request.prompt);
    EXPECT_EQ(directory, start.nativePath());
    EXPECT_EQ(filters, QStringList{"XMFD (*.xmfd *.XMFD)"});
    EXPECT_EQ(offered, QStringLiteral("New Clip.xmfd"));
    EXPECT_EQ(chosen, start.child(QStringLiteral("Chosen.xmfd")));

    whenDialogShows([](QFileDialog &dialog) { dialog.reject(); });
    EXPECT_TRUE(service.saveFile(request).isNull());
}

TEST(DialogServiceTest, TheQtFolderDialogAnswersTheChosenFolder)
{
    const qbtest::TempHome home;
    const FolderItem start(home.file("Exports"));
    QDir().mkpath(start.nativePath() + QStringLiteral("/Batch"));
    toolkit::ChooseFolderRequest request;
    request.title = QStringLiteral("Save As\u2026");
    request.initialFolder = start;

    bool foldersOnly = false;
    whenDialogShows([&](QFileDialog &dialog) {
        foldersOnly = dialog.fileMode() == QFileDialog::Directory;
        // Going into the folder and accepting chooses it (no file-name text to wait for).
        dialog.setDirectory(start.child(QStringLiteral("Batch")).nativePath());
        static_cast<QDialog &>(dialog).accept();
    });
    toolkit::QtDialogService service;
    EXPECT_EQ(service.chooseFolder(request), start.child(QStringLiteral("Batch")));
    EXPECT_TRUE(foldersOnly);
}
