// QBExternalEditor: hands a text to the external editor the user chose (the preference
// externalEditorPath), one way: the text goes into a new temporary file, which is opened in the
// editor; nothing refers to the file afterwards and nothing reads it back.
//
// OpenInExternalEditor, step by step:
//   1. the editor: the stored default (QBDefaultPrefs' ".../TextEdit.app", which never exists
//      here) stands for the desktop's default application; any other path must exist, else the
//      not-found box (beep, caution icon, "Please specify a valid path ...", "The external editor
//      wasn't found.") and nothing is written;
//   2. a new, uniquely named temporary file gets the text as UTF-8, every line end (CR, LF,
//      CR LF) made LF; a file that cannot be written is reported and no editor is started;
//   3. no shell ever runs: an executable file is started with the temporary file as its one
//      argument; a desktop entry (".desktop") opens the file through the desktop's launcher;
//      anything else (the default, a folder, a plain file) opens the file with the desktop's
//      default application (platform::Workspace).
// A launch that fails (no editor, no default application, also when the desktop's opener only
// finds that out after it started) says so in a box that names the temporary file, so the clip
// can still be opened by hand. The temporary files ("Quillbox-XXXXXX.xml" in the temporary
// folder) are toolkit::MadeFiles: removed when the application quits (removeTemporaryFiles), and,
// after a run that was killed, by the next start's sweep of the program's record. Main thread.
#pragma once

#include <QString>
#include <QStringList>

class QBExternalEditor {
public:
    enum class Outcome {
        Opened,           // handed to the editor (or the desktop)
        EditorNotFound,   // the chosen editor does not exist; nothing written
        NotWritten,       // the temporary file could not be written; nothing started
        LaunchFailed,     // the file was written but the editor could not be started
    };
    struct Result {
        Outcome outcome = Outcome::Opened;
        QString file; // the temporary file; empty when none was written
    };

    QBExternalEditor() = delete;

    static Result OpenInExternalEditor(const QString &text);

    // The temporary files written in this run and not yet removed.
    [[nodiscard]] static QStringList temporaryFiles();
    // Removes them (the application's quit does).
    static void removeTemporaryFiles();

    static inline const QString kNotOpenedMessage = QStringLiteral("The clip could not be opened in the external editor.");
    // "%1": the temporary file that holds the clip.
    static inline const QString kNotOpenedExplanation =
        QStringLiteral("No application could be started to open it. The clip's text is in the file %1 until Quillbox quits.");

    // The text with every CR LF and every lone CR made LF.
    [[nodiscard]] static QString withLineFeeds(const QString &text);
};
