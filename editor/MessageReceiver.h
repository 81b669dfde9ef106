// MessageReceiver: what the editor's message bus delivers to. The editor field implements it and
// registers for the messages of the objects it owns (its line table, its highlighter, its
// autocomplete pop-up).
#pragma once

class Message;

class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // Called once per delivered message of a type the receiver registered for, in the thread
    // that delivers (the poster's for sendMessage, the main thread for queued messages). The
    // receiver may add entries to the message as its answer.
    virtual void receiveMessage(Message &message) = 0;
};
