/*
 * Fills a preference dictionary with its fallback values during construction, so a new object is
 * complete without a further call. The two path helpers are static and hold no state: the
 * constructor uses them for its path entries, and other code can call them without an object.
 * Entries are stored under literal keys, so a key renamed here must be renamed for its readers
 * too.
 */
#include "app/QBDefaultPrefs.h"

#include "toolkit/SpecialFolder.h"

namespace {
// Where the desktop keeps the system's applications (their launcher entries); it stands where
// the default editor path names the Applications folder.
const char *const kApplicationsFolder = "/usr/share/applications";
} // namespace

QString QBDefaultPrefs::defaultClipsPath()
{
    return toolkit::SpecialFolder::Documents().child(QStringLiteral("Quillbox Clips")).nativePath();
}

QString QBDefaultPrefs::defaultExternalEditorPath()
{
    // Plain text joining, giving /usr/share/applications/TextEdit.app; nothing here checks that
    // such a file exists.
    return QString::fromLatin1(kApplicationsFolder) + QStringLiteral("/TextEdit.app");
}

QBDefaultPrefs::QBDefaultPrefs()
{
    // Computed once so that both entries start equal: with Documents at /home/user/Documents, each
    // reads /home/user/Documents/Quillbox Clips.
    const QString clipsPath = defaultClipsPath();
    setValue(QStringLiteral("clipsPath"), clipsPath);
    setValue(QStringLiteral("lastPath"), clipsPath);
    setValue(QStringLiteral("windowToolbarVisible"), true);
    setValue(QStringLiteral("MainWindow_Splitter_Browser_Collapsed"), false);
    setValue(QStringLiteral("MainWindow_SplitterList_Collapsed"), false);
    setValue(QStringLiteral("inspector_visible"), false);
    setValue(QStringLiteral("source_linenumbers"), true);
    setValue(QStringLiteral("source_hiddencharacters"), false);
    setValue(QStringLiteral("source_font"), QStringLiteral("Monaco"));
    // The cast stores a 64-bit integer; a bare 12 would be an int.
    setValue(QStringLiteral("source_fontsize"), qint64(12));
    setValue(QStringLiteral("OccSelectorMenu"), true);
    setValue(QStringLiteral("recordClipHistory"), true);
    // While true, QBApplication::updateDock shows the unread count; false makes it set 0.
    setValue(QStringLiteral("recordDock"), true);
    // False makes QBApplication::Close leave the unread marks as they are.
    setValue(QStringLiteral("recordSetUnreadOnClose"), false);
    setValue(QStringLiteral("language"), QStringLiteral("en"));
    setValue(QStringLiteral("about_top"), qint64(100));
    setValue(QStringLiteral("about_left"), qint64(400));
    setValue(QStringLiteral("prefs_lastPane"), qint64(0));
    setValue(QStringLiteral("searchWrapAround"), true);
    setValue(QStringLiteral("searchIgnoreCase"), true);
    setValue(QStringLiteral("searchStartFromTop"), false);
    setValue(QStringLiteral("searchRegExSearch"), false);
    setValue(QStringLiteral("searchGreedy"), false);
    setValue(QStringLiteral("searchDotMatch"), false);
    setValue(QStringLiteral("searchTargetAsOnelIne"), false);
    setValue(QStringLiteral("autoPaste"), false);
    setValue(QStringLiteral("showMainWindowOnStartup"), true);
    setValue(QStringLiteral("hideMainWindowOnSwitchAway"), false);
    setValue(QStringLiteral("externalEditorPath"), defaultExternalEditorPath());
}
