// FileMakerDocWindow: a document window of a running FileMaker (class "FMDocWindowCocoa"), which
// shows a layout of one file: the layout's name and table occurrence, the window's mode (4 is
// layout mode) and the names of the layout's fields and objects as the plug-in last listed them.
//
// Made by its file (FileMakerFile::AddFMDocWindow), it enters its file's FMDocWindows under its
// window number; the notifications of its construction ("FileMakerwFunctionSet",
// "LayoutTableNameSet", "WindowModeChanged") go out before it is in that map. Coming to the front
// makes it its FileMaker's front document window and, while that FileMaker is the front process,
// its file's context window.
//
// Main thread only.
#pragma once

#include "filemaker/FileMakerWindow.h"

#include <QStringList>

class FileMakerDocWindow : public FileMakerWindow {
public:
    // Builds the window from the report and enters it in file's FMDocWindows, in the place of a
    // window held there under the same number.
    [[nodiscard]] static std::shared_ptr<FileMakerDocWindow> New(const std::shared_ptr<FileMakerFile> &file,
                                                                 const toolkit::DictionaryPtr &report);

    // Applies "WindowName", "LayoutName", "LayoutTableName" (posting "LayoutTableNameSet" whenever
    // it is there) and "WindowMode" (posting "WindowModeChanged" when it changes); absent entries
    // change nothing.
    void SetDocWindowProperties(const toolkit::DictionaryPtr &report) override;
    // Becomes its FileMaker's front document window, then as FileMakerWindow::becameFrontMost.
    void becameFrontMost() override;
    // Becomes its file's context window; posts "FileMakerDocWindowBecameContext".
    virtual void becameContext();

    [[nodiscard]] QString layoutTableName() const { return mlayoutTableName; }
    // Stores the name and posts "LayoutTableNameSet", also when it is unchanged.
    void setLayoutTableName(const QString &name);

    QStringList layoutFields;
    QString layoutName;
    QStringList layoutObjects;
    qint64 windowMode = 0;

private:
    FileMakerDocWindow() = default;
    QString mlayoutTableName;
};

using FileMakerDocWindowPtr = std::shared_ptr<FileMakerDocWindow>;
