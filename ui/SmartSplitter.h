// SmartSplitter: a thin bar that the user drags to share a window's space between the controls on
// either side of it. When the bar moves, the controls attached to it move, grow, shrink, stay
// centred or are hidden; the controls keep their toolkit locks, so between moves they follow the
// window by their anchors as any control does.
//
// Words: a vertical bar (narrower than tall, unless SwapOrientation) moves left and right; its
// position is its Left, its thickness its Width, the window extent the Width of its window (the
// ControlSet that holds it). A horizontal bar uses Top, Height and the window's Height. The
// minimum side lies left of (above) the bar, the maximum side right of (below) it.
//
// Life: the bar initialises once, at its Open or at the first operation that needs it: it records
// the owner's settings (a non-zero MinLimit, MaxLimit or offset counts as chosen by the owner),
// raises Open (the owner attaches controls there), attaches the controls that border it when the
// owner attached none (AutoAttachEdge: distances strictly below it; 0 attaches nothing), and
// derives its limits. Close releases the attached controls, then raises Close.
//
// Moving (moveDistance, the core of every move): a request that lands in the first half of a stop
// zone (MinLimit .. MinLimit + MinLimitOffset, likewise at the maximum) snaps the bar to the limit,
// one in the second half stops it at the zone's edge; StopAtMinOffset / StopAtMaxOffset forbid
// the zone; the maximum side is decided last and wins; then the bar is held inside
// MinLimit .. MaxLimit. After a move the attached controls are laid out (adjustAttachedControls)
// and Moved(distance) is raised; with DisableLiveDrag the controls follow once, at the release.
// The layout hides a control that has become too small, is covered by the bar or sticks out of
// its parent, and shows again only the controls it hid itself: one its owner hid stays hidden.
// A re-layout (behave) re-derives the limits from the window as it now is and settles the bar:
// a snapped bar stays at its limit, a proportional one returns to its proportion.
//
// Proportion: 0.0 at proportionMin, 1.0 at proportionMax. A range of no width (proportionMax
// equal to proportionMin) has no proportion to divide out: the bar then counts as proportion 0.0.
//
// Misuse by the owner (a control that is not attached, an empty bar asked to move) is ignored,
// and said in a message box only when showWarningsDialogs is set after the bar initialised.
//
// Drawing: the optional grip (HandleType, handleCount, handleDimple, handleLarge), on whole pixels
// without antialiasing; with DisableLiveDrag an outline while it is dragged; then the owner's
// Paint over it. The cursor is the east-west (north-south) splitter cursor unless concealed or
// disabled.
//
// Main thread only. Events raised from inside (Open, Moved) may call back into the bar.
#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Graphics.h"
#include "ui/CanvasSmartSplitterDebugger.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

class SmartSplitter : public toolkit::Canvas {
public:
    explicit SmartSplitter(QWidget *parent = nullptr);
    ~SmartSplitter() override;

    // -- the owner's handlers of the bar's own events (the bar is the sender); empty: nothing
    std::function<void(SmartSplitter &)> openHandler;
    std::function<void(SmartSplitter &)> closeHandler;
    std::function<void(SmartSplitter &, int x, int y)> mouseDownHandler; // its answer is not used
    std::function<void(SmartSplitter &, int x, int y)> mouseDragHandler;
    std::function<void(SmartSplitter &, int x, int y)> mouseUpHandler;
    std::function<void(SmartSplitter &)> mouseEnterHandler;
    std::function<void(SmartSplitter &, qint64 distance)> movedHandler;
    std::function<void(SmartSplitter &, toolkit::Graphics &g)> paintHandler;

    // -- settings of the window's layout (read at initialisation; owners may also write the limits)
    qint64 MinLimit = 0;             // 0: derived from the minimum control (9999: the same, transiently)
    qint64 MaxLimit = 0;             // 0: derived from the maximum control or the window's extent
    qint64 MinLimitOffset = 0;       // width of the stop zone inside MinLimit, at least 0
    qint64 MaxLimitOffset = 0;       // width of the stop zone inside MaxLimit, at least 0
    bool StopAtMinOffset = false;    // never enter the minimum stop zone (no snapping)
    bool StopAtMaxOffset = false;
    bool StayProportional = false;   // a re-layout returns the bar to its proportion
    bool DisableLiveDrag = false;    // the controls follow once, at the release
    bool DoubleClickable = false;    // a double-click sends the bar to one of its stops
    bool SwapOrientation = false;
    qint64 AutoAttachEdge = 0;       // tolerance of attachNearbyControls, pixels
    bool doNotAttachEmbeddedControls = false;
    bool showWarningsDialogs = false;
    int HandleType = 5;              // grip style asked for by the layout (5: none)
    int handleCount = 0;
    bool handleDimple = false;
    bool handleLarge = false;
    bool Debug = false;

    // -- drag state the grab handle drives (SmartSplitterHandle)
    bool mouseDownTriggered = false;
    qint64 mouseDownX = 0;
    qint64 mouseDownY = 0;
    qint64 positionAtMouseDown = 0;

    // -- state, read-only for owners
    [[nodiscard]] bool isVertical() const { return m_isVertical; }
    [[nodiscard]] bool atMinLimit() const { return m_atMinLimit; }
    [[nodiscard]] bool atMaxLimit() const { return m_atMaxLimit; }
    [[nodiscard]] bool conceal() const { return m_conceal; }
    [[nodiscard]] double proportionMin() const { return m_proportionMin; }
    [[nodiscard]] double proportionMax() const { return m_proportionMax; }
    [[nodiscard]] bool initializedSmartSplitter() const { return m_initialized; }
    [[nodiscard]] qint64 positionAtOpen() const { return m_positionAtOpen; }
    [[nodiscard]] double proportionAtOpen() const { return m_proportionAtOpen; }

    // -- the attached controls (parallel lists, index i describes attachedControl(i))
    [[nodiscard]] int attachedCount() const { return int(m_attached.size()); }
    [[nodiscard]] toolkit::RectControl *attachedControl(int i) const { return m_attached.value(i).control; }
    [[nodiscard]] bool attachedControlBehind(int i) const { return m_attached.value(i).behind; }
    [[nodiscard]] bool attachedControlShouldMove(int i) const { return m_attached.value(i).shouldMove; }
    [[nodiscard]] bool attachedControlShouldResize(int i) const { return m_attached.value(i).shouldResize; }
    [[nodiscard]] bool attachedControlShouldCenter(int i) const { return m_attached.value(i).shouldCenter; }
    [[nodiscard]] qint64 attachedControlMinSizeVisible(int i) const { return m_attached.value(i).minSizeVisible; }
    [[nodiscard]] bool attachedControlNormallyVisible(int i) const { return m_attached.value(i).normallyVisible; }
    // The index of control among the attached ones; -1 when it is not attached.
    [[nodiscard]] int attachedIndex(const toolkit::RectControl *control) const;
    [[nodiscard]] toolkit::RectControl *minAttachedControl() const { return m_minAttachedControl; }
    [[nodiscard]] toolkit::RectControl *maxAttachedControl() const { return m_maxAttachedControl; }
    [[nodiscard]] CanvasSmartSplitterDebugger *debugCanvas() const { return m_debugCanvas; }

    // -- attaching
    virtual void attach(toolkit::RectControl *control);
    virtual void attachNearbyControls();
    virtual void setAttachedControlMinSizeVisible(toolkit::RectControl *control, qint64 size);
    virtual void setAttachedControlNormallyVisible(toolkit::RectControl *control, bool visible);
    virtual void setAttachedControlShouldCenter(toolkit::RectControl *control, bool center);
    virtual void setAttachedControlShouldMove(toolkit::RectControl *control, bool move);
    virtual void setAttachedControlShouldResize(toolkit::RectControl *control, bool resize);
    // Raises NilObjectException for a null control when onlyIfFarther is set.
    virtual void setMinAttachedControl(toolkit::RectControl *control, bool onlyIfFarther);
    virtual void setMaxAttachedControl(toolkit::RectControl *control, bool onlyIfFarther);
    virtual void unAttach(toolkit::RectControl *control, bool quietly);
    virtual void unAttachAllControls();

    // -- position, limits and moving
    [[nodiscard]] virtual qint64 position();
    [[nodiscard]] virtual double proportion();
    virtual void setPosition(qint64 target);
    // value: a Double (or Single); another type shows a warning (with showWarningsDialogs) unless
    // its integer value is 0 or 1.
    virtual void setProportion(const QVariant &value);
    virtual void resetPosition();
    virtual void behave();
    virtual void moveDistance(qint64 distance, bool relayout);
    virtual void setConceal(bool on);
    virtual void setMinLimit(qint64 limit);
    virtual void setMaxLimit(qint64 limit);
    virtual void setMinLimitOffset(qint64 offset);
    virtual void setMaxLimitOffset(qint64 offset);
    // The offset that stops the bar just clear of control; raises NilObjectException for null.
    virtual void setMinLimitOffset(toolkit::RectControl *control);
    virtual void setMaxLimitOffset(toolkit::RectControl *control);

    // -- appearance and debugging
    virtual void setHandleType(int type);
    virtual void setDebug(bool on);

    // The larger of two values taken as real numbers, truncated toward zero.
    [[nodiscard]] static qint64 Max(double a, double b);
    // The grey of value v (0 to 1) in the toolkit's HSV colour.
    [[nodiscard]] static QColor grey(double v);

    // Runs the one-time initialisation now (the toolkit runs it at Open).
    void initialize() { initializeSmartSplitter(); }

protected:
    // The bar's own events, raised to subclasses; each calls the owner's handler.
    virtual void Open();
    virtual void Close();
    virtual void MouseDown(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseUp(int x, int y);
    virtual void MouseEnter();
    virtual void Moved(qint64 distance);
    virtual void Paint(toolkit::Graphics &g);

    // The toolkit's events.
    void Event_Open() override;
    void Event_Close() override;
    void Event_DoubleClick(int x, int y) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseEnter() override;
    void Event_MouseUp(int x, int y) override;
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;

private:
    struct Attached {
        toolkit::RectControl *control = nullptr;
        bool behind = false;
        bool shouldMove = false;
        bool shouldResize = false;
        bool shouldCenter = false;
        qint64 minSizeVisible = 0;
        bool normallyVisible = true;
        bool hiddenByLayout = false; // the layout hid it (too small, covered, outside its parent)
        QPointer<QWidget> guard; // the control's widget; a control that went is passed over
    };

    void initializeSmartSplitter();
    void assignLimits();
    void adjustAttachedControls(qint64 distance, bool relayout);
    void refreshDebugCanvas(bool clear);
    void assignCursor();
    void drawHandle(toolkit::Graphics &g);
    void drawBar(toolkit::Graphics &g, int x, int y);
    void drawDimple(toolkit::Graphics &g, int x, int y);
    [[nodiscard]] bool enabledLook() const;

    [[nodiscard]] bool controlCommonlyHasEmbeddedControls(const toolkit::RectControl *control) const;
    [[nodiscard]] qint64 suggestMinSizeControlShouldBeVisible(const toolkit::RectControl *control) const;
    [[nodiscard]] qint64 suggestOffsetSizeForControl(const toolkit::RectControl *control) const;
    [[nodiscard]] bool suggestWhetherControlShouldResize(const toolkit::RectControl *control) const;
    void warningForControlNotAttached(const toolkit::RectControl *control, const QString &method);
    [[nodiscard]] bool warningIfNonAttached(const QString &method);
    void warn(const QString &message) const;
    // Writes the value through the per-control setter of index; false when control is not attached.
    bool setEntry(toolkit::RectControl *control, const QString &method, const std::function<void(Attached &)> &write);

    // -- geometry in the bar's axis
    [[nodiscard]] qint64 pos() const { return m_isVertical ? Left() : Top(); }
    [[nodiscard]] qint64 thickness() const { return m_isVertical ? Width() : Height(); }
    [[nodiscard]] qint64 windowExtent() const;
    [[nodiscard]] qint64 controlPos(const toolkit::RectControl *c) const { return m_isVertical ? c->Left() : c->Top(); }
    [[nodiscard]] qint64 controlSize(const toolkit::RectControl *c) const;
    [[nodiscard]] QList<toolkit::RectControl *> windowControls() const;
    // The proportion of a position in the range; 0.0 for a range of no width.
    [[nodiscard]] double proportionOf(double position) const;

    QList<Attached> m_attached;
    QPointer<QWidget> m_minGuard;
    QPointer<QWidget> m_maxGuard;
    toolkit::RectControl *m_minAttachedControl = nullptr;
    toolkit::RectControl *m_maxAttachedControl = nullptr;

    // -- fixed at initialisation
    bool m_isVertical = false;
    bool m_minLimitPropSet = false;
    bool m_maxLimitPropSet = false;
    bool m_minLimitOffsetPropSet = false;
    bool m_maxLimitOffsetPropSet = false;
    qint64 m_positionAtOpen = 0;
    qint64 m_windowSizeAtOpen = 0;
    double m_proportionAtOpen = 0.0;
    bool m_initializing = false;
    bool m_initialized = false;
    // -- state
    qint64 m_windowSizeLast = 0;
    double m_proportionMin = 0.0;
    double m_proportionMax = 0.0;
    double m_proportionValue = 0.0;
    bool m_atMinLimit = false;
    bool m_atMaxLimit = false;
    bool m_conceal = false;
    QPointer<CanvasSmartSplitterDebugger> m_debugCanvas; // the window's overlay while debugging
    // -- appearance, fixed at initialisation
    QColor m_colorLight, m_colorLightDisabled, m_colorMedium, m_colorMediumDisabled, m_colorDark, m_colorDarkDisabled;
    using DimpleTable = std::array<std::array<double, 5>, 5>; // [column][row], negative: no pixel
    DimpleTable m_dimplePixelValue{};
    DimpleTable m_dimplePixelValueDisabled{};
};
