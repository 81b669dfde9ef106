// SuggestionWindow: the autocomplete pop-up: a frameless floating window filled by one list of
// options, made by the editor field for one pop-up and never reused. It asks the field for the
// options and then owns the keyboard: arrows move through the list; Return, Enter, Tab, Space
// or a click choose; Escape, Backspace or Delete dismiss; any other key goes back to the field,
// which edits its text, and the list is filled again from the field's new options.
//
// Messages (type and sender: this window; entry 1 the kind), all sent at once:
//   1 cancelled (2: true when the user dismissed it, false when the list lost the focus)
//   2 a request for the field's current options, which the field adds as entry 3 (an
//     AutocompleteOptionsPtr) while it handles the message
//   3 a key to type (2: the key)
//   4 an option chosen (2: its text; "" when no row was selected)
// The field registers for them before show().
//
// States: Open -(first cancel or submit: one kind 1 or 4 message)-> Reported -(10 ms)-> Closed.
// Once reported, nothing is reported again. The window deletes itself when it closes, so the
// field keeps only a guarded pointer to it. Deleted while still open, it reports a cancel (not
// by the user) from its destructor, while it is whole, and starts no timer.
#pragma once

#include "AutocompleteOptions.h"
#include "toolkit/Window.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace toolkit {
class Listbox;
}

class SuggestionWindow : public toolkit::Window {
public:
    static constexpr int RowHeight = 14;
    static constexpr int CloseDelayMs = 10;

    explicit SuggestionWindow(QWidget *parent = nullptr);
    ~SuggestionWindow() override;

    // Asks the field for its options; with some, fills the list, puts the window's top-left
    // corner at (x, y) on the screen (moved up when it would reach below the main screen),
    // shows it and gives the list the focus. Without options nothing happens.
    void show(int x, int y);
    // Fills the list (the first row selected), widens the window to the widest option + 10 (it
    // never narrows here) and sets its height to rows x 14 + 4, at most half the main screen.
    void loadSuggestions(const QStringList &options);
    void cancel(bool byUser);
    // The option chosen; "" stands for the selected row.
    void submit(const QString &option);

    // -- the list's events (public for the tests that drive them)
    // The key as the toolkit's key string; true when the window took it.
    bool optionList_KeyDown(const QString &key);
    bool optionList_CellClick(int row, int column, int x, int y);
    void optionList_LostFocus();

    [[nodiscard]] toolkit::Listbox *optionList() const { return m_list; }
    [[nodiscard]] bool optionSubmitted() const { return m_optionSubmitted; }
    [[nodiscard]] bool closingTimerRunning() const { return m_timer.isActive(); }

private:
    // Sends the request (kind 2) and answers the options the field added, or null.
    [[nodiscard]] AutocompleteOptionsPtr requestOptions();
    void send(int kind, const QVariant &argument = {});
    void StartTimer() { m_timer.start(); }

    toolkit::Listbox *m_list = nullptr; // owned by the window
    QTimer m_timer;                     // one shot: closes the window
    bool m_optionSubmitted = false;
};
