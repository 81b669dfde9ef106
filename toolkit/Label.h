// Label: a text that the window shows; one line unless MultiLine, which wraps it at the label's
// width.
#pragma once

#include "toolkit/RectControl.h"

#include <QLabel>

namespace toolkit {

class Label : public QLabel, public RectControl {
public:
    explicit Label(QWidget *parent = nullptr, const QString &text = {});
    ~Label() override;

    [[nodiscard]] ControlKind Kind() const override { return ControlKind::Label; }
    [[nodiscard]] bool MultiLine() const override { return wordWrap(); }
    // A wrapped label reads from its top; a one-line label sits in its middle.
    void setMultiLine(bool on);
    [[nodiscard]] QString Text() const { return text(); }
    void setText(const QString &text) { QLabel::setText(text); }
    void setTextColor(const QColor &colour);
};

} // namespace toolkit
