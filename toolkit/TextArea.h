// TextArea: a multi-line plain-text field with its scroll bars. TextChange follows every change
// of its text, typed, pasted or set by code.
#pragma once

#include "toolkit/RectControl.h"

#include <QPlainTextEdit>

namespace toolkit {

class TextArea : public QPlainTextEdit, public RectControl {
public:
    explicit TextArea(QWidget *parent = nullptr);
    ~TextArea() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::EditField; }
    [[nodiscard]] bool MultiLine() const override { return true; }
    [[nodiscard]] bool ScrollBarVertical() const override { return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff; }
    [[nodiscard]] bool ScrollBarHorizontal() const override
    {
        return horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    }
    [[nodiscard]] QString Text() const { return toPlainText(); }
    void setText(const QString &text);
    [[nodiscard]] bool ReadOnly() const { return isReadOnly(); }
    void setReadOnly(bool on) { QPlainTextEdit::setReadOnly(on); }
    void SelectAll() { selectAll(); }

protected:
    virtual void Event_TextChange() {}
};

} // namespace toolkit
