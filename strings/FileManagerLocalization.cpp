/*
 * Gathers the texts of the file operations in one array for code that walks through them all.
 */
#include "strings/FileManagerLocalization.h"

namespace FileManagerLocalization {

namespace {

// Kept by hand: a constant added to the header is missing from all() until it is entered here, in
// the same position.
constexpr LocString kAll[] = {
    kAskToSaveWhenChangedExplanation,
    kAskToSaveWhenChangedMessage,
    kButtonDelete,
    kButtonDontSave,
    kButtonReplace,
    kButtonSave,
    kButtonStop,
    kDefaultAliasName,
    kdefaultClipName,
    kDeleteFolderExplanation,
    kDeleteFolderMessage,
    kErrCouldNotActivateFinder,
    kErrCouldNotSelectFile,
    kErrFileAccessDenied,
    kErrFileInUse,
    kErrFileNameExists,
    kErrFileNameInvalid,
    kErrFileNotFound,
    kErrFileNotSaved,
    kErrOutOfMemory,
    kErrUnknown,
    kReplaceMessage,
    kReplaceCopyMessage,
    kSaveAsDialogTitle,
    kSaveAsPromptText,
};

} // namespace

std::span<const LocString> all()
{
    return kAll;
}

} // namespace FileManagerLocalization
