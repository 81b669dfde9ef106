// NativeSearchField: the desktop's search field: a line edit with a leading search button that
// opens the search menu, a clear button while it holds text, and a list of recent searches.
//
// Recent searches: a search that is sent (Return with text, or a recent search chosen from the
// menu) goes to the front of the list; an equal entry already there moves up instead of being
// repeated; the list keeps at most maximumRecents entries (the oldest go). setRecentSearches
// replaces the list as given (cut to the maximum).
//
// The search menu is shown from its template (searchMenuTemplate), whose tags say what an item
// is: 1000 the recent-searches title (and its separator), 1001 the place of the recent searches,
// 1002 the item that clears them, 1003 an item shown only while there are none. Items of tags
// 1000, 1001 and 1002 show only while there are recent searches; other items show as they are.
// Choosing a recent search puts it in the field and sends the action; choosing the clear item
// empties the list and raises RecentSearchesCleared.
//
// Events (protected virtuals, at the toolkit's event boundary): Action (the search is sent);
// KeyDown(key) before the field takes a key (true keeps the key from it); textShouldBeginEditing
// at the first change of a round of editing (false refuses the change); TextDidBeginEditing,
// TextDidChange (every change by the user), textShouldEndEditing and TextDidEndEditing when the
// round ends (Return, or the focus leaving). The text object of these events is the field itself.
#pragma once

#include "platform/NativeMenu.h"

#include <QLineEdit>
#include <QStringList>
#include <memory>

class QAction;

namespace platform {

class NativeSearchField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr qint64 kRecentsTitleTag = 1000;
    static constexpr qint64 kRecentsTag = 1001;
    static constexpr qint64 kClearRecentsTag = 1002;
    static constexpr qint64 kNoRecentsTag = 1003;

    explicit NativeSearchField(QWidget *parent = nullptr);
    ~NativeSearchField() override;

    [[nodiscard]] QString StringValue() const { return text(); }
    void setStringValue(const QString &value) { setText(value); }
    // Takes the keyboard focus with the whole text selected.
    void selectText();

    [[nodiscard]] std::shared_ptr<NativeMenu> searchMenuTemplate() const { return m_template; }
    void setSearchMenuTemplate(std::shared_ptr<NativeMenu> menu) { m_template = std::move(menu); }
    [[nodiscard]] int maximumRecents() const { return m_maximumRecents; }
    void setMaximumRecents(int maximum);
    [[nodiscard]] QStringList recentSearches() const { return m_recents; }
    void setRecentSearches(const QStringList &searches);

    // -- what the user does, for the presenter and tests
    // Sends the search (as Return does): records the text among the recent searches, then Action.
    void sendAction();
    // The search menu as it shows now: its entries' texts in order ("-" for a separator).
    [[nodiscard]] QStringList menuTexts() const;
    // Chooses the entry of the search menu with that text (a recent search or a template item);
    // false when the menu shows none.
    bool chooseMenuEntry(const QString &text);
    // Opens the search menu below the search button (as a click on it does).
    void popUpSearchMenu();

protected:
    virtual void Event_Action() {}
    virtual bool Event_KeyDown(const QString &key) { return false; }
    virtual bool Event_textShouldBeginEditing(QLineEdit &text) { return true; }
    virtual void Event_TextDidBeginEditing(QLineEdit &text) {}
    virtual void Event_TextDidChange(QLineEdit &text) {}
    virtual bool Event_textShouldEndEditing(QLineEdit &text) { return true; }
    virtual void Event_TextDidEndEditing(QLineEdit &text) {}
    virtual void Event_RecentSearchesCleared() {}

    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void record(const QString &search);
    void endEditing();
    void fillMenu(QMenu &menu);

    std::shared_ptr<NativeMenu> m_template;
    QStringList m_recents;       // newest first
    int m_maximumRecents = 10;
    bool m_editing = false;      // a round of editing has begun and not ended
    QAction *m_searchButton = nullptr; // owned by the field
    QAction *m_clearButton = nullptr;  // owned by the field
};

} // namespace platform
