/*
 * Gives GUI tests two means of checking: pictures of widgets, and a log of the events they
 * receive. grab() renders a widget into a Shot, whose methods take and return logical coordinates
 * and convert them by the scale found at that moment. TestCanvas and TestMenuItem write events as
 * lines of text into a list the test owns, and answer with values or callbacks the test sets
 * beforehand. MenuChooser stands in for the popup menu while it lives, so a contextual menu can be
 * answered without a user.
 */
#include "GuiTestSupport.h"

#include <QPixmap>

namespace guitest {

// One logical pixel covers scale by scale image pixels: at scale 2, (3, 4) covers columns 6 to 7
// and rows 8 to 9. The colour counts only if the whole block agrees; a mixed block, or one that
// reaches outside the image, gives an invalid colour.
QColor Shot::at(int x, int y) const
{
    QColor first;
    for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
            const QPoint p(x * scale + dx, y * scale + dy);
            if (!image.rect().contains(p))
                return {};
            const QColor c = image.pixelColor(p);
            if (!first.isValid())
                first = c;
            else if (c != first)
                return {};
        }
    }
    return first;
}

QRect Shot::inkBox(const QColor &background) const
{
    // The bounds start inverted, so the first differing pixel sets all four; right still at -1
    // means that none was found.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    // Division rounds down to the logical pixel that holds each edge: at scale 2, image columns 5
    // to 8 become 2 to 4.
    return QRect(QPoint(left / scale, top / scale), QPoint(right / scale, bottom / scale));
}

Shot grab(QWidget *widget)
{
    const QPixmap pixmap = widget->grab();
    Shot shot;
    // RGB32 carries no alpha, so colours compare by red, green and blue alone.
    shot.image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    // Rounds to the nearest whole scale, since Shot counts in whole blocks of pixels: 1.25 becomes
    // 1 and 1.5 becomes 2.
    shot.scale = int(pixmap.devicePixelRatio() + 0.5);
    return shot;
}

int expectedScale()
{
    // Qt gives 0 when the variable is unset or is no whole number, so "1.5" also ends in scale 1.
    const int scale = qEnvironmentVariableIntValue("QT_SCALE_FACTOR");
    return scale > 0 ? scale : 1;
}

std::string colourName(const QColor &colour)
{
    return colour.isValid() ? colour.name().toStdString() : std::string("(mixed)");
}

TestCanvas::TestCanvas(QWidget *parent, QStringList *log, const QString &name)
    : toolkit::Canvas(parent)
    , log(log)
    , tag(name)
{
    setName(name);
}

void TestCanvas::note(const QString &event)
{
    // Without a log the canvas stays silent. The tag goes in front so that several canvases can
    // share one list and still be told apart.
    if (log)
        log->append(tag.isEmpty() ? event : tag + QLatin1Char(' ') + event);
}

void TestCanvas::Event_Open()
{
    note(QStringLiteral("Open"));
}

void TestCanvas::Event_Close()
{
    note(QStringLiteral("Close"));
}

void TestCanvas::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    // Painting is not logged, so the number of repaints does not disturb comparisons of the event
    // list.
    if (paint)
        paint(g);
}

bool TestCanvas::Event_MouseDown(int x, int y)
{
    note(QStringLiteral("MouseDown %1,%2%3").arg(x).arg(y).arg(toolkit::IsContextualClick() ? " contextual" : ""));
    return takeMouseDown;
}

void TestCanvas::Event_MouseDrag(int x, int y)
{
    note(QStringLiteral("MouseDrag %1,%2").arg(x).arg(y));
}

void TestCanvas::Event_MouseUp(int x, int y)
{
    note(QStringLiteral("MouseUp %1,%2").arg(x).arg(y));
}

void TestCanvas::Event_MouseMove(int x, int y)
{
    note(QStringLiteral("MouseMove %1,%2").arg(x).arg(y));
}

void TestCanvas::Event_DoubleClick(int x, int y)
{
    note(QStringLiteral("DoubleClick %1,%2").arg(x).arg(y));
}

bool TestCanvas::Event_MouseWheel(int x, int y, int deltaX, int deltaY)
{
    note(QStringLiteral("MouseWheel %1,%2 %3,%4").arg(x).arg(y).arg(deltaX).arg(deltaY));
    return takeWheel;
}

bool TestCanvas::Event_KeyDown(const QString &key)
{
    QString shown;
    // Control characters are written as their code, so Return reads "#13" and stays visible in a
    // comparison.
    for (const QChar c : key)
        shown += c.unicode() < 32 || c.unicode() == 127 ? QStringLiteral("#%1").arg(c.unicode()) : QString(c);
    note(QStringLiteral("KeyDown %1").arg(shown));
    return takeKeys;
}

bool TestCanvas::Event_ConstructContextualMenu(toolkit::MenuItem &base, int x, int y)
{
    note(QStringLiteral("ConstructContextualMenu %1,%2%3").arg(x).arg(y).arg(toolkit::IsContextualClick() ? " contextual" : ""));
    return buildMenu ? buildMenu(base) : false;
}

bool TestCanvas::Event_ContextualMenuAction(toolkit::MenuItem &hitItem)
{
    note(QStringLiteral("ContextualMenuAction %1").arg(hitItem.text()));
    return true;
}

bool TestCanvas::Event_DragEnter(toolkit::DragItem &, int action)
{
    note(QStringLiteral("DragEnter %1").arg(action));
    return false;
}

bool TestCanvas::Event_DragOver(int x, int y, toolkit::DragItem &, int action)
{
    note(QStringLiteral("DragOver %1,%2 %3").arg(x).arg(y).arg(action));
    // Runs after the entry is logged; false is returned whether or not a callback is set.
    if (overCursor)
        overCursor();
    return false;
}

void TestCanvas::Event_DragExit(toolkit::DragItem &, int)
{
    note(QStringLiteral("DragExit"));
}

void TestCanvas::Event_DropObject(toolkit::DragItem &drag, int action)
{
    note(QStringLiteral("DropObject %1").arg(action));
    if (dropped)
        dropped(drag, action);
}

TestMenuItem::TestMenuItem(const QString &text, QStringList *log, bool handles)
    : toolkit::MenuItem(text, text)
    , m_log(log)
    , m_handles(handles)
{
}

bool TestMenuItem::Event_Action()
{
    // Unlike TestCanvas, the item writes without checking for a list, so the log passed in must
    // not be null.
    m_log->append(QStringLiteral("Action %1").arg(text()));
    return m_handles;
}

void TestMenuItem::Event_EnableMenu()
{
    m_log->append(QStringLiteral("EnableMenu %1").arg(text()));
    // Sets the state the test chose in enableTo each time the event arrives, replacing whatever
    // the item had.
    setEnabled(enableTo);
}

MenuChooser::MenuChooser(const QString &choice)
{
    // The presenter captures this, so the chooser must stay in place while installed. Choosers
    // that overlap have to end in reverse order, as each restores the presenter it found.
    m_previous = toolkit::MenuItem::setPopupPresenter([this, choice](toolkit::MenuItem &menu, const QPoint &) {
        ++shown;
        shownTexts.clear();
        toolkit::MenuItem *chosen = nullptr;
        // The walk goes on after a match so that shownTexts records the whole menu; the first item
        // with the wanted text wins. An empty choice, or one not found, returns null, meaning
        // nothing was chosen.
        for (toolkit::MenuItem *item : menu.descendants()) {
            shownTexts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
            if (!chosen && !choice.isEmpty() && item->text() == choice)
                chosen = item;
        }
        return chosen;
    });
}

MenuChooser::~MenuChooser()
{
    toolkit::MenuItem::setPopupPresenter(m_previous);
}

} // namespace guitest
