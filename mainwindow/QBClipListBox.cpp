/*
 * Supplies what the clip lists share: it routes list events to hooks, fills drags, makes the row
 * icons and reports pasteboard results. Opened and converted clips leave through handlers held by
 * the controller, which is looked up at each call because the link to it is weak. After a load,
 * sourceLoaded calls restoreSort, which uses the direction remembered by the last header press.
 * The concrete lists supply the rows by overriding loadList, and the base versions of the hooks
 * mostly do nothing or refuse. The icons are shared between lists through a cache kept per scale
 * factor.
 */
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

#include <QHash>
#include <QPainter>
#include <QUrl>

namespace {

// A square picture of side points x the whole scale factor: the gradient seen through glyph,
// which draws the opaque parts (in any colour) into a painter over the picture's pixels.
toolkit::PicturePtr maskedPicture(int side, const QImage &fill, const std::function<void(QPainter &, int e)> &glyph)
{
    // Points become pixels here: 14 points at a factor of 2 give a picture of 28 x 28 pixels. The
    // fill has to be made at that same pixel size, as createIcons does.
    const int e = UITheme::WholeScalingFactor();
    QImage shape(side * e, side * e, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; without this, stray pixels could count as part of the
    // glyph's shape.
    shape.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is handed on, so that drawing is
        // finished when the shape is read.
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
    // The length is in bytes, two for each UTF-16 unit: a text of 3 units gives 6 bytes, in the
    // machine's byte order and with no mark or terminator added. QByteArray copies them, so the
    // local text may go.
    drag.setRawData(QStringLiteral("utxt"), QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
}

// Draws the theme's glyph of that name into the rectangle (in points, times e), scaled to it.
std::function<void(QPainter &, int)> themeGlyph(const QString &name, const QRect &points)
{
    // Name and rectangle are captured by value because the function is called after this one has
    // returned. At a factor of 2 the rectangle (2, 2, 10 x 12) becomes (4, 4, 20 x 24). An unknown
    // glyph draws nothing and leaves the picture transparent.
    return [name, points](QPainter &p, int e) {
        if (const toolkit::PicturePtr glyph = QBTheme::glyph(name)) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(points.topLeft() * e, points.size() * e), glyph->image());
        }
    };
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
    // The same star and mark as the clip-list cell's: the theme's glyphs. Every clip list shows
    // the same three pictures, made once for the scale they are drawn at.
    struct Icons {
        toolkit::PicturePtr favorites, selected, selectedInverted;
    };
    // Shared by all clip lists and not locked, which relies on use from the main thread alone. The
    // key is the scale factor, so a new factor adds a set and leaves the earlier ones in place.
    static QHash<int, Icons> made;
    const int e = UITheme::WholeScalingFactor();
    auto found = made.constFind(e);
    if (found == made.constEnd()) {
        const auto star = themeGlyph(QStringLiteral("iconFavorites"), QRect(0, 0, 14, 14));
        // The mark keeps a margin of 2 points at the left, top and right of the 14 point square
        // and reaches its bottom edge.
        const auto selectedMark = themeGlyph(QStringLiteral("iconSelectedClip"), QRect(2, 2, 10, 12));
        Icons icons;
        icons.favorites =
            maskedPicture(14, extendCanvas::CreateGradient(14 * e, 14 * e, QColor(0xFFC200), QColor(0xC75500)), star);
        icons.selected = maskedPicture(
            14, extendCanvas::CreateGradient(14 * e, 14 * e, QColor(0x3A9855), QColor(0x107522)), selectedMark);
        // A plain white fill in place of a gradient, passed through the same mark, so both
        // versions have the same outline.
        QImage white(14 * e, 14 * e, QImage::Format_ARGB32_Premultiplied);
        white.fill(Qt::white);
        icons.selectedInverted = maskedPicture(14, white, selectedMark);
        found = made.insert(e, icons);
    }
    // Only empty members are filled, so an icon that a list already holds stays, even when this is
    // called again.
    if (!favoritesIcon)
        favoritesIcon = found->favorites;
    if (!selectedIcon)
        selectedIcon = found->selected;
    if (!selectedIconInverted)
        selectedIconInverted = found->selectedInverted;
}

// Returns true when at least one form was put into the drag, and the private type alone is enough.
// The clip's text goes in only along with a file object, though that file need not exist on disk.
bool QBClipListBox::getDragItem(toolkit::DragItem &drag, const toolkit::FolderItem &file, const std::shared_ptr<QBClip> &clip,
                                const QString &privateType, const QByteArray &privateData)
{
    bool result = false;
    if (!file.isNull()) {
        if (file.exists()) {
            drag.setRawData(QStringLiteral("furl"), file.url().toString().toUtf8());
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

// Unlike getDragItem, the clip is taken whether or not there is a file, and the private type does
// not count towards the result: with nothing but a private type this returns false, where
// getDragItem returns true.
bool QBClipListBox::getDragItems(toolkit::DragItem &drag, const toolkit::FolderItem &file, const std::shared_ptr<QBClip> &clip,
                                 const QString &privateType, const QByteArray &privateData)
{
    bool result = false;
    if (!file.isNull() && file.exists()) {
        drag.setRawData(QStringLiteral("furl"), file.url().toString().toUtf8());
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
    // The handler is optional, so it is tested along with the controller; a clip is dropped
    // quietly when either is absent.
    if (QBClipListController *controller = clipListBoxController(); controller && controller->convertClipHandler)
        controller->convertClipHandler(clip);
}

void QBClipListBox::handleOpen(const std::shared_ptr<QBClip> &clip)
{
    if (QBClipListController *controller = clipListBoxController(); controller && controller->openClipHandler)
        controller->openClipHandler(clip);
}

// Success and failure each have their own preference, so the user can be told of one and not the
// other. With the matching preference off, the result passes without a message.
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

// Ignores the row and index it is given and loads the whole list again through the concrete list's
// loadList.
void QBClipListBox::refreshList(const UIListBoxSourcePtr &, int)
{
    loadList();
}

void QBClipListBox::restoreSort()
{
    // The direction has to be in place before Sort() runs, since Sort() takes no arguments and
    // works from what the list has been told.
    setColumnSortDirection(0, sortDirection);
    setSortedColumn(0);
    Sort();
}

QColor QBClipListBox::setBackGroundColor(int) const
{
    // The same opaque white for every row; QColor ignores the missing alpha byte in this form.
    return QColor(0xFFFFFF);
}

bool QBClipListBox::addNewRow(const UIListBoxSourcePtr &)
{
    // Adds a row with empty text and leaves the model unused; a concrete list that wants text in
    // its rows overrides this.
    AddRow(QString());
    return true;
}

void QBClipListBox::SetHeaders()
{
    // Empties the list and sets no header text, so calling it drops the rows already loaded.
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
    // The row comes from the selection and not from the event's arguments, which are ignored.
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
    // Kept in the object because restoreSort needs it after the next load.
    sortDirection = ColumnSortDirection(column);
    return false;
}
