// TextField: a one-line text field. TextChange follows every change of its text, typed, pasted or
// set by code (setText of the text it already has changes nothing and raises nothing).
#pragma once

#include "toolkit/RectControl.h"

#include <QLineEdit>

namespace toolkit {

class TextField : public QLineEdit, public RectControl {
public:
    explicit TextField(QWidget *parent = nullptr);
    ~TextField() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::EditField; }
    [[nodiscard]] QString Text() const { return text(); }
    void setText(const QString &text) { QLineEdit::setText(text); }
    [[nodiscard]] bool ReadOnly() const { return isReadOnly(); }
    void setReadOnly(bool on) { QLineEdit::setReadOnly(on); }
    // The grey hint shown while the field is empty.
    [[nodiscard]] QString CueText() const { return placeholderText(); }
    void setCueText(const QString &text) { setPlaceholderText(text); }
    void SelectAll() { selectAll(); }

protected:
    virtual void Event_TextChange() {}
};

} // namespace toolkit
