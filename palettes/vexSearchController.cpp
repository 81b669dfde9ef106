/*
 * Turns the events of a tab's search field into calls on the vexWindow that owns it. Keystrokes
 * and sent searches go to UpdateWindow, Return goes to typeIntoFileMaker, and a finished edit goes
 * through PaletteFileMemory into the context file's memory, from which SetRecentSearches later
 * refills the field.
 */
#include "palettes/vexSearchController.h"

#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerFile.h"
#include "palettes/PaletteFileMemory.h"
#include "palettes/vexWindow.h"
#include "toolkit/TabPanel.h"

vexSearchController::vexSearchController(QWidget *parent, vexWindow &window)
    : NSSearchFieldControl(parent)
    , m_window(window)
{
    loadMenu(QString()); // the recent searches are the file's, not stored
    View()->setMaximumRecents(kMaximumRecents);
    actionHandle = [this](const QString &) { Event_Action(); };
    // The desktop's field sends its search on Return; the list follows every keystroke too.
    textDidChangeHandle = [this](QLineEdit &) {
        Event_Action();
        return true;
    };
    keyDownHandle = [this](const QString &key, const QString &) { KeyDown(key); };
    textDidEndEditingHandle = [this](QLineEdit &) {
        Event_TextDidEndEditing();
        return true;
    };
}

void vexSearchController::Event_Action()
{
    const std::shared_ptr<FileMakerApp> app = PaletteFileMemory::currentApp();
    if (!app)
        return;
    // Without a context file the name of the last listed file is passed on, because UpdateWindow
    // with no name would run ClearAll and wipe the text being typed.
    m_window.UpdateWindow(app->contextFile ? QString() : m_window.fileNameOfOccurenceList);
}

void vexSearchController::KeyDown(const QString &key)
{
    // Character 13 is the carriage return, and tab 0 holds the table occurrences; other keys and
    // tabs end here.
    if (!PaletteFileMemory::currentApp() || key.isEmpty() || key.at(0).unicode() != 13
        || m_window.TabPanel1->Value() != 0)
        return;
    m_window.typeIntoFileMaker(View()->StringValue());
}

void vexSearchController::Event_TextDidEndEditing()
{
    const QString text = View()->StringValue();
    const FileMakerFilePtr file = PaletteFileMemory::contextFile();
    if (text.isEmpty() || !file)
        return;
    // TabPanel1_Change sets currentPanel last, so an edit that ends before the tab change is
    // finished is still filed under the tab being left.
    View()->setRecentSearches(PaletteFileMemory::recordRecentSearch(*file, m_window.currentPanel, text));
}

void vexSearchController::SetRecentSearches()
{
    const FileMakerFilePtr file = PaletteFileMemory::contextFile();
    if (!file)
        return;
    View()->setRecentSearches(PaletteFileMemory::recentSearches(*file, m_window.TabPanel1->Value()));
}

void vexSearchController::ClearRecentSearch()
{
    View()->setRecentSearches({});
}
