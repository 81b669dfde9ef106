// DialogService: where every standard dialog of Quillbox goes: the save-file dialog, the
// open-file dialog, the choose-folder dialog and the colour chooser.
//
// The application uses the Qt implementation (QFileDialog, QColorDialog); tests install
// DialogServiceDouble, which records each request and answers from a script. Code that asks for
// a file, a folder or a colour calls DialogService::instance(), never the Qt dialogs directly.
//
// Promises
// - Each call is modal (a sheet of `parent` when one is given, else application-modal) and
//   returns only when the user has chosen or cancelled.
// - A cancelled file dialog answers the null item; nothing is changed on disk by the dialog.
// - A cancelled colour chooser answers the invalid colour; a chosen colour is opaque.
// - The save dialog itself asks before a chosen existing file may be replaced; answering no
//   there keeps the dialog open.
#pragma once

#include "toolkit/FolderItem.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

namespace toolkit {

struct SaveFileRequest {
    QString title;          // the window title
    QString prompt;         // the label of the file-name field
    FolderItem initialFolder;
    QString suggestedName;  // the file name offered in the name field
    // The kind of file offered, as "." and a file-type code (".XMFD"): files with that
    // extension in either letter case are listed. A lone "." or empty text lists every file.
    QString fileType;
    QPointer<QWidget> parent; // the window the dialog is a sheet of; none: application-modal
};

struct ChooseFolderRequest {
    QString title;
    QString prompt;         // the label of the folder field
    FolderItem initialFolder;
    QPointer<QWidget> parent;
};

struct OpenFileRequest {
    QString title;
    QString prompt;         // the label of the file-name field
    QString actionButton;   // the caption of the button that takes the chosen item
    FolderItem initialFolder;
    QPointer<QWidget> parent;
};

struct ChooseColorRequest {
    QString prompt;         // the chooser's title
    QColor initial;         // the colour the chooser starts from
    QPointer<QWidget> parent;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // The file the user chose to save to (it may or may not exist), or the null item.
    virtual FolderItem saveFile(const SaveFileRequest &request) = 0;
    // The existing file the user chose to open (any kind of file), or the null item.
    virtual FolderItem openFile(const OpenFileRequest &request) = 0;
    // The folder the user chose, or the null item.
    virtual FolderItem chooseFolder(const ChooseFolderRequest &request) = 0;
    // The colour the user chose, or the invalid colour when the chooser was cancelled.
    virtual QColor chooseColor(const ChooseColorRequest &request) = 0;

    // The installed service; the Qt implementation until one is installed.
    static DialogService &instance();
    // Installs a service (nullptr restores the Qt implementation). Returns the previous one.
    static std::shared_ptr<DialogService> install(std::shared_ptr<DialogService> service);

    // The name filters of a file-type code for a file dialog: {"Files (*.xmfd *.XMFD)"} for
    // ".XMFD"; empty for an empty code or a lone ".".
    [[nodiscard]] static QStringList nameFilters(const QString &fileType);
};

// The Qt implementation: QFileDialog and QColorDialog with the request's texts.
class QtDialogService : public DialogService {
public:
    FolderItem saveFile(const SaveFileRequest &request) override;
    FolderItem openFile(const OpenFileRequest &request) override;
    FolderItem chooseFolder(const ChooseFolderRequest &request) override;
    QColor chooseColor(const ChooseColorRequest &request) override;
};

// The test double: records each request and answers from its script, front first. An empty
// script, a null item or an invalid colour in it answers as a cancelled dialog. Install it with
// installNew().
class DialogServiceDouble : public DialogService {
public:
    FolderItem saveFile(const SaveFileRequest &request) override;
    FolderItem openFile(const OpenFileRequest &request) override;
    FolderItem chooseFolder(const ChooseFolderRequest &request) override;
    QColor chooseColor(const ChooseColorRequest &request) override;

    QList<SaveFileRequest> saveRequests;       // every save dialog, in order
    QList<OpenFileRequest> openRequests;       // every open dialog, in order
    QList<ChooseFolderRequest> folderRequests; // every folder dialog, in order
    QList<ChooseColorRequest> colorRequests;   // every colour chooser, in order
    QList<FolderItem> scriptedFiles;           // answers of the save dialogs
    QList<FolderItem> scriptedOpenFiles;       // answers of the open dialogs
    QList<FolderItem> scriptedFolders;         // answers of the folder dialogs
    QList<QColor> scriptedColors;              // answers of the colour choosers

    // Installs a fresh double for the life of the returned guard.
    struct Guard {
        std::shared_ptr<DialogServiceDouble> dialogs;
        std::shared_ptr<DialogService> previous;
        ~Guard();
    };
    [[nodiscard]] static std::unique_ptr<Guard> installNew();
};

} // namespace toolkit
