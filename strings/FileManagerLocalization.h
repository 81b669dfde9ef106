// FileManagerLocalization: the texts of the file operations: the questions and button captions of
// the confirmation dialogs, default names of new clip files and aliases, the titles of the save
// dialogs and the error messages.
//
// Each constant is read afresh through LocLookup on every use (key "FileManagerLocalization.<name>",
// English default below). "^1" is a placeholder that the reader replaces once before showing the
// text. The English texts are kept exactly as the program has always shown them, misspelling
// ("wil") and trailing blank included.
#pragma once

#include "strings/LocString.h"

#include <span>

namespace FileManagerLocalization {
inline constexpr LocString kAskToSaveWhenChangedExplanation{"FileManagerLocalization.kAskToSaveWhenChangedExplanation", u"If you don't save, your changes will be lost."};
inline constexpr LocString kAskToSaveWhenChangedMessage{"FileManagerLocalization.kAskToSaveWhenChangedMessage", u"Do you want to save changes to this clip before closing?"};
inline constexpr LocString kButtonDelete{"FileManagerLocalization.kButtonDelete", u"Delete"};
inline constexpr LocString kButtonDontSave{"FileManagerLocalization.kButtonDontSave", u"Don't Save"};
inline constexpr LocString kButtonReplace{"FileManagerLocalization.kButtonReplace", u"Replace"};
inline constexpr LocString kButtonSave{"FileManagerLocalization.kButtonSave", u"Save"};
inline constexpr LocString kButtonStop{"FileManagerLocalization.kButtonStop", u"Stop"};
// Appended with no blank to an item's full name to name a new alias of it.
inline constexpr LocString kDefaultAliasName{"FileManagerLocalization.kDefaultAliasName", u"Alias"};
inline constexpr LocString kdefaultClipName{"FileManagerLocalization.kdefaultClipName", u"New Clip"};
inline constexpr LocString kDeleteFolderExplanation{"FileManagerLocalization.kDeleteFolderExplanation", u"All folders and clips inside this folder wil also be deleted."};
// ^1: the folder's name in double quotes.
inline constexpr LocString kDeleteFolderMessage{"FileManagerLocalization.kDeleteFolderMessage", u"Are you sure you want to delete the folder ^1?"};
inline constexpr LocString kErrCouldNotActivateFinder{"FileManagerLocalization.kErrCouldNotActivateFinder", u"The Finder could not be brought to the front."};
inline constexpr LocString kErrCouldNotSelectFile{"FileManagerLocalization.kErrCouldNotSelectFile", u"The item could not be selected."};
inline constexpr LocString kErrFileAccessDenied{"FileManagerLocalization.kErrFileAccessDenied", u"Access denied!"};
inline constexpr LocString kErrFileInUse{"FileManagerLocalization.kErrFileInUse", u"The file is in use."};
// ^1: the new name as typed; the double quotes are part of the text.
inline constexpr LocString kErrFileNameExists{"FileManagerLocalization.kErrFileNameExists", u"The name \"^1\" is already taken. Please choose a different name."};
inline constexpr LocString kErrFileNameInvalid{"FileManagerLocalization.kErrFileNameInvalid", u"Invalid file name."};
inline constexpr LocString kErrFileNotFound{"FileManagerLocalization.kErrFileNotFound", u"File not found!"};
inline constexpr LocString kErrFileNotSaved{"FileManagerLocalization.kErrFileNotSaved", u"The file could not be saved."};
inline constexpr LocString kErrOutOfMemory{"FileManagerLocalization.kErrOutOfMemory", u"Out of memory!"};
// Ends with a blank; the error code follows on a second line.
inline constexpr LocString kErrUnknown{"FileManagerLocalization.kErrUnknown", u"An unknown error has occurred. The error code return is "};
// ^1: the existing item's name in double quotes.
inline constexpr LocString kReplaceMessage{"FileManagerLocalization.kReplaceMessage", u"An item named ^1 already exists in this location. Do you want to replace it with the one you're moving?"};
// The same question for a copy, which moves nothing. ^1: the existing item's name in double quotes.
inline constexpr LocString kReplaceCopyMessage{"FileManagerLocalization.kReplaceCopyMessage", u"An item named ^1 already exists in this location. Do you want to replace it with the one you're copying?"};
// Ends in one ellipsis character (U+2026).
inline constexpr LocString kSaveAsDialogTitle{"FileManagerLocalization.kSaveAsDialogTitle", u"Save As\u2026"};
// Ends in three full stops.
inline constexpr LocString kSaveAsPromptText{"FileManagerLocalization.kSaveAsPromptText", u"Save Clip as..."};

// Every constant above, in the order above.
[[nodiscard]] std::span<const LocString> all();
} // namespace FileManagerLocalization
