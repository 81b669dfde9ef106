#include "viewer/QBClipInfoHeader.h"

#include "app/Prefs.h"
#include "clips/QBClip.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/QBDragItem.h"
#include "strings/LocStrings.h"
#include "toolkit/Appearance.h"
#include "toolkit/Canvas.h"
#include "toolkit/DragItem.h"
#include "toolkit/Fonts.h"
#include "toolkit/Graphics.h"
#include "toolkit/Label.h"
#include "ui/DirtyTextArea.h"
#include "ui/DirtyTextField.h"
#include "viewer/QBClipInfoHeaderBar.h"
#include "viewer/clipContainer.h"

#include <QHash>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <cmath>

namespace {

constexpr QRgb kIconColour = 0xD26926;
// What a text area needs beyond its text's line and its margins to take the line for shown whole
// (with less, it shows its scroll bar for that one line).
constexpr int kWholeLineSlack = 1;

// A field of the header that tells the header when it loses the focus.
template <class Base>
class HeaderText : public Base {
public:
    using Base::Base;
    std::function<void()> lostFocus;

protected:
    void Event_LostFocus() override
    {
        if (lostFocus)
            lostFocus();
    }
};
using HeaderField = HeaderText<DirtyTextField>;
using HeaderArea = HeaderText<DirtyTextArea>;

// Plain text on the header: no frame, no background of its own.
void makeTransparent(QWidget *widget)
{
    widget->setAutoFillBackground(false);
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    widget->setPalette(p);
}

template <class Field>
Field *newField(QWidget *parent, const QString &name, QRect bounds)
{
    auto *field = new Field(parent);
    field->setName(name);
    field->setBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    field->setFrame(false);
    makeTransparent(field);
    return field;
}

toolkit::Label *newLabel(QWidget *parent, const QString &name, const LocString &text, QRect bounds, QRgb colour)
{
    auto *label = new toolkit::Label(parent, text.text());
    label->setName(name);
    label->setBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    label->setTextColor(QColor(colour));
    return label;
}

void setPointSize(QWidget *widget, double points)
{
    QFont font = widget->font();
    font.setPointSizeF(points);
    widget->setFont(font);
}

// The type picture and the type name of a clip type; no picture for 0 and 12.
struct TypeIcon {
    const char *resource;
    const LocString *name;
};

TypeIcon typeIconFor(int clipType)
{
    switch (clipType) {
    case 1: return {"iconXMSS.png", &locQBClipStrings::kXMSS};
    case 2: return {"iconXMSC.png", &locQBClipStrings::kXMSC};
    case 3: return {"iconXMTB.png", &locQBClipStrings::kXMTB};
    case 4: return {"iconXMTH.png", &locQBClipStrings::kXMTH};
    case 5: return {"iconXMFD.png", &locQBClipStrings::kXMFD};
    case 6: return {"iconXMFN.png", &locQBClipStrings::kXMFN};
    case 7:
    case 8: return {"iconXML2.png", &locQBClipStrings::kXMLO};
    case 9: return {"iconXMVL.png", &locQBClipStrings::kXMVL};
    case 10: return {"iconXMME.png", &locQBClipStrings::kXMME};
    case 11: return {"iconXMME.png", &locQBClipStrings::kXMMS};
    default: return {nullptr, nullptr};
    }
}

// The type pictures, loaded on first use and kept for the life of the application.
const toolkit::Picture &typePicture(const char *resource)
{
    static QHash<QString, std::shared_ptr<toolkit::Picture>> cache;
    const QString name = QString::fromLatin1(resource);
    auto found = cache.constFind(name);
    if (found == cache.constEnd())
        found = cache.insert(name, std::make_shared<toolkit::Picture>(QImage(QStringLiteral(":/ui/") + name)));
    return **found;
}

} // namespace

// The type icon's canvas: paints the header's clipIcon and starts the drag.
class QBClipInfoHeaderCanvas : public toolkit::Canvas {
public:
    QBClipInfoHeaderCanvas(QBClipInfoHeader *header)
        : Canvas(header)
        , m_header(header)
    {
        setAcceptFocus(false);
    }

protected:
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &) override { m_header->paintClassCanvas(*this, g); }
    bool Event_MouseDown(int, int) override { return m_header->classCanvasMouseDown(); }

private:
    QBClipInfoHeader *m_header; // the parent
};

QBClipInfoHeader::QBClipInfoHeader(QWidget *parent)
    : ContainerControl(parent)
{
    setBounds(0, 0, kDesignWidth, kHeaderHeight);

    m_bar = new QBClipInfoHeaderBar(this);
    m_bar->setName(QStringLiteral("bar"));
    m_bar->setBounds(0, 115, kDesignWidth, 25);
    m_bar->setLocks(true, false, true, true);
    m_bar->openHandler = [this](QBClipInfoHeaderBar &bar) { bar.clipHeader = this; };

    auto *comment = new HeaderArea(this);
    m_commentField = comment;
    comment->setName(QStringLiteral("commentField"));
    comment->setBounds(35, 57, 657, 58);
    comment->setLocks(true, true, true, true);
    comment->setFrameShape(QFrame::NoFrame);
    comment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    comment->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    comment->viewport()->setAutoFillBackground(false);
    makeTransparent(comment);
    comment->lostFocus = [this] { saveComment(); };

    m_classCanvas = new QBClipInfoHeaderCanvas(this);
    m_classCanvas->setName(QStringLiteral("classCanvas"));
    m_classCanvas->setBounds(8, 11, 20, 20);

    auto *author = newField<HeaderField>(this, QStringLiteral("authorField"), {239, 36, 103, 20});
    m_authorField = author;
    auto *version = newField<HeaderField>(this, QStringLiteral("versionField"), {391, 36, 38, 20});
    m_versionField = version;
    auto *window = newField<HeaderField>(this, QStringLiteral("windowField"), {483, 36, 210, 20});
    m_windowField = window;
    m_timestampField = newField<HeaderField>(this, QStringLiteral("timestampField"), {86, 36, 124, 20});
    m_timestampField->setReadOnly(true);
    for (HeaderField *field : {author, version, window})
        field->lostFocus = [this, field] { saveField(field); };

    m_authorLabel = newLabel(this, QStringLiteral("authorLabel"), locQBList::kLabelBy, {220, 36, 23, 14}, qRgb(100, 100, 100));
    m_versionLabel = newLabel(this, QStringLiteral("versionLabel"), locQBList::kLabelVersionWithColon, {346, 36, 39, 14},
                              qRgb(100, 100, 100));
    m_windowLabel = newLabel(this, QStringLiteral("windowLabel"), locQBList::kLabelWindowWithColon, {435, 36, 46, 14},
                             qRgb(100, 100, 100));
    m_timestampLabel = newLabel(this, QStringLiteral("timestampLabel"), locQBList::kLabelCreated, {38, 36, 46, 14},
                                qRgb(100, 100, 92));

    auto *name = newField<HeaderField>(this, QStringLiteral("clipNameField"), {35, 8, 657, 26});
    m_clipNameField = name;
    name->setLocks(true, true, true, false);
    name->lostFocus = [this] { saveName(); };

    setTabOrder(m_authorField, m_versionField);
    setTabOrder(m_versionField, m_windowField);
    setTabOrder(m_windowField, m_timestampField);
    setTabOrder(m_timestampField, m_commentField);
    setTabOrder(m_commentField, m_clipNameField);
}

QBClipInfoHeader::~QBClipInfoHeader() = default;

void QBClipInfoHeader::prepareFonts()
{
    QBClipInfoHeader header; // never shown: painted into an image once, with the fonts set
    header.setFonts();
    (void)header.grab();
}

void QBClipInfoHeader::setFonts()
{
    // The viewer makes the header as it opens, hidden until it shows a clip, and every size
    // costs a font load of its own at the first text it measures: the fonts are set, and the
    // row laid out with them, when the header is first shown or filled.
    if (m_fontsSet)
        return;
    m_fontsSet = true;
    for (QWidget *w : std::initializer_list<QWidget *>{m_commentField, m_authorField, m_versionField, m_windowField,
                                                       m_timestampField, m_authorLabel, m_versionLabel,
                                                       m_windowLabel, m_timestampLabel})
        setPointSize(w, 11);
    // The layout's 20 points are 20 pixels on the Mac and larger here: the name's line,
    // descenders and all, must fit its field, so the font is as large as fits.
    QFont name = m_clipNameField->font();
    name.setPointSizeF(20);
    m_clipNameField->setFont(toolkit::fontFittingHeight(name, m_clipNameField->Height() - 2, 11, 0.5));
    layoutInfoRow();
}

void QBClipInfoHeader::layoutInfoRow()
{
    // The row was laid out for the Mac's narrow system font. Each label is at least as wide as
    // laid out and as its text needs, each field starts after its label and is as wide as its
    // longest usual text; the pairs keep the laid-out gaps between them, and the window field
    // takes the rest of the line. In a header too narrow for the whole row (the viewer beside
    // the inspector) a pair that no longer fits begins a new line below, and the comment begins
    // under the last line; what still does not fit a line of its own is cut at the line's end.
    // Labels are as high as the fields, so the texts of a line share one baseline.
    struct Pair {
        toolkit::Label *label;
        DirtyTextField *field;
        QRect labelDesign; // where the layout puts the label and the field
        QRect fieldDesign;
        QString widest; // the text the field should show whole
        int least;      // the field's least useful width; narrower, the pair goes to a new line
    };
    const Pair row[] = {
        {m_timestampLabel, m_timestampField, {38, 36, 46, 14}, {86, 36, 124, 20}, QStringLiteral("0000-00-00 00:00:00"), 0},
        {m_authorLabel, m_authorField, {220, 36, 23, 14}, {239, 36, 103, 20}, QString(), 80},
        {m_versionLabel, m_versionField, {346, 36, 39, 14}, {391, 36, 38, 20}, QStringLiteral("000"), 0},
        {m_windowLabel, m_windowField, {435, 36, 46, 14}, {483, 36, 210, 20}, QString(), 100}};
    constexpr int kLineHeight = 20;
    const int lineStart = row[0].labelDesign.left();
    const int lineEnd = Width() - (kDesignWidth - (row[3].fieldDesign.left() + row[3].fieldDesign.width()));
    int top = row[0].labelDesign.top();
    int x = lineStart;         // where the next pair may start
    int previousDesignEnd = 0; // where the previous pair's field ended in the layout
    for (const Pair &pair : row) {
        const bool last = pair.field == m_windowField;
        const int labelWidth =
            std::max(pair.labelDesign.width(), pair.label->fontMetrics().horizontalAdvance(pair.label->Text()) + 2);
        const int fieldOffset = std::max(pair.fieldDesign.left() - pair.labelDesign.left(), labelWidth + 2);
        const int needed = pair.widest.isEmpty() ? 0 : pair.field->fontMetrics().horizontalAdvance(pair.widest) + 6;
        const int wanted = std::max(pair.fieldDesign.width(), needed);
        const int least = pair.least ? std::min(pair.least, wanted) : wanted;
        if (x > lineStart) {
            const int gap = pair.labelDesign.left() - previousDesignEnd;
            if (x + gap + fieldOffset + least > lineEnd) {
                top += kLineHeight;
                x = lineStart;
            } else {
                x += gap;
            }
        }
        const int fieldLeft = x + fieldOffset;
        const int room = std::max(lineEnd - fieldLeft, 20);
        const int fieldWidth = last ? room : std::min(wanted, room);
        pair.label->setBounds(x, top, labelWidth, pair.fieldDesign.height());
        pair.field->setBounds(fieldLeft, top, fieldWidth, pair.fieldDesign.height());
        x = fieldLeft + fieldWidth;
        previousDesignEnd = pair.fieldDesign.left() + pair.fieldDesign.width();
    }
    // The comment fills what is left above the bar: one whole line of its font at least, inside
    // its margins, or the header grows by what that line lacks (three lines of the row beside the
    // inspector leave 18 points, and a line of the desktop's font can be 20).
    const int commentTop = top + kLineHeight + 1;
    const int oneLine = int(std::ceil(QFontMetricsF(m_commentField->font()).lineSpacing()))
                        + 2 * m_commentField->frameWidth()
                        + int(std::ceil(2 * m_commentField->document()->documentMargin())) + kWholeLineSlack;
    const int height = std::max(kHeaderHeight, commentTop + oneLine + m_bar->Height());
    if (height != m_height) {
        m_height = height;
        if (m_sized) {
            setHeight(m_height); // the bar follows the bottom edge (and the row is laid out again)
            if (parentContainer)
                parentContainer->AdjustViewerPosition();
        }
    }
    const int commentRight = Width() - (kDesignWidth - 692);
    m_commentField->setBounds(m_commentField->Left(), std::min(commentTop, m_bar->Top()),
                              std::max(commentRight - m_commentField->Left(), 20), std::max(m_bar->Top() - commentTop, 0));
}

toolkit::Canvas *QBClipInfoHeader::classCanvas() const
{
    return m_classCanvas;
}

void QBClipInfoHeader::Event_Open()
{
    isStartingUp = false;
}

void QBClipInfoHeader::setHeaderInfoShowing(bool showing)
{
    if (!isStartingUp)
        Prefs::SetPref(QStringLiteral("ClipView_ShowInfo"), showing);
}

void QBClipInfoHeader::initialize()
{
    m_sized = true;
    setHeight(headerHeight());
    if (parentContainer)
        parentContainer->AdjustViewerPosition();
    setHeaderInfoShowing(true);
    showFields(headerInfoShowing());
}

void QBClipInfoHeader::toggleViewInfo() {}

void QBClipInfoHeader::showFields(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_authorField, m_authorLabel, m_classCanvas, m_commentField,
                                                       m_timestampField, m_timestampLabel, m_versionField,
                                                       m_versionLabel, m_windowField, m_windowLabel})
        w->setVisible(visible);
}

void QBClipInfoHeader::updateInfo()
{
    const std::shared_ptr<QBClip> clip = parentContainer ? parentContainer->clip() : nullptr;
    if (!clip)
        return;
    setFonts();
    isLoading = true;
    updateClassCanvas();
    m_clipNameField->setInitialText(clip->name());
    m_authorField->setInitialText(clip->clipAuthor);
    m_commentField->setInitialText(clip->comment);
    m_versionField->setInitialText(clip->clipVersion);
    m_windowField->setInitialText(clip->sourceWindowName);
    m_timestampField->setInitialText(clip->clipTimeStamp.isValid()
                                         ? clip->clipTimeStamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                         : QString());
    // Long texts show from their start.
    for (DirtyTextField *field : {m_clipNameField, m_authorField, m_versionField, m_windowField, m_timestampField})
        field->setCursorPosition(0);
    isLoading = false;
}

void QBClipInfoHeader::updateClassCanvas()
{
    const std::shared_ptr<QBClip> clip = parentContainer ? parentContainer->clip() : nullptr;
    if (!clip)
        return;
    const TypeIcon type = typeIconFor(int(clip->clipType()));
    static const toolkit::Picture blank(1, 1, 32);
    const toolkit::Picture &picture = type.resource ? typePicture(type.resource) : blank;
    const int w = std::max(picture.Width(), 1);
    const int h = std::max(picture.Height(), 1);
    // The type picture cuts the icon's shape out of the solid colour.
    clipIcon = std::make_shared<toolkit::Picture>(w, h, 32);
    clipIcon->graphics().setForeColor(QColor(kIconColour));
    clipIcon->graphics().FillRect(0, 0, w, h);
    toolkit::Picture &mask = clipIcon->Mask();
    mask.graphics().DrawPicture(picture, 0, 0, w, h, 0, 0, picture.Width(), picture.Height());
    m_classCanvas->Refresh();
    m_classCanvas->setHelpTag(type.name ? type.name->text() : QString());
}

QRect QBClipInfoHeader::iconPlace(int canvasWidth, int canvasHeight, int iconWidth, int iconHeight)
{
    double w = iconWidth;
    double h = iconHeight;
    const double scale = std::min(double(canvasWidth) / w, double(canvasHeight) / h);
    if (scale < 1) {
        w *= scale;
        h *= scale;
    }
    return QRect(int(std::trunc((canvasWidth - w) / 2)), int(std::trunc((canvasHeight - h) / 2)), int(std::trunc(w)),
                 int(std::trunc(h)));
}

void QBClipInfoHeader::paintClassCanvas(toolkit::Canvas &canvas, toolkit::Graphics &g)
{
    if (!clipIcon)
        return;
    const QRect place = iconPlace(canvas.Width(), canvas.Height(), clipIcon->Width(), clipIcon->Height());
    g.DrawPicture(*clipIcon, place.x(), place.y(), place.width(), place.height(), 0, 0, clipIcon->Width(),
                  clipIcon->Height());
}

bool QBClipInfoHeader::classCanvasMouseDown()
{
    if (!parentContainer)
        return false;
    QBDragItem::dragClip = parentContainer->clip();
    if (!QBDragItem::dragClip || QBDragItem::dragClip->clipFlavor().isEmpty())
        return false;
    toolkit::DragItem drag;
    drag.setPrivateRawData(QStringLiteral("qbcl"), QByteArrayLiteral("OK"));
    drag.Drag(m_classCanvas);
    return true;
}

// -- saving the fields when they lose the focus

void QBClipInfoHeader::saveField(DirtyTextField *field)
{
    if (isLoading || !field->isDirty)
        return;
    const std::shared_ptr<QBClip> clip = parentContainer ? parentContainer->clip() : nullptr;
    if (!clip)
        return;
    QString QBClip::*member = field == m_authorField    ? &QBClip::clipAuthor
                              : field == m_versionField ? &QBClip::clipVersion
                                                        : &QBClip::sourceWindowName;
    (*clip).*member = field->Text();
    if (!clip->saveMetaDataClip())
        clip->setIsDirty(true);
}

void QBClipInfoHeader::saveComment()
{
    if (isLoading || !m_commentField->isDirty)
        return;
    const std::shared_ptr<QBClip> clip = parentContainer ? parentContainer->clip() : nullptr;
    if (!clip)
        return;
    clip->comment = m_commentField->Text();
    if (!clip->saveMetaDataClip()) {
        clip->setIsDirty(true);
        return;
    }
    if (MainWindow *window = MainWindow::existing())
        window->refreshClipList();
}

void QBClipInfoHeader::saveName()
{
    if (isLoading || !m_clipNameField->isDirty)
        return;
    if (const std::shared_ptr<QBClip> clip = parentContainer ? parentContainer->clip() : nullptr) {
        const QString typed = m_clipNameField->Text();
        clip->setName(typed);
        const QString kept = clip->name();
        if (typed.compare(kept, Qt::CaseInsensitive) == 0) {
            if (MainWindow *window = MainWindow::existing())
                window->refreshClipList();
        } else {
            m_clipNameField->setText(kept);
        }
    }
    m_clipNameField->isDirty = false;
}

// -- painting and resizing

void QBClipInfoHeader::paintEvent(QPaintEvent *)
{
    if (toolkit::IsDarkMode())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

void QBClipInfoHeader::showEvent(QShowEvent *event)
{
    setFonts();
    ContainerControl::showEvent(event);
}

void QBClipInfoHeader::resizeEvent(QResizeEvent *event)
{
    ContainerControl::resizeEvent(event);
    if (m_fontsSet)
        layoutInfoRow();
    if (parentContainer && parentContainer->clip())
        m_bar->Refresh();
}
