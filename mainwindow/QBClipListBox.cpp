#include "mainwindow/QBClipListBox.h"

#include "app/Prefs.h"
#include "app/QBMessaging.h"
#include "clips/QBClip.h"
#include "mainwindow/QBClipListController.h"
#include "strings/LocStrings.h"
#include "ui/QBCursor.h"
#include "ui/QBTheme.h"
#include "ui/UITheme.h"
#include "ui/extendCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <cmath>

namespace {

// A square picture of side points x the whole scale factor: the gradient seen through glyph,
// which draws the opaque parts (in any colour) into a painter over the picture's pixels.
toolkit::PicturePtr maskedPicture(int side, const QImage &fill, const std::function<void(QPainter &, int e)> &glyph)
{
    const int e = UITheme::WholeScalingFactor();
    QImage shape(side * e, side * e, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        glyph(p, e);
    }
    return QBTheme::glyphPicture(toolkit::Picture(shape), side * e, fill);
}

// The clip's XML under its class code and, in UTF-16, as "utxt".
void putClipText(toolkit::DragItem &drag, const QBClip &clip)
{
    const QString text = clip.clipBoardAsClipBoardString();
    drag.setRawData(clip.clipClass(), text.toUtf8());
    drag.setRawData(QStringLiteral("utxt"), QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
}

void drawStar(QPainter &p, int e)
{
    // A five-pointed star filling the 14-point square.
    const double c = 7.0 * e, outer = 6.8 * e, inner = 2.9 * e;
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2) ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c + r * std::cos(a), c + 0.5 * e + r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.fillPath(star, Qt::black);
}

void drawSelectedMark(QPainter &p, int e)
{
    // A rightward triangle in the box 2e, 2e, 10e x 12e.
    QPainterPath mark;
    mark.moveTo(2.0 * e, 2.0 * e);
    mark.lineTo(12.0 * e, 8.0 * e);
    mark.lineTo(2.0 * e, 14.0 * e);
    mark.closeSubpath();
    p.fillPath(mark, Qt::black);
}

} // namespace

QBClipListBox::QBClipListBox(QWidget *parent)
    : UIListBoxwithCustomCell(parent)
{
}

QBClipListBox::~QBClipListBox() = default;

QBClipListController *QBClipListBox::clipListBoxController() const
{
    return ClipListBoxControllerRef.data();
}

void QBClipListBox::setClipListBoxController(QBClipListController *controller)
{
    if (controller)
        ClipListBoxControllerRef = controller;
}

QBClipViewerPane *QBClipListBox::clipViewer() const
{
    const QBClipListController *controller = clipListBoxController();
    return controller ? controller->clipViewer() : nullptr;
}

UIListBoxSourcePtr QBClipListBox::source() const
{
    const QBClipListController *controller = clipListBoxController();
    return controller ? controller->source : UIListBoxSourcePtr();
}

void QBClipListBox::overCursor(toolkit::DragItem &, int)
{
    QBCursor::notAllowedIcon();
}

void QBClipListBox::createIcons()
{
    const int e = UITheme::WholeScalingFactor();
    if (!favoritesIcon)
        favoritesIcon = maskedPicture(14, extendCanvas::CreateGradient(14 * e, 14 * e, QColor(0xFFC200), QColor(0xC75500)), drawStar);
    if (!selectedIcon)
        selectedIcon = maskedPicture(14, extendCanvas::CreateGradient(14 * e, 14 * e, QColor(0x3A9855), QColor(0x107522)),
                                     drawSelectedMark);
    if (!selectedIconInverted) {
        QImage white(14 * e, 14 * e, QImage::Format_ARGB32_Premultiplied);
        white.fill(Qt::white);
        selectedIconInverted = maskedPicture(14, white, drawSelectedMark);
    }
}

bool QBClipListBox::getDragItem(toolkit::DragItem &drag, const toolkit::FolderItem &file, const std::shared_ptr<QBClip> &clip,
                                const QString &privateType, const QByteArray &privateData)
{
    bool result = false;
    if (!file.isNull()) {
        if (file.exists()) {
            drag.setRawData(QStringLiteral("furl"), QUrl::fromLocalFile(file.nativePath()).toString().toUtf8());
            result = true;
        }
        // A file without a clip (a folder, a file that is no clip file) travels as a file.
        if (clip && !clip->clipBoard().documentElement().isNull()) {
            putClipText(drag, *clip);
            result = true;
        }
    }
    if (!privateType.isEmpty()) {
        drag.setPrivateRawData(privateType, privateData);
        result = true;
    }
    return result;
}

bool QBClipListBox::getDragItems(toolkit::DragItem &drag, const toolkit::FolderItem &file, const std::shared_ptr<QBClip> &clip,
                                 const QString &privateType, const QByteArray &privateData)
{
    bool result = false;
    if (!file.isNull() && file.exists()) {
        drag.setRawData(QStringLiteral("furl"), QUrl::fromLocalFile(file.nativePath()).toString().toUtf8());
        result = true;
    }
    if (clip && !clip->clipBoard().documentElement().isNull()) {
        putClipText(drag, *clip);
        result = true;
    }
    if (!privateType.isEmpty())
        drag.setPrivateRawData(privateType, privateData);
    return result;
}

void QBClipListBox::handleConvert(const std::shared_ptr<QBClip> &clip)
{
    if (QBClipListController *controller = clipListBoxController(); controller && controller->convertClipHandler)
        controller->convertClipHandler(clip);
}

void QBClipListBox::handleOpen(const std::shared_ptr<QBClip> &clip)
{
    if (QBClipListController *controller = clipListBoxController(); controller && controller->openClipHandler)
        controller->openClipHandler(clip);
}

void QBClipListBox::HandleSet(bool success, const QString &detail)
{
    if (success) {
        if (Prefs::GetPref(QStringLiteral("GrowlCopySuccessNotification")).toBool())
            QBMessaging::QBMsgNotification(locGrowlStrings::kCopyNotificationType.text(), locGrowlStrings::kClipSet.text(),
                                           QString(), detail, QString());
    } else if (Prefs::GetPref(QStringLiteral("GrowlCopyFailNotification")).toBool()) {
        QBMessaging::QBMsgNotification(locGrowlStrings::kErrorNotificationType.text(), locGrowlStrings::kClipNotSet.text(),
                                       QString(), detail, QString());
    }
}

void QBClipListBox::refreshList(const UIListBoxSourcePtr &, int)
{
    loadList();
}

void QBClipListBox::restoreSort()
{
    setColumnSortDirection(0, sortDirection);
    setSortedColumn(0);
    Sort();
}

QColor QBClipListBox::setBackGroundColor(int) const
{
    return QColor(0xFFFFFF);
}

bool QBClipListBox::addNewRow(const UIListBoxSourcePtr &)
{
    AddRow(QString());
    return true;
}

void QBClipListBox::SetHeaders()
{
    DeleteAllRows();
}

bool QBClipListBox::cellPaint(toolkit::Graphics &, int, int)
{
    return false;
}

void QBClipListBox::sourceLoaded()
{
    restoreSort();
}

void QBClipListBox::Event_DoubleClick(int, int, int, int)
{
    const int index = ListIndex();
    if (index == -1)
        return;
    openClip(getListBoxSource(index), index);
}

bool QBClipListBox::Event_DragRow(toolkit::DragItem &drag, int row)
{
    return createDrag(row, drag);
}

bool QBClipListBox::Event_DragOver(int, int, toolkit::DragItem &drag, int action)
{
    overCursor(drag, action);
    return false;
}

bool QBClipListBox::Event_HeaderPressed(int column)
{
    sortColumn = column;
    sortDirection = ColumnSortDirection(column);
    return false;
}
