// UISearchField: the design the two search fields share (NSToolbarSearchField in a toolbar,
// NSSearchFieldControl in a window's layout): a native search field with a fixed search menu
// ("Clear", the recent-searches title and their place), at most 20 recent searches, the list kept
// in the preferences under the key its owner gives, and every event passed on to a delegate, so
// the owner reacts without subclassing.
//
// Stored form: under prefName the preferences hold the list of strings exactly as the field holds
// it (newest first). It is read by loadMenu and updatePrefName and stored at every Action (before
// the action delegate runs, so the delegate already sees it) and before a change of key. Choosing
// "Clear" in the menu stores the emptied list at once, so a cleared history stays cleared after a
// restart (until then the list reached the store only at the next search). An empty key reads and
// stores nothing; the store is never given an empty key. Nothing is caught: an error of the store
// or of a delegate goes to whoever sent the event.
#pragma once

#include "platform/NativeSearchField.h"

#include <QString>
#include <functional>

class NSSearchFieldControl;

class UISearchField : public platform::NativeSearchField {
public:
    using actionDelegate = std::function<void(const QString &text)>;
    using textDelegate = std::function<bool(QLineEdit &text)>;
    using keyDelegate = std::function<void(const QString &key, const QString &text)>;

    static constexpr int kMaximumRecents = 20;

    explicit UISearchField(QWidget *parent = nullptr);
    ~UISearchField() override;

    // -- delegates (empty: that call is off)
    actionDelegate actionHandle;
    textDelegate textDidBeginEditingHandle;
    textDelegate textDidChangeHandle;
    textDelegate textDidEndEditingHandle;
    textDelegate textShouldBeginEditingHandle;
    textDelegate textShouldEndEditingHandle;

    // Stores the list under the present key, switches to the new one and shows the list stored
    // there (an empty list when nothing or no list is stored, or the key is empty).
    virtual void updatePrefName(const QString &key);
    // Empties the text (the recent searches and the delegates stay; no delegate is called).
    virtual void Clear();
    // Takes the keyboard focus with the whole text selected.
    virtual void SetFocus();

protected:
    // Builds the search menu, sets the maximum and shows the list stored under key (when a list
    // is stored; otherwise the recent searches stay as they are). The previous list is not stored.
    void loadMenu(const QString &key);
    void savePrefs();

    keyDelegate m_keyDownHandle; // the control's key delegate (NSSearchFieldControl)

    void Event_Action() override;
    bool Event_KeyDown(const QString &key) override;
    bool Event_textShouldBeginEditing(QLineEdit &text) override;
    void Event_TextDidBeginEditing(QLineEdit &text) override;
    void Event_TextDidChange(QLineEdit &text) override;
    bool Event_textShouldEndEditing(QLineEdit &text) override;
    void Event_TextDidEndEditing(QLineEdit &text) override;
    void Event_RecentSearchesCleared() override;

private:
    friend class NSSearchFieldControl;

    QString m_prefName;                                     // empty: neither read nor stored
    std::shared_ptr<platform::NativeMenu> m_searchFieldMenu; // the template loadMenu built
};
