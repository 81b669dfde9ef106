#include "toolkit/HelpTag.h"

#include <QApplication>
#include <QToolTip>
#include <limits>

namespace toolkit::HelpTag {

namespace {

// The tooltip's own hiding rule takes a display time; "stay" is as long as Qt allows.
constexpr int kStayMs = std::numeric_limits<int>::max() / 2;

} // namespace

void Show(const QString &text, int x, int y, bool autoHide)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QToolTip::hideText();
    if (text.isEmpty())
        return;
    QToolTip::showText(QPoint(x, y), text, nullptr, QRect(), autoHide ? -1 : kStayMs);
}

void Hide()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QToolTip::hideText();
}

QString Text()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !QToolTip::isVisible())
        return {};
    return QToolTip::text();
}

} // namespace toolkit::HelpTag
