#include "ui/SmartSplitter.h"

#include "toolkit/ControlSet.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/Window.h"
#include "ui/CanvasSmartSplitterDebugger.h"
#include "ui/UIMsgBox.h"

#include <QMetaType>
#include <QStringList>
#include <QWidget>
#include <cmath>

using toolkit::ControlKind;
using toolkit::RectControl;

namespace {

constexpr qint64 kUnsetMinLimit = 9999; // MinLimit's mark for "derive me"
const QString kLineEnd = QStringLiteral("\n");

bool isKind(const RectControl *c, std::initializer_list<ControlKind> kinds)
{
    for (ControlKind k : kinds) {
        if (c->Kind() == k)
            return true;
    }
    return false;
}

const SmartSplitter *asSplitter(const RectControl *c)
{
    return dynamic_cast<const SmartSplitter *>(c);
}

// A dimple table as the design keeps it: five rows of five grey values in hundredths, -1 where
// a corner pixel is missing.
std::array<std::array<double, 5>, 5> dimpleTable(const char *text)
{
    const QStringList fields = QString::fromLatin1(text).split(QLatin1Char(','));
    std::array<std::array<double, 5>, 5> table{};
    for (int row = 1; row <= 5; ++row) {
        for (int column = 1; column <= 5; ++column)
            table[column - 1][row - 1] = fields.value((row - 1) * 5 + column - 1).trimmed().toDouble() / 100.0;
    }
    return table;
}

} // namespace

SmartSplitter::SmartSplitter(QWidget *parent)
    : toolkit::Canvas(parent)
{
}

SmartSplitter::~SmartSplitter() = default;

// -- the bar's own events -----------------------------------------------------------------------

void SmartSplitter::Open()
{
    if (openHandler)
        openHandler(*this);
}

void SmartSplitter::Close()
{
    if (closeHandler)
        closeHandler(*this);
}

void SmartSplitter::MouseDown(int x, int y)
{
    if (mouseDownHandler)
        mouseDownHandler(*this, x, y);
}

void SmartSplitter::MouseDrag(int x, int y)
{
    if (mouseDragHandler)
        mouseDragHandler(*this, x, y);
}

void SmartSplitter::MouseUp(int x, int y)
{
    if (mouseUpHandler)
        mouseUpHandler(*this, x, y);
}

void SmartSplitter::MouseEnter()
{
    if (mouseEnterHandler)
        mouseEnterHandler(*this);
}

void SmartSplitter::Moved(qint64 distance)
{
    if (movedHandler)
        movedHandler(*this, distance);
}

void SmartSplitter::Paint(toolkit::Graphics &g)
{
    if (paintHandler)
        paintHandler(*this, g);
}

// -- helpers -------------------------------------------------------------------------------------

qint64 SmartSplitter::Max(double a, double b)
{
    return qint64(std::trunc(std::max(a, b)));
}

QColor SmartSplitter::grey(double v)
{
    return toolkit::HSV(0, 0, std::clamp(v, 0.0, 1.0));
}

qint64 SmartSplitter::windowExtent() const
{
    const toolkit::ControlSet *set = Window();
    if (!set)
        return 0;
    return m_isVertical ? set->Width() : set->Height();
}

qint64 SmartSplitter::controlSize(const RectControl *c) const
{
    // A size asked below zero (by the layout, or by a control's locks in a narrow window) shows
    // as 0; the layout goes on from the size asked.
    const QSize asked = c->askedSize();
    return m_isVertical ? asked.width() : asked.height();
}

QList<RectControl *> SmartSplitter::windowControls() const
{
    QList<RectControl *> out;
    if (const toolkit::ControlSet *set = Window()) {
        for (int i = 0; i < set->ControlCount(); ++i) {
            if (RectControl *c = set->Control(i))
                out.append(c);
        }
    }
    return out;
}

int SmartSplitter::attachedIndex(const RectControl *control) const
{
    if (!control)
        return -1;
    for (int i = 0; i < m_attached.size(); ++i) {
        if (m_attached[i].control == control && m_attached[i].guard)
            return i;
    }
    return -1;
}

double SmartSplitter::proportionOf(double position) const
{
    const double range = m_proportionMax - m_proportionMin;
    if (range == 0.0)
        return 0.0;
    return (position - m_proportionMin) / range;
}

void SmartSplitter::warn(const QString &message) const
{
    if (showWarningsDialogs)
        UIMsgBox::ShowMessageBox(message);
}

// -- initialisation and limits ---------------------------------------------------------------------

void SmartSplitter::initializeSmartSplitter()
{
    if (m_initialized || m_initializing)
        return;
    m_initializing = true;
    m_isVertical = Width() < Height();
    m_maxLimitPropSet = MaxLimit != 0;
    m_minLimitPropSet = MinLimit != 0;
    m_maxLimitOffsetPropSet = MaxLimitOffset != 0;
    m_minLimitOffsetPropSet = MinLimitOffset != 0;
    if (Debug)
        setDebug(true);
    if (SwapOrientation)
        m_isVertical = !m_isVertical;
    m_positionAtOpen = pos();
    m_windowSizeAtOpen = windowExtent();
    m_windowSizeLast = m_windowSizeAtOpen;
    // Appearance: no focus ring (a canvas takes no focus); then the owner's settings made sane.
    showWarningsDialogs = false;
    MaxLimitOffset = Max(0, double(MaxLimitOffset));
    MinLimitOffset = Max(0, double(MinLimitOffset));
    m_atMaxLimit = false;
    m_atMinLimit = false;
    doNotAttachEmbeddedControls = false;
    if (!m_minLimitPropSet)
        MinLimit = kUnsetMinLimit;
    // The palette for a dark background, enabled and disabled looks.
    m_colorLight = grey(0.58);
    m_colorLightDisabled = grey(0.63);
    m_colorMedium = grey(0.50);
    m_colorMediumDisabled = grey(0.55);
    m_colorDark = grey(0.42);
    m_colorDarkDisabled = grey(0.50);
    assignCursor();
    if (!m_maxLimitPropSet)
        MaxLimit = windowExtent() - thickness();
    setHandleType(HandleType);
    m_dimplePixelValue = dimpleTable("-1,49,9,48,-1,48,2,22,29,56,11,37,64,75,65,57,64,100,100,83,-1,75,96,84,-1");
    m_dimplePixelValueDisabled = dimpleTable("-1,62,42,62,-1,61,38,48,51,65,44,57,71,76,72,67,70,88,89,80,-1,77,87,81,-1");
    unAttachAllControls();
    Open();
    if (m_attached.isEmpty())
        attachNearbyControls();
    assignLimits();
    m_proportionValue = proportionOf(double(pos()));
    m_proportionAtOpen = m_proportionValue;
    m_initialized = true;
    m_initializing = false;
}

void SmartSplitter::assignLimits()
{
    if (MinLimit == kUnsetMinLimit)
        MinLimit = 0;
    if (m_minAttachedControl && m_minGuard) {
        m_proportionMin = double(controlPos(m_minAttachedControl)) - double(thickness());
        if (!m_minLimitPropSet)
            MinLimit = qint64(std::trunc(m_proportionMin));
    }
    if (m_maxAttachedControl && m_maxGuard) {
        m_proportionMax = double(controlPos(m_maxAttachedControl)) + double(controlSize(m_maxAttachedControl));
        if (!m_maxLimitPropSet)
            MaxLimit = qint64(std::trunc(m_proportionMax));
    } else {
        m_proportionMax = double(windowExtent() + MaxLimit - m_windowSizeLast);
        if (!m_maxLimitPropSet)
            MaxLimit = qint64(std::trunc(m_proportionMax));
    }
    m_windowSizeLast = windowExtent();
}

// -- attaching -------------------------------------------------------------------------------------

bool SmartSplitter::controlCommonlyHasEmbeddedControls(const RectControl *c) const
{
    return isKind(c, {ControlKind::TabPanel, ControlKind::PagePanel, ControlKind::GroupBox, ControlKind::Canvas,
                      ControlKind::Rectangle, ControlKind::EditField, ControlKind::Listbox});
}

qint64 SmartSplitter::suggestMinSizeControlShouldBeVisible(const RectControl *c) const
{
    if (c->Kind() == ControlKind::Listbox)
        return 20;
    if (m_isVertical && isKind(c, {ControlKind::CheckBox, ControlKind::RadioButton}))
        return 18;
    if (m_isVertical && c->Kind() == ControlKind::EditField)
        return 20;
    if (m_isVertical && c->Kind() == ControlKind::PopupMenu)
        return 18;
    if (isKind(c, {ControlKind::GroupBox, ControlKind::PagePanel, ControlKind::TabPanel}))
        return 28;
    return 2;
}

qint64 SmartSplitter::suggestOffsetSizeForControl(const RectControl *c) const
{
    const ControlKind k = c->Kind();
    if (k == ControlKind::TabPanel)
        return 140;
    if (isKind(c, {ControlKind::GroupBox, ControlKind::PagePanel}))
        return 100;
    if (k == ControlKind::Listbox && m_isVertical)
        return 86;
    if (k == ControlKind::Listbox && !m_isVertical && c->ScrollBarHorizontal())
        return 66;
    if (k == ControlKind::EditField && m_isVertical)
        return c->ScrollBarVertical() ? 80 : 60;
    if (k == ControlKind::EditField && !m_isVertical && c->MultiLine() && c->ScrollBarHorizontal())
        return 46;
    if (m_isVertical && isKind(c, {ControlKind::CheckBox, ControlKind::RadioButton}))
        return 60;
    if (m_isVertical && isKind(c, {ControlKind::PopupMenu, ControlKind::Label}))
        return 40;
    return 30;
}

bool SmartSplitter::suggestWhetherControlShouldResize(const RectControl *c) const
{
    if (const SmartSplitter *other = asSplitter(c)) {
        const bool otherVertical = other->Width() < other->Height();
        if (otherVertical == m_isVertical)
            return false;
    }
    if (m_isVertical ? (c->LockLeft() && c->LockRight()) : (c->LockTop() && c->LockBottom()))
        return true;
    const ControlKind k = c->Kind();
    if (isKind(c, {ControlKind::Separator, ControlKind::Rectangle, ControlKind::Placard, ControlKind::ImageWell,
                   ControlKind::Canvas, ControlKind::Listbox}))
        return true;
    if (k == ControlKind::EditField && (m_isVertical || c->MultiLine()))
        return true;
    if (k == ControlKind::Label && !m_isVertical && c->MultiLine())
        return true;
    if (k == ControlKind::PopupMenu && m_isVertical)
        return true;
    if (isKind(c, {ControlKind::GroupBox, ControlKind::PagePanel, ControlKind::TabPanel}))
        return true;
    return false;
}

void SmartSplitter::attach(RectControl *control)
{
    initializeSmartSplitter();
    if (!control || control == this || control->Kind() == ControlKind::Line)
        return;
    RectControl *parent = control->Parent();
    bool parentAttached = false;
    for (const Attached &a : std::as_const(m_attached)) {
        if (!a.guard)
            continue;
        if (a.control == control) {
            warn(QStringLiteral("The control '") + control->Name() + QStringLiteral("' is already attached to smartSplitter '")
                 + Name() + QStringLiteral("'.   This attach request will be ignored."));
            return;
        }
        if (parent && a.control == parent)
            parentAttached = true;
    }
    Attached entry;
    entry.control = control;
    entry.guard = control->widget();
    entry.normallyVisible = control->Visible();
    entry.shouldCenter = false;
    entry.minSizeVisible = suggestMinSizeControlShouldBeVisible(control);
    const qint64 end = controlPos(control) + controlSize(control);
    const bool minimumSide = controlPos(control) < pos();
    if (minimumSide) {
        entry.behind = true;
        entry.shouldMove = false;
        if (!parentAttached) {
            entry.shouldResize = suggestWhetherControlShouldResize(control);
        } else {
            const qint64 parentEnd = controlPos(parent) + controlSize(parent);
            entry.shouldResize = std::abs(parentEnd - end) < 5 && suggestWhetherControlShouldResize(control);
        }
    } else {
        entry.behind = false;
        entry.shouldMove = !parentAttached;
        entry.shouldResize = !parentAttached && suggestWhetherControlShouldResize(control);
    }
    m_attached.append(entry);
    if (minimumSide)
        setMinAttachedControl(control, true);
    else
        setMaxAttachedControl(control, true);
    const qint64 offset = suggestOffsetSizeForControl(control);
    if (minimumSide && !m_minLimitOffsetPropSet)
        MinLimitOffset = Max(double(MinLimitOffset), double(offset));
    if (!minimumSide && !m_maxLimitOffsetPropSet)
        MaxLimitOffset = Max(double(MaxLimitOffset), double(offset));
    if (!doNotAttachEmbeddedControls && controlCommonlyHasEmbeddedControls(control)) {
        for (RectControl *child : windowControls()) {
            if (child->Parent() == control)
                attach(child);
        }
    }
}

void SmartSplitter::attachNearbyControls()
{
    initializeSmartSplitter();
    const qint64 t = AutoAttachEdge;
    if (t <= 0)
        return;
    RectControl *barParent = Parent();
    const bool onPages = barParent && isKind(barParent, {ControlKind::TabPanel, ControlKind::PagePanel});
    for (RectControl *c : windowControls()) {
        if (c->Parent() != barParent)
            continue;
        if (onPages && c->TabPanelIndex() != TabPanelIndex())
            continue;
        // Along the bar: b..B the bar's extent, cs..ce the control's.
        const qint64 b = m_isVertical ? Top() : Left();
        const qint64 B = b + (m_isVertical ? Height() : Width());
        const qint64 cs = m_isVertical ? c->Top() : c->Left();
        const qint64 ce = cs + (m_isVertical ? c->Height() : c->Width());
        const bool along = (b - t < cs && cs < B + t) || (b - t < ce && ce < B + t) || (cs - t < b && B < ce + t);
        if (!along)
            continue;
        // Across the bar: the control ends at the bar's near edge or begins at its far edge.
        const qint64 p = pos();
        const qint64 cp = controlPos(c);
        const qint64 cend = cp + (m_isVertical ? c->Width() : c->Height());
        if (std::abs(p - cend) < t || std::abs(p + thickness() - cp) < t)
            attach(c);
    }
}

void SmartSplitter::setMinAttachedControl(RectControl *control, bool onlyIfFarther)
{
    initializeSmartSplitter();
    if (!onlyIfFarther) {
        m_minAttachedControl = control;
    } else {
        if (!control)
            throw toolkit::NilObjectException(QStringLiteral("setMinAttachedControl was given no control."));
        if (!m_minAttachedControl || !m_minGuard || controlPos(control) < controlPos(m_minAttachedControl))
            m_minAttachedControl = control;
    }
    m_minGuard = m_minAttachedControl ? m_minAttachedControl->widget() : nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxAttachedControl(RectControl *control, bool onlyIfFarther)
{
    initializeSmartSplitter();
    if (!onlyIfFarther) {
        m_maxAttachedControl = control;
    } else {
        if (!control)
            throw toolkit::NilObjectException(QStringLiteral("setMaxAttachedControl was given no control."));
        if (!m_maxAttachedControl || !m_maxGuard
            || controlPos(control) + controlSize(control)
                   > controlPos(m_maxAttachedControl) + controlSize(m_maxAttachedControl))
            m_maxAttachedControl = control;
    }
    m_maxGuard = m_maxAttachedControl ? m_maxAttachedControl->widget() : nullptr;
    refreshDebugCanvas(true);
}

bool SmartSplitter::setEntry(RectControl *control, const QString &method, const std::function<void(Attached &)> &write)
{
    const int i = attachedIndex(control);
    if (i < 0) {
        warningForControlNotAttached(control, method);
        return false;
    }
    write(m_attached[i]);
    return true;
}

void SmartSplitter::setAttachedControlMinSizeVisible(RectControl *control, qint64 size)
{
    setEntry(control, QStringLiteral("setAttachedControlMinSizeVisible"), [&](Attached &a) { a.minSizeVisible = size; });
}

void SmartSplitter::setAttachedControlNormallyVisible(RectControl *control, bool visible)
{
    setEntry(control, QStringLiteral("setAttachedControlNormallyVisible"),
             [&](Attached &a) { a.normallyVisible = visible; });
}

void SmartSplitter::setAttachedControlShouldMove(RectControl *control, bool move)
{
    setEntry(control, QStringLiteral("setAttachedControlShouldMove"), [&](Attached &a) { a.shouldMove = move; });
}

void SmartSplitter::setAttachedControlShouldResize(RectControl *control, bool resize)
{
    setEntry(control, QStringLiteral("setAttachedControlShouldResize"), [&](Attached &a) {
        a.shouldResize = resize;
        if (resize)
            a.shouldCenter = false;
    });
}

void SmartSplitter::setAttachedControlShouldCenter(RectControl *control, bool center)
{
    const bool set = setEntry(control, QStringLiteral("setAttachedControlShouldCenter"), [&](Attached &a) {
        a.shouldCenter = center;
        if (center)
            a.shouldResize = false;
    });
    if (set) {
        assignLimits();
        adjustAttachedControls(0, false);
    }
}

void SmartSplitter::unAttach(RectControl *control, bool quietly)
{
    if (!control) {
        if (!quietly)
            warningForControlNotAttached(nullptr, QStringLiteral("unAttach"));
        return;
    }
    const int i = attachedIndex(control);
    if (i < 0) {
        if (!quietly)
            warningForControlNotAttached(control, QStringLiteral("unAttach"));
        return;
    }
    m_attached.removeAt(i);
    if (controlCommonlyHasEmbeddedControls(control)) {
        for (RectControl *child : windowControls()) {
            if (child->Parent() == control)
                unAttach(child, true);
        }
    }
}

void SmartSplitter::unAttachAllControls()
{
    m_attached.clear();
    m_minAttachedControl = nullptr;
    m_maxAttachedControl = nullptr;
    m_minGuard = nullptr;
    m_maxGuard = nullptr;
}

void SmartSplitter::warningForControlNotAttached(const RectControl *control, const QString &method)
{
    if (!showWarningsDialogs)
        return;
    if (!control) {
        warn(QStringLiteral("The control passed to the SmartSplitter '") + Name() + QStringLiteral("' method '") + method
             + QStringLiteral("' is NIL.") + kLineEnd + kLineEnd
             + QStringLiteral("Don't go calling this method with nonexistent controls!"));
    } else {
        warn(QStringLiteral("The control '") + control->Name() + QStringLiteral("' passed to the SmartSplitter '") + Name()
             + QStringLiteral("' method '") + method + QStringLiteral("' has not been attached.") + kLineEnd + kLineEnd
             + QStringLiteral("Control must be attached BEFORE calling this method."));
    }
}

bool SmartSplitter::warningIfNonAttached(const QString &method)
{
    for (const Attached &a : std::as_const(m_attached)) {
        if (a.guard)
            return false;
    }
    warn(QStringLiteral("SmartSplitter '") + Name() + QStringLiteral("' method '") + method + QStringLiteral("' WARNING:")
         + kLineEnd + kLineEnd
         + QStringLiteral("All controls should be attached BEFORE calling this method.   Call will be ignored."));
    return true;
}

// -- moving ----------------------------------------------------------------------------------------

qint64 SmartSplitter::position()
{
    initializeSmartSplitter();
    return pos();
}

double SmartSplitter::proportion()
{
    initializeSmartSplitter();
    return m_proportionValue;
}

void SmartSplitter::moveDistance(qint64 distance, bool relayout)
{
    initializeSmartSplitter();
    if (MinLimit == kUnsetMinLimit)
        MinLimit = 0;
    const qint64 current = pos();
    if (relayout && StayProportional)
        distance = qint64(std::trunc(m_proportionMin + (m_proportionMax - m_proportionMin) * m_proportionValue)) - current;
    // The minimum side: snap in the first half of the stop zone, stop at its edge in the second.
    if ((double(MinLimit) + double(MinLimitOffset) / 2.0 > double(current + distance) || (m_atMinLimit && relayout))
        && !StopAtMinOffset) {
        m_atMinLimit = true;
        distance = MinLimit - current;
    } else {
        m_atMinLimit = false;
        if (current + distance < MinLimit + MinLimitOffset)
            distance = MinLimit + MinLimitOffset - current;
    }
    // The maximum side, decided last.
    if ((double(current + distance) > double(MaxLimit) - double(MaxLimitOffset) / 2.0 || (m_atMaxLimit && relayout))
        && !StopAtMaxOffset) {
        m_atMaxLimit = true;
        distance = MaxLimit - current;
    } else {
        m_atMaxLimit = false;
        if (current + distance > MaxLimit - MaxLimitOffset)
            distance = MaxLimit - MaxLimitOffset - current;
    }
    if (current + distance < MinLimit)
        distance = MinLimit - current;
    if (current + distance > MaxLimit)
        distance = MaxLimit - current;
    m_proportionValue = std::clamp(proportionOf(double(current + distance)), 0.0, 1.0);
    if (distance == 0 && !relayout)
        return;
    if (m_isVertical)
        setLeft(int(Left() + distance));
    else
        setTop(int(Top() + distance));
    if (mouseDownTriggered && Debug && m_debugCanvas)
        m_debugCanvas->clearP();
    if (!DisableLiveDrag) {
        adjustAttachedControls(distance, relayout);
        Moved(distance);
    } else if (relayout) {
        adjustAttachedControls(distance, relayout);
    }
}

void SmartSplitter::setPosition(qint64 target)
{
    initializeSmartSplitter();
    if (warningIfNonAttached(QStringLiteral("setPosition")))
        return;
    const qint64 before = pos();
    moveDistance(target - pos(), false);
    if (DisableLiveDrag)
        adjustAttachedControls(pos() - before, true);
    refreshDebugCanvas(true);
}

void SmartSplitter::setProportion(const QVariant &value)
{
    initializeSmartSplitter();
    if (warningIfNonAttached(QStringLiteral("setProportion")))
        return;
    const int type = value.metaType().id();
    const bool real = type == QMetaType::Double || type == QMetaType::Float;
    if (showWarningsDialogs && !real) {
        const qint64 integer = value.toLongLong();
        if (integer != 0 && integer != 1) {
            warn(QStringLiteral("The value type passed to the SmartSplitter '") + Name()
                 + QStringLiteral("' method 'setProportion' is not a single or double.") + kLineEnd + kLineEnd
                 + QStringLiteral("Proportion must be referenced as a single or double - double is preferred as that "
                                  "is how it is referenced internally."));
            return;
        }
    }
    m_proportionValue = value.toDouble();
    m_atMinLimit = false;
    m_atMaxLimit = false;
    const bool stay = StayProportional;
    StayProportional = true;
    behave();
    StayProportional = stay;
    refreshDebugCanvas(true);
}

void SmartSplitter::resetPosition()
{
    initializeSmartSplitter();
    if (StayProportional) {
        setProportion(m_proportionAtOpen);
        return;
    }
    const bool lockedToFarEdge = m_isVertical ? LockRight() : LockBottom();
    if (lockedToFarEdge)
        setPosition(windowExtent() + m_positionAtOpen - m_windowSizeAtOpen);
    else
        setPosition(m_positionAtOpen);
}

void SmartSplitter::behave()
{
    initializeSmartSplitter();
    assignLimits();
    moveDistance(0, true);
    refreshDebugCanvas(false);
}

void SmartSplitter::setConceal(bool on)
{
    initializeSmartSplitter();
    m_conceal = on;
    update();
}

void SmartSplitter::setMinLimit(qint64 limit)
{
    initializeSmartSplitter();
    MinLimit = limit;
    m_minAttachedControl = nullptr;
    m_minGuard = nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxLimit(qint64 limit)
{
    initializeSmartSplitter();
    MaxLimit = limit;
    m_maxAttachedControl = nullptr;
    m_maxGuard = nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimitOffset(qint64 offset)
{
    initializeSmartSplitter();
    MinLimitOffset = Max(double(offset), 0);
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxLimitOffset(qint64 offset)
{
    initializeSmartSplitter();
    MaxLimitOffset = Max(double(offset), 0);
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimitOffset(RectControl *control)
{
    initializeSmartSplitter();
    assignLimits();
    if (!control)
        throw toolkit::NilObjectException(QStringLiteral("setMinLimitOffset was given no control."));
    MinLimitOffset = controlPos(control) + controlSize(control) - MinLimit;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxLimitOffset(RectControl *control)
{
    initializeSmartSplitter();
    assignLimits();
    if (!control)
        throw toolkit::NilObjectException(QStringLiteral("setMaxLimitOffset was given no control."));
    MaxLimitOffset = MaxLimit + thickness() - controlPos(control);
    refreshDebugCanvas(true);
}

// -- laying out the attached controls ---------------------------------------------------------------

void SmartSplitter::adjustAttachedControls(qint64 distance, bool relayout)
{
    const qint64 barPos = pos();
    const qint64 barThickness = thickness();
    // A copy: a control's events during the layout may not change the list under the loop.
    const QList<Attached> attached = m_attached;
    for (const Attached &a : attached) {
        if (!a.guard)
            continue; // the control has gone with its window
        RectControl *c = a.control;
        const qint64 p = controlPos(c);
        const qint64 s = controlSize(c);
        qint64 p2 = p + distance;
        qint64 s2 = s;
        if (a.behind) {
            if (a.shouldCenter) {
                p2 = barThickness / 2 + MinLimit + (barPos - MinLimit) / 2 - s / 2;
            } else {
                if (!a.shouldMove)
                    p2 = p;
                if (a.shouldResize)
                    s2 = s + distance;
            }
        } else {
            if (a.shouldCenter) {
                p2 = barPos + barThickness + (MaxLimit - barPos - barThickness) / 2 - s / 2;
            } else {
                if (!a.shouldMove)
                    p2 = p;
                if (a.shouldResize)
                    s2 = s - distance;
            }
        }
        // The layout shows again only what it hid: a control its owner hid (a viewer's preview
        // while its detail is shown) stays hidden whatever the bar does.
        const auto hide = [&] {
            c->widget()->setVisible(false);
            if (const int i = attachedIndex(c); i >= 0)
                m_attached[i].hiddenByLayout = true;
        };
        if (s2 < 1 && c->Visible())
            hide();
        if (s2 != s) {
            if (m_isVertical)
                c->setWidth(int(s2));
            else
                c->setHeight(int(s2));
        }
        if (p2 != p) {
            if (m_isVertical)
                c->setLeft(int(p2));
            else
                c->setTop(int(p2));
        }
        bool show = s2 >= 1 && s2 >= a.minSizeVisible;
        if (!a.shouldMove && !a.shouldResize) {
            // Covered by the bar: one pixel of overlap is tolerated across a vertical bar, two
            // across a horizontal one.
            if (m_isVertical) {
                if (a.behind ? Left() + 1 < c->Left() + c->Width() : c->Left() < Left() + Width() - 1)
                    show = false;
            } else {
                if (a.behind ? Top() + 2 < c->Top() + c->Height() : c->Top() < Top() + Height() - 2)
                    show = false;
            }
        }
        const RectControl *parent = c->Parent();
        if (!asSplitter(c) && parent && parent->Kind() != ControlKind::EmbeddedWindowControl) {
            if (c->Left() < parent->Left() || parent->Left() + parent->Width() < c->Left() + c->Width()
                || c->Top() < parent->Top() || parent->Top() + parent->Height() < c->Top() + c->Height())
                show = false;
        }
        if (show && !c->Visible()) {
            const int i = attachedIndex(c);
            if (a.normallyVisible && i >= 0 && m_attached[i].hiddenByLayout) {
                c->widget()->setVisible(true);
                m_attached[i].hiddenByLayout = false;
            }
        } else if (!show && c->Visible()) {
            hide();
        }
        if (m_debugCanvas)
            m_debugCanvas->markControl(c);
    }
    if (relayout)
        return;
    for (const Attached &a : attached) {
        if (!a.guard)
            continue;
        if (auto *other = dynamic_cast<SmartSplitter *>(a.control)) {
            other->initializeSmartSplitter();
            if (other->m_isVertical == m_isVertical)
                other->behave();
        }
    }
}

// -- the toolkit's events ---------------------------------------------------------------------------

void SmartSplitter::Event_Open()
{
    initializeSmartSplitter();
}

void SmartSplitter::Event_Close()
{
    unAttachAllControls();
    m_debugCanvas = nullptr;
    Close();
}

bool SmartSplitter::Event_MouseDown(int x, int y)
{
    initializeSmartSplitter();
    if (m_conceal)
        return false;
    assignLimits();
    mouseDownTriggered = true;
    mouseDownX = x;
    mouseDownY = y;
    positionAtMouseDown = pos();
    refreshDebugCanvas(true);
    MouseDown(x, y);
    return true;
}

void SmartSplitter::Event_MouseDrag(int x, int y)
{
    moveDistance(m_isVertical ? x - mouseDownX : y - mouseDownY, false);
    if (m_debugCanvas)
        m_debugCanvas->markSplitter(this, MinLimit, MaxLimit, m_isVertical);
    MouseDrag(x, y);
}

void SmartSplitter::Event_MouseUp(int x, int y)
{
    if (DisableLiveDrag) {
        const qint64 distance = pos() - positionAtMouseDown;
        adjustAttachedControls(distance, false);
        Moved(distance);
    }
    mouseDownTriggered = false;
    if (DisableLiveDrag) {
        if (QWidget *w = window())
            w->update();
        update();
    }
    refreshDebugCanvas(true);
    MouseUp(x, y);
}

void SmartSplitter::Event_MouseEnter()
{
    assignCursor();
    MouseEnter();
}

void SmartSplitter::Event_DoubleClick(int, int)
{
    if (!DoubleClickable)
        return;
    const qint64 maxStop = StopAtMaxOffset ? MaxLimit - MaxLimitOffset : MaxLimit;
    const qint64 minStop = StopAtMinOffset ? MinLimit + MinLimitOffset : MinLimit;
    if (position() == maxStop)
        setPosition(minStop);
    else
        setPosition(maxStop);
}

void SmartSplitter::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    drawHandle(g);
    Paint(g);
}

// -- appearance -------------------------------------------------------------------------------------

void SmartSplitter::setHandleType(int type)
{
    initializeSmartSplitter();
    switch (type) {
    case 0: {
        const qint64 thick = m_isVertical ? Width() : Height();
        const qint64 length = m_isVertical ? Height() : Width();
        const toolkit::Window *w = TrueWindow();
        const bool metal = w && w->frame() == toolkit::Window::Frame::Metal;
        const RectControl *parent = Parent();
        handleDimple = metal && !(parent && parent->Kind() == ControlKind::TabPanel);
        handleLarge = false;
        handleCount = 3;
        if (handleDimple) {
            if (thick > 5 && length > 20) {
                handleLarge = true;
                handleCount = 1;
            }
        } else if (thick > 12 && length > 120) {
            handleLarge = true;
            handleCount = 2;
        } else if (thick < 10) {
            handleCount = 2;
        }
        break;
    }
    case 1: handleDimple = false; handleLarge = false; break;
    case 2: handleDimple = false; handleLarge = true; break;
    case 3: handleDimple = true; handleLarge = false; break;
    case 4: handleDimple = true; handleLarge = true; break;
    default: handleCount = 0; break;
    }
    update();
}

bool SmartSplitter::enabledLook() const
{
    return !m_initialized || (Active() && Enabled());
}

void SmartSplitter::assignCursor()
{
    if (m_conceal || !Enabled())
        setMouseCursor(std::nullopt);
    else
        setMouseCursor(m_isVertical ? toolkit::MouseCursor::SplitterEastWest : toolkit::MouseCursor::SplitterNorthSouth);
}

void SmartSplitter::drawHandle(toolkit::Graphics &g)
{
    if (m_conceal)
        return;
    const int c = Top() < 0 ? Top() : 0;
    if (DisableLiveDrag && mouseDownTriggered) {
        g.setForeColor(m_colorMedium);
        g.ClearRect(1, c + 1, Width() - 2, Height() - c - 2);
        g.DrawRect(0, c, Width(), Height() - c);
    }
    const int n = handleCount;
    const int cx = Width() / 2;
    const int cy = Height() / 2;
    if (n <= 0)
        return;
    if (handleDimple) {
        const int h = handleLarge ? 5 : 3;
        for (int l = h - n * h; l <= n * h; l += 2 * h) {
            if (m_isVertical)
                drawDimple(g, cx, cy - l);
            else
                drawDimple(g, cx - l, cy);
        }
    } else {
        const double h = handleLarge ? 1.5 : 1.0;
        const int start = int(std::trunc(h - n * h));
        const int end = int(std::trunc(n * h));
        const int step = int(std::trunc(2 * h));
        for (int l = start; l <= end; l += step) {
            if (m_isVertical)
                drawBar(g, cx + l, cy);
            else
                drawBar(g, cx, cy + l);
        }
    }
}

void SmartSplitter::drawBar(toolkit::Graphics &g, int x, int y)
{
    const bool enabled = enabledLook();
    const QColor light = enabled ? m_colorLight : m_colorLightDisabled;
    const QColor medium = enabled ? m_colorMedium : m_colorMediumDisabled;
    const QColor dark = enabled ? m_colorDark : m_colorDarkDisabled;
    const int h = handleLarge ? 9 : 5;
    if (!handleLarge) {
        g.setForeColor(dark);
        if (m_isVertical)
            g.DrawLine(x, y - h, x, y + h);
        else
            g.DrawLine(x - h, y, x + h, y);
        return;
    }
    g.setForeColor(light);
    if (m_isVertical) {
        g.DrawLine(x, y - h, x, y + h);
        g.setForeColor(medium);
        g.DrawLine(x - 1, y - h, x - 1, y + h);
        g.DrawLine(x - 1, y - h, x, y - h);
        g.DrawLine(x - 1, y + h, x, y + h);
    } else {
        g.DrawLine(x - h, y, x + h, y);
        g.setForeColor(medium);
        g.DrawLine(x - h, y - 1, x + h, y - 1);
        g.DrawLine(x - h, y - 1, x - h, y);
        g.DrawLine(x + h, y - 1, x + h, y);
    }
}

void SmartSplitter::drawDimple(toolkit::Graphics &g, int x, int y)
{
    if (handleLarge) {
        const DimpleTable &table = enabledLook() ? m_dimplePixelValue : m_dimplePixelValueDisabled;
        for (int k = 1; k <= 5; ++k) {
            for (int i = 1; i <= 5; ++i) {
                const double v = table[i - 1][k - 1];
                if (v >= 0)
                    g.SetPixel(x + i - 3, y + k - 3, grey(v));
            }
        }
        return;
    }
    // Small dimples lighten in an inactive window only while the bar itself is enabled.
    const double d = ((!Active() && Enabled()) || !m_initialized) ? 0.2 : 0.0;
    g.setForeColor(grey(0.68 + d));
    g.FillRect(x - 1, y - 1, 3, 3);
    g.SetPixel(x - 1, y, grey(0.44 + d));
    g.SetPixel(x, y - 1, grey(0.44 + d));
    g.SetPixel(x, y + 1, grey(0.60 + d));
    g.SetPixel(x + 1, y, grey(0.60 + d));
    g.SetPixel(x, y, grey(0.30 + d));
}

// -- debugging --------------------------------------------------------------------------------------

void SmartSplitter::setDebug(bool on)
{
    initializeSmartSplitter();
    Debug = on;
    if (on) {
        for (RectControl *c : windowControls()) {
            if (auto *overlay = dynamic_cast<CanvasSmartSplitterDebugger *>(c)) {
                m_debugCanvas = overlay;
                overlay->debug = true;
                break;
            }
        }
        if (!m_debugCanvas) {
            UIMsgBox::ShowMessageBox(QStringLiteral("SmartSplitter '") + Name()
                                     + QStringLiteral("' needs a CanvasSmartSplitterDebugger to be present in the window "
                                                      "for debug mode to work."));
            Debug = false;
        }
        refreshDebugCanvas(true);
        return;
    }
    if (m_debugCanvas) {
        m_debugCanvas->debug = false;
        refreshDebugCanvas(true);
    }
    m_debugCanvas = nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::refreshDebugCanvas(bool clear)
{
    if (!m_debugCanvas)
        return;
    if (clear)
        m_debugCanvas->clearP();
    m_debugCanvas->markSplitter(this, MinLimit, MaxLimit, m_isVertical);
    m_debugCanvas->setVisible(false);
    m_debugCanvas->setVisible(true);
}
