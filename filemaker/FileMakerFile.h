// FileMakerFile: one database file that a running FileMaker has open.
//
// A file keeps its document windows and its other windows by FileMaker's window number, which
// document window is its context window (the one FileMaker last reported as main or front, whose
// layout the rest of the program works with), the table occurrences and base tables of its
// relationship graph as the plug-in last reported them with the checksum that decides when to ask
// again, the remembered scroll position of FileMaker's relationship graph, and the palette's
// per-file state (recent searches, current search, selected base table).
//
// Invariants:
//   - From New until close() the file is in its FileMaker's files() under path.
//   - Every window in FMDocWindows has this file as its file.
//   - tables and basetables are both null (no table report yet) or both set.
//   - A table report replaces both lists together, built whole before the held ones go, so a
//     reader sees the old pair or the new pair, never a mix.
//
// Ownership: the FileMaker owns its files (files(), contextFile, contextFilePrevious); a file
// refers back to its FileMaker weakly. Names and checksums compare without regard to case.
//
// Main thread only.
#pragma once

#include "toolkit/Runtime.h"

#include "toolkit/Dictionary.h"

#include <QMap>
#include <QString>
#include <memory>

class FileMakerApp;
class FileMakerDocWindow;
class FileMakerWindow;

class FileMakerFile : public toolkit::SharedLiveObject<FileMakerFile> {
public:
    // The file of the window report's "FilePath" and "FileName" (an absent entry reads as the
    // empty text) in fileMaker, entered in its files() under the path in the place of any file
    // held there.
    [[nodiscard]] static std::shared_ptr<FileMakerFile> New(const std::shared_ptr<FileMakerApp> &fileMaker,
                                                            const toolkit::DictionaryPtr &report);
    virtual ~FileMakerFile();
    FileMakerFile(const FileMakerFile &) = delete;
    FileMakerFile &operator=(const FileMakerFile &) = delete;

    // -- windows
    // A new document window of this file from the window report; it enters FMDocWindows.
    virtual std::shared_ptr<FileMakerDocWindow> AddFMDocWindow(const toolkit::DictionaryPtr &report);
    // The document window held under windowID becomes the context window (none when the file
    // holds no such window).
    virtual void SetContextWindow(qint64 windowID);
    // The first document window (in window-number order) whose name is name, or null.
    [[nodiscard]] virtual std::shared_ptr<FileMakerDocWindow> FindWindowGivenName(const QString &name) const;

    // The file became its FileMaker's context file: a context window with no front window takes
    // the front; without a context window a debug message says so unless quietly; then the
    // plug-in is asked for the file's table checksum.
    virtual void becameContext(bool quietly);
    // A "dataEvent" report of the plug-in about this file ("tableData" or "tableChecksum").
    virtual void AnalyzeDataEvent(const toolkit::DictionaryPtr &event, qint64 pid);
    // The last document window closed: the file leaves its FileMaker (and stops being its
    // context file, with "FileMakerFileClosed"). The object keeps its contents.
    virtual void close();

    // -- the relationship graph's scroll memory (the FileMaker's 300 ms timer)
    // On: the timer serves this file, the remembered position goes into FileMaker first. Off:
    // the timer stops; the remembered values stay.
    virtual void FRG_TimerToggle(bool on);
    // One tick: reads the graph's position; a move along both axes is remembered.
    virtual void FRG_ScrollChecker();

    // The FileMaker that has the file open; null once that FileMaker is gone.
    [[nodiscard]] std::shared_ptr<FileMakerApp> fmApp() const { return m_fmApp.lock(); }

    QString name; // FileMaker's name of the file, without path; what the data reports carry
    QString path; // the key in its FileMaker's files()
    QMap<qint64, std::shared_ptr<FileMakerDocWindow>> FMDocWindows;
    QMap<qint64, std::shared_ptr<FileMakerWindow>> FMWindows; // dialogs such as Manage Database
    std::shared_ptr<FileMakerDocWindow> contextDocWindow;
    // When the table checksum was asked for and not answered yet (toolkit ticks; 0: none
    // outstanding). One request at a time: a process posing as FileMaker can send window
    // reports by the thousand, each making the file the context again.
    qint64 checksumRequestedAt = 0;
    static constexpr qint64 kChecksumAnswerWait = 5 * 60; // ticks before asking again
    // Table occurrence name -> its record (a Dictionary of the texts "TableName", "TableID",
    // "BaseTableName", "BaseFileName", "ModCount"); null until the first table report.
    toolkit::DictionaryPtr tables;
    // Base table name -> the name of the file that holds it; null until the first table report.
    toolkit::DictionaryPtr basetables;
    float FRG_scrollbarValue1 = 0;
    float FRG_scrollbarValue2 = 0;
    // -- the palette's state (written and read only by the palettes and diagnostic windows)
    toolkit::Dictionary recentSearches;  // search index -> list of texts
    toolkit::DictionaryPtr currentSearch; // search index -> text; null until first written
    qint64 selectedBaseTableIndex = -1;   // -1: none
    bool debugExpanded = true;

    // The table checksum held (tests and the diagnostic windows).
    [[nodiscard]] QString tableCheckSum() const { return TableCheckSum; }

private:
    FileMakerFile() = default;
    void CheckTableCheckSum(const toolkit::DictionaryPtr &event, qint64 pid);
    void UpdateTables(const toolkit::DictionaryPtr &event, qint64 pid);
    // Whether a data event is about this file, from this file's FileMaker, with the entry.
    [[nodiscard]] bool isOwnReport(const toolkit::DictionaryPtr &event, qint64 pid, const QString &entry) const;

    std::weak_ptr<FileMakerApp> m_fmApp;
    QString TableCheckSum; // the last non-empty checksum reported
};

using FileMakerFilePtr = std::shared_ptr<FileMakerFile>;
Q_DECLARE_METATYPE(std::shared_ptr<FileMakerFile>)
