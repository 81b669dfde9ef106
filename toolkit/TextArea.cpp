/*
 * Passes the editor's textChanged signal to Event_TextChange through Application::runGuarded.
 */
#include "toolkit/TextArea.h"

#include "toolkit/Application.h"

namespace toolkit {

TextArea::TextArea(QWidget *parent)
    : QPlainTextEdit(RectControl::hostFor(parent))
    , RectControl(this)
{
    setTabChangesFocus(true);
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] { Application::runGuarded([this] { Event_TextChange(); }); });
}

TextArea::~TextArea() = default;

void TextArea::setText(const QString &text)
{
    // setPlainText resets the cursor and undo history even for equal text.
    if (text != toPlainText())
        setPlainText(text);
}

} // namespace toolkit
