#include "ui/UISplitter.h"

#include "toolkit/ControlSet.h"
#include "ui/UIPrefs.h"

#include <QEvent>
#include <algorithm>

UISplitter::UISplitter(QWidget *parent)
    : SmartSplitter(parent)
{
    if (QWidget *window = parentWidget())
        window->installEventFilter(this);
}

UISplitter::~UISplitter() = default;

void UISplitter::RestoreSplitterPosition()
{
    if (prefsName.isEmpty())
        return;
    const QVariant stored = UIPrefs::GetPref(prefsName);
    if (!stored.isValid() || stored.isNull()) {
        UIPrefs::SetPref(prefsName, position());
        keepSidesUsable();
        return;
    }
    setPosition(UIPrefs::GetPref(prefsName).toLongLong());
    behave();
    keepSidesUsable();
}

void UISplitter::SaveSplitterPosition()
{
    if (!prefsName.isEmpty())
        UIPrefs::SetPref(prefsName, chosenPosition());
}

qint64 UISplitter::chosenPosition()
{
    return m_chosen ? *m_chosen : position();
}

void UISplitter::keepSidesUsable()
{
    const toolkit::ControlSet *window = Window();
    if (!initializedSmartSplitter() || (leastBefore <= 0 && leastAfter <= 0) || !window || attachedCount() == 0)
        return;
    const qint64 extent = isVertical() ? window->Width() : window->Height();
    const qint64 thickness = isVertical() ? Width() : Height();
    // A window too narrow for even the minimum side's least (for a moment while the main window
    // lays out its panes, down to no width at all) is left to the locks: the bar's limits would
    // turn over there, and the next size places the bar.
    if (extent < leastBefore + thickness + 1)
        return;
    if (!m_chosen)
        m_chosen = position(); // where the layout put it: the place to go back to
    const qint64 chosen = *m_chosen;
    qint64 place = std::min(chosen, extent - thickness - leastAfter);
    place = std::max(place, std::min(chosen, leastBefore));
    m_yielding = true;
    behave(); // the limits of the window as it is now
    if (place != position())
        setPosition(place);
    m_yielding = false;
}

void UISplitter::Close()
{
    SaveSplitterPosition();
}

void UISplitter::Moved(qint64 distance)
{
    if (!m_yielding)
        m_chosen = position();
    SmartSplitter::Moved(distance);
}

bool UISplitter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == parentWidget() && (leastBefore > 0 || leastAfter > 0)) {
        // The controls follow their locks first, then the bar places them for its least sizes.
        toolkit::RectControl::followResizeOf(parentWidget());
        keepSidesUsable();
    }
    return SmartSplitter::eventFilter(watched, event);
}
