// CanvasSmartSplitterDebugger: the overlay on which splitters in debug mode draw themselves, their
// limits and offsets with small labels, and a box around every control they lay out. A developer
// aid: the window that wants it places one canvas (transparent to the mouse); it covers the whole
// window from its Open on.
//
// It keeps a screen-sized picture with a mask, made at the first clearing in debug mode and kept
// until the canvas goes. Marks gather until the next clearing (clearP); a paint shows only the
// part of the picture inside the drawn box, the smallest rectangle around every rectangle drawn
// since the last clearing, so lines and labels outside every rectangle do not show. A change of
// the canvas's size clears the picture after the paint that noticed it. Every splitter of the
// window that is in debug mode draws into the same picture. Main thread only.
#pragma once

#include "toolkit/Canvas.h"
#include "toolkit/Picture.h"

#include <QString>
#include <memory>

class SmartSplitter;

class CanvasSmartSplitterDebugger : public toolkit::Canvas {
public:
    explicit CanvasSmartSplitterDebugger(QWidget *parent = nullptr);
    ~CanvasSmartSplitterDebugger() override;

    bool debug = false; // set and cleared by the splitters' setDebug

    virtual void clearP();
    virtual void markControl(toolkit::RectControl *control);
    virtual void markSplitter(SmartSplitter *splitter, qint64 minLimit, qint64 maxLimit, bool vertical);

    // -- for tests and the splitter's own checks
    [[nodiscard]] toolkit::Picture *picture() const { return m_p.get(); }
    [[nodiscard]] QRect drawnBox() const { return QRect(QPoint(int(m_minXdrawn), int(m_minYdrawn)), QPoint(int(m_maxXdrawn) - 1, int(m_maxYdrawn) - 1)); }
    [[nodiscard]] int boxHeight() const { return m_boxHeight; }
    // Draws a label box as markSplitter does (align 0 left, 1 centred, 2 right); the picture must exist.
    void drawBoxedString(const QString &text, qint64 x, qint64 y, int align);

protected:
    void Event_Open() override;
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;

private:
    [[nodiscard]] bool createP(); // true when there is no picture afterwards
    void drawBox(toolkit::RectControl *control);
    void drawX(toolkit::RectControl *control);
    void drawLine(qint64 x1, qint64 y1, qint64 x2, qint64 y2);
    void drawRect(qint64 x, qint64 y, qint64 width, qint64 height);

    std::unique_ptr<toolkit::Picture> m_p; // owned; null until the first clearing in debug mode
    QColor m_pen = Qt::black;              // the picture's current pen colour
    int m_boxHeight = 11;
    bool m_alreadyWarned = false;
    qint64 m_minXdrawn = 0, m_minYdrawn = 0, m_maxXdrawn = 0, m_maxYdrawn = 0;
    int m_lastWidth = 0, m_lastHeight = 0;
};
