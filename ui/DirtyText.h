// DirtyText: a toolkit text control (Base: a TextField or a TextArea) that remembers the text it
// was given (initialText) and notes in isDirty that its text has changed since. DirtyTextField
// and DirtyTextArea are the two Quillbox uses.
//
// Every change of the text, typed, pasted or set by code, sets isDirty and then raises TextChange
// (to a subclass, then the owner's textChangeHandler), so the handler already reads true. The
// text is not compared with initialText: typing a character and deleting it leaves the control
// dirty. Assigning initialText sets the text (which may raise TextChange), keeps the string and
// clears isDirty; nothing else clears it.
#pragma once

#include <QString>
#include <functional>

template <class Base>
class DirtyText : public Base {
public:
    explicit DirtyText(QWidget *parent = nullptr)
        : Base(parent)
    {
    }

    [[nodiscard]] QString initialText() const { return mInitialText; }
    void setInitialText(const QString &text)
    {
        this->setText(text);
        mInitialText = text;
        isDirty = false;
    }
    bool isDirty = false;

    std::function<void(DirtyText &)> textChangeHandler; // the owner's TextChange

protected:
    virtual void TextChange()
    {
        if (textChangeHandler)
            textChangeHandler(*this);
    }
    void Event_TextChange() override
    {
        isDirty = true;
        TextChange();
    }

private:
    QString mInitialText;
};
