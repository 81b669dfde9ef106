// FileTypes: the document types of Quillbox: one type per kind of clip file it writes and opens,
// the two file kinds of earlier major versions it converts, and FileMaker's snapshot link file.
//
// The set is built once at start-up (_Initialize, before the application object) and lives
// unchanged until quit. Nothing in the program reads it to decide what a file is: the extension
// sets of QBFileHandler do that, and they agree with this table. On Linux the types are declared
// to the desktop by the shared-mime-info package and the desktop entry in packaging/, which
// name the same extensions.
//
// Each record keeps the values of the table exactly (display names with their lower-case words,
// empty creator codes and the one empty MIME type included). Every record is imported, conforms
// to nothing and has no type identifier.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// One document type, as the toolkit's document-type registry knows it.
struct FileType {
    QString displayName;
    QString extension;   // without the dot
    QString macType;     // four characters
    QString macCreator;  // four characters, or empty
    QString mimeType;    // or empty
    bool imported = false;
    QStringList conformsTo;
    QString identifier;
};

using FileTypePtr = std::shared_ptr<const FileType>;

class FileTypes {
public:
    FileTypes() = delete;

    // Builds the fourteen records in the order of the table; a second call builds them anew.
    static void _Initialize();

    // Each type's record; null before _Initialize.
    [[nodiscard]] static FileTypePtr LayoutObjects();
    [[nodiscard]] static FileTypePtr Fields();
    [[nodiscard]] static FileTypePtr Tables();
    [[nodiscard]] static FileTypePtr Scripts();
    [[nodiscard]] static FileTypePtr ScriptSteps();
    [[nodiscard]] static FileTypePtr Quillbox3CustomFunctions();
    [[nodiscard]] static FileTypePtr Quillbox2File();
    [[nodiscard]] static FileTypePtr CustomFunctions();
    [[nodiscard]] static FileTypePtr Snapshot();
    [[nodiscard]] static FileTypePtr LayoutElements();
    [[nodiscard]] static FileTypePtr ValueLists();
    [[nodiscard]] static FileTypePtr Themes();
    [[nodiscard]] static FileTypePtr MenuSets();
    [[nodiscard]] static FileTypePtr Menu();

    // All fourteen records in the order of the table; empty before _Initialize.
    [[nodiscard]] static QList<FileTypePtr> pAllFileTypes();
};
