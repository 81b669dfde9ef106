#include "viewer/QBScriptStepsObjectListbox.h"

#include "clips/QBClip.h"
#include "clips/QBScriptStepsObject.h"
#include "toolkit/Graphics.h"
#include "toolkit/RuntimeException.h"
#include "ui/UIPictureCellWithInvert.h"
#include "viewer/clipContainer.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// A picture cell that takes its picture from the step when it paints. A selected row shows the
// same preview with each colour that would not stand out from the selection moved until it
// does (the list has made the selection's colour the backdrop of the cell's text): the step
// keeps the colours that read there, and its flow keywords' blue no longer sinks into the
// selection's. It holds the step weakly: rows drawn for a clip that the pane let go of (another
// clip shown, or this one analysed anew) keep none of its objects, and so none of its document,
// which a step's element would keep whole.
class StepPreviewCell : public UIPictureCellWithInvert {
public:
    StepPreviewCell(std::weak_ptr<QBScriptStepsObject> step, int row)
        : UIPictureCellWithInvert(QString(), 0, 0, nullptr, row, nullptr)
        , m_step(std::move(step))
    {
    }

    void cellPaint(toolkit::Graphics &g, int row) override
    {
        withPreview(g, [&] { UIPictureCellWithInvert::cellPaint(g, row); });
    }
    void cellPaintSelected(toolkit::Graphics &g, int row) override
    {
        withPreview(g, [&] { UIPictureCellWithInvert::cellPaintSelected(g, row); });
    }
    void cellPaintSelectedUnfocus(toolkit::Graphics &g, int row) override
    {
        withPreview(g, [&] { UIPictureCellWithInvert::cellPaintSelectedUnfocus(g, row); });
    }

private:
    template <class Paint>
    void withPreview(toolkit::Graphics &g, Paint &&paint)
    {
        const std::shared_ptr<QBScriptStepsObject> step = m_step.lock();
        const QImage preview = step ? step->preview() : QImage();
        if (!preview.isNull()) {
            icon = std::make_shared<toolkit::Picture>(preview);
            iconSelected = std::make_shared<toolkit::Picture>(g.ReadableTextPicture(preview));
        }
        paint();
        // The step keeps its picture; the cell keeps none, so a long scroll costs no memory here.
        icon.reset();
        iconSelected.reset();
    }

    std::weak_ptr<QBScriptStepsObject> m_step; // the clip's
};

} // namespace

QBScriptStepsObjectListbox::QBScriptStepsObjectListbox(QWidget *parent)
    : QBObjectListbox(parent)
{
}

void QBScriptStepsObjectListbox::customOpen()
{
    for (int column = 0; column < 3 && column < ColumnCount(); ++column) {
        setHeading(column, QStringLiteral(" "));
        setColumnResizable(column, false);
    }
    Open();
}

bool QBScriptStepsObjectListbox::Event_CellTextPaint(toolkit::Graphics &g, int row, int column, int, int y)
{
    if (column != 0 || row >= ListCount())
        return false;
    QPainter &p = g.painter();
    p.setFont(font());
    g.setForeColor(palette().color(Selected(row) ? QPalette::HighlightedText : QPalette::Text));
    p.setPen(g.ReadableForeColor());
    p.drawText(QPoint(kNumberInset, y), Cell(row, 0));
    return true;
}

void QBScriptStepsObjectListbox::fitNumberColumn()
{
    const int widest = std::max(ListCount() - 1, 0);
    const int needed = QFontMetrics(font()).horizontalAdvance(QString::number(widest)) + 2 * kNumberInset;
    const int width = std::max(kNumberColumnWidth, needed);
    if (ColumnWidthActual(0) != width)
        setColumnWidths(QStringLiteral("%1, 30, *").arg(width));
}

void QBScriptStepsObjectListbox::SetRowItems(const UIListBoxSourcePtr &source)
{
    const QBClipObjectPtr object = rowObject(source);
    if (!object)
        return;
    auto step = std::dynamic_pointer_cast<QBScriptStepsObject>(object);
    if (!step)
        throw toolkit::RuntimeException(QStringLiteral("The object of row %1 is not a script step.").arg(source->id));
    fillStepRow(std::move(step));
}

void QBScriptStepsObjectListbox::fillStepRow(std::shared_ptr<QBScriptStepsObject> step)
{
    const int row = LastIndex();
    setCell(row, 0, QString::number(row));
    auto cell = std::make_shared<StepPreviewCell>(std::move(step), row);
    cell->setBackgroundColor(QColor(0xFF, 0xFF, 0xFF));
    customCell(row, 2, cell);
}
