// listSelectionNotifier: a list that tells receivers of each change of its selection, besides its
// own Change event. The toolkit's Listbox is one; receivers are not owned and remove themselves
// before they go.
#pragma once

namespace toolkit {

class Listbox;

class ListSelectionNotificationReceiver {
public:
    virtual ~ListSelectionNotificationReceiver() = default;
    // The selection of sender changed (after its Change event).
    virtual void listSelectionChanged(Listbox &sender) = 0;
};

class listSelectionNotifier {
public:
    virtual ~listSelectionNotifier() = default;
    // Adding a receiver twice keeps one; removing one that is not there does nothing.
    virtual void addListSelectionNotificationReceiver(ListSelectionNotificationReceiver *receiver) = 0;
    virtual void removeListSelectionNotificationReceiver(ListSelectionNotificationReceiver *receiver) = 0;
};

} // namespace toolkit
