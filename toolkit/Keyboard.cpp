#include "toolkit/Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace toolkit::Keyboard {

namespace {

QString code(int c)
{
    return QString(QChar(c));
}

Qt::KeyboardModifiers liveModifiers()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Qt::NoModifier;
    return QGuiApplication::queryKeyboardModifiers();
}

} // namespace

QString KeyString(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Home: return code(1);
    case Qt::Key_Enter: return code(3);
    case Qt::Key_End: return code(4);
    case Qt::Key_Backspace: return code(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return code(9);
    case Qt::Key_PageUp: return code(11);
    case Qt::Key_PageDown: return code(12);
    case Qt::Key_Return: return code(13);
    case Qt::Key_Escape: return code(27);
    case Qt::Key_Left: return code(28);
    case Qt::Key_Right: return code(29);
    case Qt::Key_Up: return code(30);
    case Qt::Key_Down: return code(31);
    case Qt::Key_Delete: return code(127);
    default: break;
    }
    // Ctrl with a letter or a sign types a control code (Ctrl+H a Backspace, Ctrl+D an End);
    // only the keys above may carry one, so such a key types nothing.
    const QString text = event.text();
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return QString();
    }
    return text;
}

bool AsyncShiftKey()
{
    return liveModifiers().testFlag(Qt::ShiftModifier);
}

bool AsyncCommandKey()
{
    return liveModifiers().testFlag(Qt::ControlModifier);
}

bool AsyncOptionKey()
{
    return liveModifiers().testFlag(Qt::AltModifier);
}

bool AsyncControlKey()
{
    return liveModifiers().testFlag(Qt::MetaModifier);
}

} // namespace toolkit::Keyboard
