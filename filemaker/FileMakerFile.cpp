/*
 * Keeps one open file's windows, tables and graph scroll position in step with what FileMaker and
 * the plug-in report. When the file becomes the context, it asks for a table checksum; a changed
 * checksum leads to a request for the table occurrences, and a table report that differs from the
 * held lists replaces them and is announced. Window reports enter through AddFMDocWindow, and
 * closing the last document window takes the file out of its FileMaker. The scroll position is
 * sampled by a timer that belongs to the FileMaker and is shared by its files.
 */
#include "filemaker/FileMakerFile.h"

#include "app/QBNotification.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomatorInterface.h"
#include "filemaker/FileMakerDocWindow.h"
#include "filemaker/ReportEntries.h"
#include "filemaker/VEX.h"
#include "toolkit/Text.h"
#include "toolkit/Ticks.h"
#include "ui/ExtendsDictionary.h"

using ReportEntries::has;
using ReportEntries::text;

FileMakerFilePtr FileMakerFile::New(const std::shared_ptr<FileMakerApp> &fileMaker, const toolkit::DictionaryPtr &report)
{
    FileMakerFilePtr file(new FileMakerFile);
    // The back reference is in place before setFile makes the file reachable through its
    // FileMaker.
    file->m_fmApp = fileMaker;
    file->path = text(report, QStringLiteral("FilePath"));
    file->name = text(report, QStringLiteral("FileName"));
    if (fileMaker)
        fileMaker->setFile(file->path, file);
    return file;
}

FileMakerFile::~FileMakerFile() = default;

// ---------------------------------------------------------------------------------------------
// Windows

std::shared_ptr<FileMakerDocWindow> FileMakerFile::AddFMDocWindow(const toolkit::DictionaryPtr &report)
{
    return FileMakerDocWindow::New(shared_from_this(), report);
}

// A number that the map does not hold yields a null pointer, and the context window then stays as
// it was.
void FileMakerFile::SetContextWindow(qint64 windowID)
{
    // Only a window of this file can be its context.
    if (const std::shared_ptr<FileMakerDocWindow> window = FMDocWindows.value(windowID))
        contextDocWindow = window;
}

std::shared_ptr<FileMakerDocWindow> FileMakerFile::FindWindowGivenName(const QString &windowName) const
{
    // QMap iterates in ascending key order, so of two windows with the same name the one with the
    // lower number is found.
    for (const std::shared_ptr<FileMakerDocWindow> &window : FMDocWindows) {
        if (toolkit::sameText(window->windowName, windowName))
            return window;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Context

void FileMakerFile::becameContext(bool quietly)
{
    const FileMakerFilePtr self = shared_from_this();
    const std::shared_ptr<FileMakerApp> current = VEX::vexCurrentApp();
    if (contextDocWindow && current && !current->frontMostWindow) {
        // A local reference, because becameContext writes contextDocWindow and posts a
        // notification while this call is still using the window.
        const std::shared_ptr<FileMakerDocWindow> window = contextDocWindow;
        current->frontMostWindow = window;
        // becameContext reaches this file through the window's file(), so the file is set first.
        window->setFile(self);
        window->becameContext();
    } else if (!contextDocWindow && !quietly) {
        QBNotification::postDebugMessage(QStringLiteral("current context window for file not detected yet"));
    }
    // One request may be outstanding for 300 ticks. With a request noted at tick 1000, a call at
    // 1200 returns here and a call at 1300 asks again. An answer sets the mark to 0, which lets
    // the next call ask at once.
    const qint64 now = toolkit::Ticks();
    if (checksumRequestedAt != 0 && now - checksumRequestedAt < kChecksumAnswerWait)
        return; // the last request is still outstanding
    // Noted before the request goes out: an answer handled during the call would otherwise have
    // its reset to 0 overwritten.
    checksumRequestedAt = now;
    VEX::vexRequestTableChecksum(self);
}

void FileMakerFile::close()
{
    // A file whose FileMaker is gone has no list to leave, so nothing happens and nothing is
    // posted.
    const std::shared_ptr<FileMakerApp> app = fmApp();
    if (!app)
        return;
    const FileMakerFilePtr self = shared_from_this(); // the FileMaker may hold the last reference
    (void)app->removeFile(path);
    // Only the context file's closing is announced. contextFilePrevious keeps the closed file
    // alive and readable, and contextFile is already empty when observers run.
    if (app->contextFile == self) {
        app->contextFilePrevious = self;
        app->contextFile.reset();
        QBNotification::postNotification(QBNotification::kFileMakerFileClosed);
    }
}

// ---------------------------------------------------------------------------------------------
// Data reports

void FileMakerFile::AnalyzeDataEvent(const toolkit::DictionaryPtr &event, qint64 pid)
{
    if (!has(event, QStringLiteral("command")) || !has(event, QStringLiteral("filename")))
        return;
    // Reports about another file are dropped by name, without regard to case.
    if (!toolkit::sameText(text(event, QStringLiteral("filename")), name))
        return;
    const QString command = text(event, QStringLiteral("command"));
    if (toolkit::sameText(command, QStringLiteral("tableData")))
        UpdateTables(event, pid);
    else if (toolkit::sameText(command, QStringLiteral("tableChecksum"))) {
        checksumRequestedAt = 0; // answered: the next context change may ask again
        CheckTableCheckSum(event, pid);
    }
    // Field lists live in the schema cache only.
}

bool FileMakerFile::isOwnReport(const toolkit::DictionaryPtr &event, qint64 pid, const QString &entry) const
{
    // Two running FileMakers can have files of the same name open, so the name alone does not
    // decide; the process number has to match this file's FileMaker as well.
    const std::shared_ptr<FileMakerApp> app = fmApp();
    return has(event, QStringLiteral("fileName")) && has(event, entry) && app && pid == app->PID
           && toolkit::sameText(text(event, QStringLiteral("fileName")), name);
}

void FileMakerFile::CheckTableCheckSum(const toolkit::DictionaryPtr &event, qint64 pid)
{
    if (!isOwnReport(event, pid, QStringLiteral("checksumData")))
        return;
    const QString checksum = text(event, QStringLiteral("checksumData"));
    // An empty checksum tells nothing and leaves the held one alone. "AB12" after "ab12" counts as
    // unchanged and causes no request.
    if (checksum.isEmpty() || toolkit::sameText(checksum, TableCheckSum))
        return;
    // Held before the request, so that a repeat of the same checksum stops at the test above.
    TableCheckSum = checksum;
    VEX::vexRequestOccurrences(shared_from_this());
}

void FileMakerFile::UpdateTables(const toolkit::DictionaryPtr &event, qint64 pid)
{
    if (!isOwnReport(event, pid, QStringLiteral("tableData")))
        return;
    // Both lists are built whole first; the held ones are replaced together or not at all.
    auto newTables = std::make_shared<toolkit::Dictionary>();
    auto newBaseTables = std::make_shared<toolkit::Dictionary>();
    // Each line describes one table occurrence. If "Orders" and "Orders 2" both have the base
    // table "Orders" in the file "Sales", tables gets two records and basetables the single entry
    // "Orders" with "Sales".
    for (const QString &line : ReportEntries::crLines(text(event, QStringLiteral("tableData")))) {
        const QStringList fields = line.split(u'\t');
        // Fields after the fifth are ignored, so a longer line is still accepted.
        if (fields.size() < 5)
            continue; // not a line of the plug-in's five fields (an empty line among them)
        toolkit::Dictionary record;
        record.setValue(QStringLiteral("TableName"), fields.at(0));
        record.setValue(QStringLiteral("TableID"), fields.at(1));
        record.setValue(QStringLiteral("BaseTableName"), fields.at(2));
        record.setValue(QStringLiteral("BaseFileName"), fields.at(3));
        record.setValue(QStringLiteral("ModCount"), fields.at(4));
        newTables->setValue(fields.at(0), QVariant::fromValue(record));
        if (!newBaseTables->hasKey(fields.at(2)))
            newBaseTables->setValue(fields.at(2), fields.at(3)); // the first line decides the file
    }
    // The first report always counts as a change, even one without a usable line: both lists then
    // go from null to empty and the update is posted. The short circuit also keeps null lists out
    // of Compare.
    const bool first = !tables || !basetables;
    // The same tables with the same details: nothing to tell.
    if (!first && ExtendsDictionary::Compare(newBaseTables, basetables) && ExtendsDictionary::Compare(newTables, tables))
        return;
    // Both lists are in place before the notification, so observers read the new pair.
    tables = newTables;
    basetables = newBaseTables;
    auto details = std::make_shared<toolkit::Dictionary>();
    // The file travels with the notification, so that an observer can tell whose tables changed.
    details->setValue(QStringLiteral("file"), QVariant::fromValue(shared_from_this()));
    QBNotification::postNotification(QBNotification::kTableInfoUpdated, QString(), details);
    QBNotification::postDebugMessage(QStringLiteral("Table Info updated"));
}

// ---------------------------------------------------------------------------------------------
// The relationship graph's scroll memory

void FileMakerFile::FRG_TimerToggle(bool on)
{
    // The timer belongs to the FileMaker; without either one there is nothing to switch.
    const std::shared_ptr<FileMakerApp> app = fmApp();
    if (!app || !app->FRGScrollBarTimer)
        return;
    TimerWithDelegate &timer = *app->FRGScrollBarTimer;
    if (!on) {
        timer.setMode(toolkit::Timer::Mode::Off);
        return;
    }
    // The timer serves the file switched on last; it does not keep a closed file alive.
    const std::weak_ptr<FileMakerFile> weak = shared_from_this();
    timer.actionHandler = [weak] {
        if (const FileMakerFilePtr file = weak.lock())
            file->FRG_ScrollChecker();
    };
    // The remembered position is written before the timer starts. Otherwise the first tick could
    // read the position FileMaker opened the graph with and store it over the remembered one.
    if (app->automator) {
        app->automator->SetFRGScrollBarValues({FRG_scrollbarValue1, FRG_scrollbarValue2});
        QBNotification::postDebugMessage(QStringLiteral("Set scrollbar"));
    }
    timer.setMode(toolkit::Timer::Mode::Multiple);
}

void FileMakerFile::FRG_ScrollChecker()
{
    const std::shared_ptr<FileMakerApp> app = fmApp();
    if (!app || !app->automator)
        return;
    // Fewer than two values are no usable reading, and the remembered position stays.
    const QList<float> values = app->automator->GetFRGScrollbarValues();
    if (values.size() < 2)
        return;
    // A scroll along one axis alone is not remembered.
    if (values.at(0) != FRG_scrollbarValue1 && values.at(1) != FRG_scrollbarValue2) {
        FRG_scrollbarValue1 = values.at(0);
        FRG_scrollbarValue2 = values.at(1);
    }
}
