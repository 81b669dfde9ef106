/*
 * Takes a find and a replace text from the user and passes the requests on to handlers set by the
 * owner; it does no searching itself. The two fields report focus, text and keys through
 * callbacks, the bar keeps the typed text in findString and replaceString, and from these it
 * enables its buttons and decides whether a request goes out. Seven search options live in one
 * table that drives loading, the pop-up menu and saving. Layout runs on every resize and chooses
 * between three arrangements by width. Painting also records where the grip lies, which the mouse
 * code needs for resizing.
 */
#include "viewer/QBClipSearchHeader.h"

#include "app/MainMenuBar.h"
#include "app/Prefs.h"
#include "platform/SystemImages.h"
#include "strings/LocStrings.h"
#include "toolkit/Application.h"
#include "toolkit/Appearance.h"
#include "toolkit/Graphics.h"
#include "toolkit/Keyboard.h"
#include "toolkit/MenuItem.h"
#include "toolkit/Picture.h"
#include "toolkit/RegEx.h"
#include "ui/UIBorderlessButton.h"
#include "ui/UIMsgBox.h"
#include "ui/UIRoundBezelButton.h"
#include "ui/UITheme.h"
#include "ui/extendCanvas.h"
#include "viewer/clipContainer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextCursor>
#include <array>

namespace {

// QColor's constructor from a QRgb ignores the alpha byte, so these values without one still give
// opaque colours.
constexpr QRgb kGreyText = 0x7F7F7F;
constexpr QRgb kBlackText = 0x000000;
constexpr int kGripSide = 12;
constexpr int kGripInset = 2;
constexpr int kFieldTop = 6;
constexpr int kFieldBottomMargin = 7;
constexpr int kOneLineFieldHeight = 22;
// Equal to the height of a one-line field, so one growth step takes a field from 22 to 44.
constexpr int kGrowth = 22;
constexpr int kFindButtonWidth = 54;
constexpr int kReplaceButtonWidth = 59;
constexpr int kReplaceAllButtonWidth = 77;

// The seven options: property, preference key, menu tag, and the menu text.
struct Option {
    // A pointer to the member, not to a value: it is applied to a bar with this->*, so the one
    // static table serves every bar.
    bool QBClipSearchHeader::*property;
    const char *key;
    const char *tag;
    const LocString *text;
};

const std::array<Option, 7> &options()
{
    // The order matters: callSearchOptionsMenu picks the entries by index, 0 to 2 above its
    // separator and 3 to 6 below. A new row also needs the array size changed and an add() call
    // there.
    static const std::array<Option, 7> table{{
        {&QBClipSearchHeader::wrapAround, "searchWrapAround", "wrapAround", &locSourceView::kWrapAround},
        {&QBClipSearchHeader::ignoreCase, "searchIgnoreCase", "ignoreCase", &locSourceView::kCaseSensitive},
        {&QBClipSearchHeader::startFromTop, "searchStartFromTop", "startFromTop", &locSourceView::kStartAtTop},
        {&QBClipSearchHeader::regExSearch, "searchRegExSearch", "searchRegExSearch", &locSourceView::kRegEx},
        {&QBClipSearchHeader::dotmatch, "searchDotMatch", "dotMatch", &locSourceView::kDotMatch},
        {&QBClipSearchHeader::greedy, "searchGreedy", "greedy", &locSourceView::kGreedy},
        {&QBClipSearchHeader::targetasoneline, "searchTargetAsOneline", "targetasoneline", &locSourceView::kOneLine},
    }};
    return table;
}

// The options button's glyph (searchIcon): a magnifier with a small pop-up triangle, black on
// clear, 24 x 12 points, made once.
const QImage &searchIcon()
{
    static const QImage icon = [] {
        const int s = 4; // drawn large, scaled down smoothly
        // 24 x 12 points at factor 4 make a canvas of 96 x 48 pixels, reduced at the end to 48 x
        // 24, two pixels for each point of the button's icon size.
        QImage image(24 * s, 12 * s, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1.6 * s, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8.0 * s, 5.0 * s), 3.6 * s, 3.6 * s);
        p.drawLine(QPointF(10.7 * s, 7.7 * s), QPointF(13.5 * s, 10.5 * s));
        QPainterPath triangle;
        triangle.moveTo(16.5 * s, 5.0 * s);
        triangle.lineTo(21.5 * s, 5.0 * s);
        triangle.lineTo(19.0 * s, 8.0 * s);
        triangle.closeSubpath();
        p.fillPath(triangle, Qt::black);
        // The painter has to finish with the image before the image is read for scaling.
        p.end();
        return image.scaled(24 * 2, 12 * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }();
    return icon;
}

// The hide button's glyph (stopIcon): the free-standing stop sign, black on clear, 12 x 12
// points, made once.
const QImage &stopIcon()
{
    static const QImage icon = platform::stopProgressImage(Qt::black);
    return icon;
}

// The grip's glyph (resizeIcon): three diagonal strokes in the corner, dark on white, used only
// as a mask; 12 x 12, made once.
const toolkit::Picture &resizeIcon()
{
    static const std::unique_ptr<toolkit::Picture> icon = [] {
        auto picture = std::make_unique<toolkit::Picture>(kGripSide, kGripSide, 32);
        QPainter &p = picture->graphics().painter();
        p.fillRect(0, 0, kGripSide, kGripSide, Qt::white);
        p.setPen(QPen(Qt::black, 1));
        // With a side of 12 the strokes run from (2, 11) to (11, 2), from (6, 11) to (11, 6) and
        // from (10, 11) to (11, 10), shorter towards the corner.
        for (int offset : {2, 6, 10})
            p.drawLine(offset, kGripSide - 1, kGripSide - 1, offset);
        return picture;
    }();
    return *icon;
}

// A picture of side x side device pixels in the colour, masked by the grip glyph drawn at
// (0, shift).
toolkit::PicturePtr gripLayer(int side, const QColor &colour, int shift)
{
    // The layer is one flat colour; its shape comes from the mask alone, where the black strokes
    // of the glyph let the colour through.
    auto layer = std::make_shared<toolkit::Picture>(side, side, 32);
    layer->graphics().setForeColor(colour);
    layer->graphics().FillRect(0, 0, side, side);
    toolkit::Picture &mask = layer->Mask();
    // White first, so that the row left free by a shifted glyph stays clear.
    mask.graphics().setForeColor(Qt::white);
    mask.graphics().FillRect(0, 0, side, side);
    mask.graphics().DrawPicture(resizeIcon(), 0, shift, side, side, 0, 0, kGripSide, kGripSide);
    return layer;
}

} // namespace

// -- the fields

QBSearchTextArea::QBSearchTextArea(QWidget *parent, const QString &placeholder)
    : TextArea(parent)
    , m_placeholder(placeholder)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::StyledPanel);
    // A plain Tab therefore leaves the field; a tab character gets in through Alt+Tab in the bar's
    // fieldKeyDown.
    setTabChangesFocus(true);
    QFont font = this->font();
    font.setPointSizeF(11);
    setFont(font);
    // The text fills the field from its top: one line fits in 22 points.
    document()->setDocumentMargin(2);
    QPalette p = palette();
    // Fixed to white whatever the appearance, because typed text is set to black and the
    // placeholder to grey.
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
    // The placeholder is real text in the document, not a Qt placeholder. The bar has to remove it
    // on focus and keep it out of its strings. No callback is set yet, so this first change is
    // reported to nobody.
    setPlainText(placeholder);
    setTextColor(QColor(kGreyText));
    // Installed after the toolkit's focus watcher, so it sees the focus events first.
    installEventFilter(this);
}

bool QBSearchTextArea::eventFilter(QObject *watched, QEvent *event)
{
    // Stored before the event goes on, so the reason is already known when the focus callback asks
    // for it.
    if (watched == this && event->type() == QEvent::FocusIn)
        m_focusByMouse = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
    return TextArea::eventFilter(watched, event);
}

void QBSearchTextArea::setTextColor(const QColor &colour)
{
    // The colour goes into the palette, not into the text, so it applies to the whole field at
    // once.
    QPalette p = palette();
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

QColor QBSearchTextArea::textColor() const
{
    return palette().color(QPalette::Text);
}

void QBSearchTextArea::Event_GotFocus()
{
    if (gotFocus)
        gotFocus();
}

void QBSearchTextArea::Event_LostFocus()
{
    if (lostFocus)
        lostFocus();
}

void QBSearchTextArea::Event_TextChange()
{
    if (textChange)
        textChange();
}

void QBSearchTextArea::Event_EnableMenuItems()
{
    if (toolkit::MenuItem *paste = EditPaste())
        paste->setEnabled(true);
}

void QBSearchTextArea::keyPressEvent(QKeyEvent *event)
{
    // The owner sees the key first; a true answer means that it dealt with it, and the editor must
    // not act on it as well.
    if (keyDown && keyDown(*event)) {
        event->accept();
        return;
    }
    TextArea::keyPressEvent(event);
}

void QBSearchTextArea::mousePressEvent(QMouseEvent *event)
{
    if (mouseDown)
        mouseDown();
    TextArea::mousePressEvent(event);
}

// -- the bar

QBClipSearchHeader::QBClipSearchHeader(QWidget *parent)
    : ContainerControl(parent)
{
    // The controls do not exist yet at this point; the positions given to them below are starting
    // values, which correctPositions replaces.
    setBounds(0, 0, kLayoutWidth, kLayoutHeight);
    setVisible(false);

    m_searchOptions = new UIRoundBezelButton(this);
    m_searchOptions->setName(QStringLiteral("searchOptions"));
    m_searchOptions->setBounds(9, 6, 40, 20);
    m_searchOptions->setIconSize(QSize(24, 12));

    m_findArea = new QBSearchTextArea(this, locFindReplace::kFind.text());
    m_findArea->setName(QStringLiteral("findArea"));
    m_findArea->setBounds(54, kFieldTop, 215, kOneLineFieldHeight);
    m_findArea->setLocks(true, true, false, true);

    m_searchButton = new UIRoundBezelButton(this);
    m_searchButton->setName(QStringLiteral("searchButton"));
    m_searchButton->setBounds(281, 6, kFindButtonWidth, 20);

    m_replaceArea = new QBSearchTextArea(this, locFindReplace::kReplace.text());
    m_replaceArea->setName(QStringLiteral("replaceArea"));
    m_replaceArea->setBounds(341, kFieldTop, 75, kOneLineFieldHeight);
    m_replaceArea->setLocks(false, true, false, true);

    m_replaceButton = new UIRoundBezelButton(this);
    m_replaceButton->setName(QStringLiteral("replaceButton"));
    m_replaceButton->setBounds(422, 6, kReplaceButtonWidth, 20);

    m_replaceAllButton = new UIRoundBezelButton(this);
    m_replaceAllButton->setName(QStringLiteral("replaceAllButton"));
    m_replaceAllButton->setBounds(484, 6, kReplaceAllButtonWidth, 20);

    m_hideButton = new UIBorderlessButton(this);
    m_hideButton->setName(QStringLiteral("hideButton"));
    m_hideButton->setBounds(571, 6, 22, 20);
    m_hideButton->setLocks(false, true, true, false);
    m_hideButton->setIconSize(QSize(12, 12));

    // An indeterminate progress indicator inside the right end of the replace field.
    m_replaceWheel = new QProgressBar(m_replaceArea);
    m_replaceWheel->setObjectName(QStringLiteral("replaceWheel"));
    // A minimum and maximum of 0 make Qt show a busy bar instead of a percentage.
    m_replaceWheel->setRange(0, 0);
    m_replaceWheel->setTextVisible(false);
    m_replaceWheel->hide();

    // The keyboard order differs from the order on screen: Tab goes from the find field straight
    // to the replace field, and only then through the buttons. The options button on the left
    // comes next to last.
    setTabOrder(m_findArea, m_replaceArea);
    setTabOrder(m_replaceArea, m_searchButton);
    setTabOrder(m_searchButton, m_replaceButton);
    setTabOrder(m_replaceButton, m_replaceAllButton);
    setTabOrder(m_replaceAllButton, m_searchOptions);
    setTabOrder(m_searchOptions, m_hideButton);
    // The bar itself takes no focus, so a press on its free area does not pull the focus out of a
    // field.
    setFocusPolicy(Qt::NoFocus);

    // Titles, images and enabling when the buttons open (after they styled themselves).
    m_searchOptions->openHandler = [](UIStyledButton &button) {
        button.setTitle(QString());
        button.setImage(searchIcon());
    };
    m_hideButton->openHandler = [](UIStyledButton &button) { button.setImage(stopIcon()); };
    const auto titled = [](const LocString &title) {
        // The handler keeps a reference to the LocString, not a copy of its text. The title must
        // therefore outlive the button, and its text is read when the button opens.
        return [&title](UIStyledButton &button) {
            button.setTitle(title.text());
            // Disabled at first because the find string starts out empty; enableButtons takes over
            // once text is typed.
            button.setEnabled(false);
        };
    };
    m_searchButton->openHandler = titled(locFindReplace::kFind);
    m_replaceButton->openHandler = titled(locFindReplace::kReplace);
    m_replaceAllButton->openHandler = titled(locFindReplace::kReplaceAll);

    m_searchOptions->actionHandler = [this](UIStyledButton &) { callSearchOptionsMenu(); };
    m_searchButton->actionHandler = [this](UIStyledButton &) { search(); };
    m_replaceButton->actionHandler = [this](UIStyledButton &) { replace(); };
    m_replaceAllButton->actionHandler = [this](UIStyledButton &) { replaceAll(); };
    m_hideButton->actionHandler = [this](UIStyledButton &) {
        if (parentContainer)
            parentContainer->ToggleSearchHeader(false);
    };

    // The callbacks capture the field pointer by value, as the loop variable is gone by the time
    // they run.
    for (QBSearchTextArea *field : {m_findArea, m_replaceArea}) {
        field->gotFocus = [this, field] { fieldGotFocus(*field); };
        field->lostFocus = [this, field] { fieldLostFocus(*field); };
        field->mouseDown = [this] { throughMouseDown = true; };
        field->textChange = [this, field] { fieldTextChange(*field); };
        field->keyDown = [this, field](QKeyEvent &event) { return fieldKeyDown(*field, event); };
    }
    // Comes last because it measures and places all the controls made above.
    correctPositions();
}

QBClipSearchHeader::~QBClipSearchHeader() = default;

// -- actions

void QBClipSearchHeader::search()
{
    if (!findString.isEmpty() && searchHandler)
        searchHandler(*this);
}

bool QBClipSearchHeader::findPatternUsable() const
{
    // A plain text cannot be invalid, and an empty one does not start a search, so neither is
    // compiled.
    if (!regExSearch || findString.isEmpty())
        return true;
    const toolkit::RegEx pattern(findString);
    if (pattern.isValid())
        return true;
    // Searching an empty text serves only to raise the exception that carries the message. The
    // answer is false whether or not one was raised.
    try {
        (void)pattern.Search(QString()); // says why, in the toolkit's words
    } catch (const toolkit::RegExException &e) {
        reportInvalidPattern(e);
    }
    return false;
}

void QBClipSearchHeader::reportInvalidPattern(const toolkit::RegExException &e)
{
    UIMsgBox::ShowMessageBox(e.message());
}

void QBClipSearchHeader::searchAgain()
{
    if (!findString.isEmpty() && searchAgainHandler)
        searchAgainHandler(*this);
}

void QBClipSearchHeader::replace()
{
    if (!findString.isEmpty() && replaceHandler)
        replaceHandler(*this);
}

void QBClipSearchHeader::replaceAll()
{
    if (findString.isEmpty())
        return;
    // Hidden again however the handler ends.
    struct WheelShown {
        QProgressBar *wheel;
        explicit WheelShown(QProgressBar *w) : wheel(w) { wheel->show(); }
        ~WheelShown() { wheel->hide(); }
    } shown(m_replaceWheel);
    if (replaceAllHandler)
        replaceAllHandler(*this);
}

// -- the fields' focus, text and keys

QString &QBClipSearchHeader::stringOf(const QBSearchTextArea &field)
{
    // Only the address is compared: whatever is not the find field counts as the replace field.
    return &field == m_findArea ? findString : replaceString;
}

void QBClipSearchHeader::fieldGotFocus(QBSearchTextArea &field)
{
    if (stringOf(field).isEmpty())
        field.setText(QString()); // the placeholder goes; not a change of the string (no focus yet)
    focusedTextArea = &field;
    // A click gives the focus before its press reaches the field: the focus reason tells it.
    if (field.focusByMouse())
        throughMouseDown = true;
    if (!throughMouseDown)
        field.selectAll();
    throughMouseDown = false;
}

void QBClipSearchHeader::fieldLostFocus(QBSearchTextArea &field)
{
    // Cleared before the placeholder is put back: fieldTextChange drops changes of a field that is
    // not the focused one, and would otherwise store the placeholder as the text to find.
    focusedTextArea = nullptr;
    if (stringOf(field).isEmpty()) {
        field.setText(field.placeholder());
        // Needed again here, since typing and then deleting a text leaves the field's colour
        // black.
        field.setTextColor(QColor(kGreyText));
    }
}

void QBClipSearchHeader::grow(QBSearchTextArea &field, const QString &text)
{
    const bool lineBreak = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    // The height test makes this happen once: after the growth the field is no longer 22 high, and
    // further line breaks change nothing. A bar that the user already made taller is left alone
    // too.
    if (!lineBreak || field.Height() != kOneLineFieldHeight)
        return;
    // In one row a bar of 35 grows to 57 and its field from 22 to 44. Two rows share the height
    // equally, so both have to grow for one to gain 22: 63 becomes 107, and (107 - 19) / 2 is 44.
    AdjustHeight(Height() + (m_twoRows ? 2 * kGrowth : kGrowth));
    // Back to the first line, which the growth made room for.
    field.verticalScrollBar()->setValue(0);
    field.ensureCursorVisible();
    field.verticalScrollBar()->setValue(0);
}

void QBClipSearchHeader::fieldTextChange(QBSearchTextArea &field)
{
    // Text set by the bar itself, as when the placeholder comes or goes, arrives while no field
    // counts as focused and must not reach the strings.
    if (focusedTextArea != &field)
        return;
    QString &string = stringOf(field);
    string = field.Text();
    field.setTextColor(QColor(kBlackText));
    grow(field, string);
    // The buttons depend on the find text alone; an empty replace string is a valid request to
    // delete the matches.
    if (&field != m_findArea)
        return;
    isFind = !findString.isEmpty();
    enableButtons();
}

void QBClipSearchHeader::enableButtons()
{
    // A button without a handler stays disabled even when there is text to find. Flags and
    // handlers are read at the moment of the call, so a later change of one shows only after
    // another call.
    m_searchButton->setEnabled(isFind && searchHandler);
    m_replaceAllButton->setEnabled(isFind && replaceAllHandler);
    m_replaceButton->setEnabled(isFind && isReplace && replaceHandler);
}

bool QBClipSearchHeader::fieldKeyDown(QBSearchTextArea &field, QKeyEvent &event)
{
    const QString key = toolkit::Keyboard::KeyString(event);
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Escape counts as taken even without a pane, so the editor does not see it.
    if (key == QString(QChar(27))) {
        if (parentContainer)
            parentContainer->ToggleSearchHeader(false);
        return true;
    }
    // 13 is Return and 3 is Enter on the number pad; both start the action of the field they are
    // typed in.
    if (key == QString(QChar(13)) || key == QString(QChar(3))) {
        // Shift+Return is left to the editor, which inserts a line break; grow() then makes room
        // for it.
        if (modifiers & Qt::ShiftModifier)
            return false;
        if (!findString.isEmpty()) {
            if (&field == m_findArea)
                search();
            else
                replace();
        }
        // Taken with an empty find string too, otherwise the editor would insert a line break.
        return true;
    }
    if (key == QString(QChar(9)) && (modifiers & Qt::AltModifier)) {
        // The tab goes after the last character of the text, wherever the caret was, and the caret
        // follows it there.
        QTextCursor cursor = field.textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\t"));
        field.setTextCursor(cursor);
        return true;
    }
    return false;
}

// -- options

bool *QBClipSearchHeader::optionForTag(const QString &tag)
{
    for (const Option &option : options()) {
        // The result points into this bar, so a caller can read and set the option through it for
        // as long as the bar lives. Case does not count: "dotmatch" finds "dotMatch". An unknown
        // tag gives null.
        if (tag.compare(QLatin1String(option.tag), Qt::CaseInsensitive) == 0)
            return &(this->*option.property);
    }
    return nullptr;
}

void QBClipSearchHeader::Event_Open()
{
    // Overwrites whatever the options held before the bar opened with the stored preferences.
    for (const Option &option : options())
        this->*option.property = Prefs::GetPref(QLatin1String(option.key)).toBool();
}

void QBClipSearchHeader::callSearchOptionsMenu()
{
    toolkit::MenuItem menu;
    const auto add = [&menu](const QString &text, const QString &tag, bool enabled, bool checked) {
        auto *item = new toolkit::MenuItem(tag, text);
        item->setTag(tag);
        item->setAutoEnable(enabled);
        item->setEnabled(enabled);
        item->setChecked(checked);
        menu.append(item);
    };
    const auto &o = options();
    add(o[0].text->text(), QLatin1String(o[0].tag), true, wrapAround);
    // The menu words this option the other way round, so its check mark is the opposite of the
    // property: ignoreCase false shows as checked.
    add(o[1].text->text(), QLatin1String(o[1].tag), true, !ignoreCase);
    add(o[2].text->text(), QLatin1String(o[2].tag), true, startFromTop);
    // The separator has an empty tag, which matches no entry in the loop further down.
    add(QStringLiteral("-"), QString(), true, false);
    add(o[3].text->text(), QLatin1String(o[3].tag), true, regExSearch);
    // This and the next two apply to regular expressions only. They can be chosen only while
    // regExSearch is on, yet keep their check marks when it is off.
    add(o[4].text->text(), QLatin1String(o[4].tag), regExSearch, dotmatch);
    add(o[5].text->text(), QLatin1String(o[5].tag), regExSearch, greedy);
    add(o[6].text->text(), QLatin1String(o[6].tag), regExSearch, targetasoneline);

    const toolkit::MenuItem *chosen = menu.PopUp();
    if (!chosen)
        return;
    const QString tag = chosen->tag().toString();
    for (const Option &option : options()) {
        if (tag.compare(QLatin1String(option.tag), Qt::CaseInsensitive) != 0)
            continue;
        // The property is flipped, not the check mark, so the reversed ignoreCase entry needs no
        // special case.
        bool &value = this->*option.property;
        value = !value;
        // Stored at once, so a bar opened later starts with the same choice.
        Prefs::SetPref(QLatin1String(option.key), value);
        return;
    }
}

// -- size and position

void QBClipSearchHeader::AdjustHeight(int height)
{
    // The height comes first: the pane places its view by the bar's new size.
    setHeight(height);
    if (parentContainer)
        parentContainer->AdjustViewerPosition();
}

int QBClipSearchHeader::leastFieldWidth() const
{
    // A field shows its placeholder whole, with room for the caret after it.
    int widest = 0;
    for (const QBSearchTextArea *field : {m_findArea, m_replaceArea})
        widest = std::max(widest, field->fontMetrics().horizontalAdvance(field->placeholder()));
    // The wider placeholder decides for both fields. With a text 40 wide, a frame of 1 and the
    // document margin of 2 this gives 40 + 2 + 4 + 6 = 52.
    return widest + 2 * m_findArea->frameWidth() + 2 * int(m_findArea->document()->documentMargin()) + 6;
}

void QBClipSearchHeader::correctPositions()
{
    const int width = Width();
    const int least = leastFieldWidth();
    // The buttons as laid out, or wider where their titles need more in this font.
    const auto buttonWidth = [](UIRoundBezelButton *button, int designed) {
        // The size hint follows the title and font, so a longer translation widens its button
        // rather than being cut off.
        return std::max(designed, button->minimumSizeHint().width());
    };
    const int findButton = buttonWidth(m_searchButton, kFindButtonWidth);
    const int replaceButton = buttonWidth(m_replaceButton, kReplaceButtonWidth);
    const int replaceAllButton = buttonWidth(m_replaceAllButton, kReplaceAllButtonWidth);
    const int fieldsLeft = m_searchOptions->Left() + m_searchOptions->Width() + 5;
    const int columnRight = width - 33; // where Replace All ends, left of the hide button
    // One row with the fields at their least, the gaps between the controls as laid out.
    const int leastRow = fieldsLeft + least + 3 + findButton + 3 + least + 10 + replaceButton + 6 + replaceAllButton + 33;
    // At a width of 600 with the designed buttons, half is 300 and the fields start at 54. The
    // find field gets 216 and the replace field 85.
    const int half = width / 2;
    // The fields' widths in the bar's own layout (below).
    const int designedFind = half - fieldsLeft - 30;
    const int designedReplace = width - half - 215;
    // A single field below its least width or a single button wider than designed rules the layout
    // out, since its positions are fixed distances that leave no slack.
    const bool designFits = designedFind >= least && designedReplace >= least && findButton <= kFindButtonWidth &&
                            replaceButton <= kReplaceButtonWidth && replaceAllButton <= kReplaceAllButtonWidth;
    // With least fields of 100 and the designed buttons a row needs 499: a bar of 600 whose
    // replace field would get only 85 still keeps one row, while one of 450 breaks into two.
    const bool twoRows = !designFits && width < leastRow;
    if (twoRows != m_twoRows) {
        // The second row takes as much height as the first: its field and the gap above it. The
        // width changes while the pane places its children for its own new size, so the pane
        // re-places its view below the bar once that is done.
        m_twoRows = twoRows;
        // m_twoRows is already updated here, because the new height can bring another resize and
        // with it this method; the inner call then sees no change of rows. A bar of 35 becomes 2 *
        // 35 - 7 = 63, and (63 + 7) / 2 leads back to 35.
        setHeight(twoRows ? 2 * Height() - kFieldBottomMargin : (Height() + kFieldBottomMargin) / 2);
        // The bar is the context object, so Qt drops the queued call if the bar is destroyed
        // first. The pane can go in the meantime as well and is tested when the call runs.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (parentContainer)
                    parentContainer->AdjustViewerPosition();
            },
            Qt::QueuedConnection);
    }
    const int height = Height();
    // Both forms give 22 for the heights above: (63 - 12 - 7) / 2 in two rows and 35 - 6 - 7 in
    // one.
    const int fieldHeight = twoRows ? (height - 2 * kFieldTop - kFieldBottomMargin) / 2
                                    : height - kFieldTop - kFieldBottomMargin;
    const int secondTop = twoRows ? kFieldTop + fieldHeight + kFieldTop : kFieldTop;
    const auto place = [](toolkit::RectControl *control, int left, int top, int controlWidth, int controlHeight) {
        // In a very narrow bar the computed width can fall below zero; the control then gets width
        // 0.
        control->setBounds(left, top, std::max(controlWidth, 0), controlHeight);
    };
    if (designFits) {
        // The bar's own layout: the Find button centred, the fields sharing what is left.
        place(m_findArea, fieldsLeft, kFieldTop, designedFind, fieldHeight);
        // Centred on the middle of the bar: at 600 it covers 273 to 327, which leaves 3 to the
        // field on either side.
        place(m_searchButton, half - kFindButtonWidth / 2, kFieldTop, kFindButtonWidth, m_searchButton->Height());
        place(m_replaceArea, half + 30, kFieldTop, designedReplace, fieldHeight);
        place(m_replaceButton, width - 175, kFieldTop, kReplaceButtonWidth, m_replaceButton->Height());
        place(m_replaceAllButton, width - 110, kFieldTop, kReplaceAllButtonWidth, m_replaceAllButton->Height());
    } else if (!twoRows) {
        // Too narrow for that: the controls follow each other, the fields sharing the rest.
        const int room = width - (leastRow - 2 * least);
        // The find field gets the odd pixel: with 600 and the designed buttons room is 301, split
        // into 151 and 150.
        const int findWidth = room - room / 2;
        place(m_findArea, fieldsLeft, kFieldTop, findWidth, fieldHeight);
        place(m_searchButton, fieldsLeft + findWidth + 3, kFieldTop, findButton, m_searchButton->Height());
        const int replaceLeft = m_searchButton->Left() + findButton + 3;
        place(m_replaceArea, replaceLeft, kFieldTop, room / 2, fieldHeight);
        // Its distance of 10 and the 6 after it are those counted in leastRow, so it ends 6 before
        // Replace All: at 600 it covers 425 to 484, and Replace All starts at 490.
        place(m_replaceButton, replaceLeft + room / 2 + 10, kFieldTop, replaceButton, m_replaceButton->Height());
        place(m_replaceAllButton, columnRight - replaceAllButton, kFieldTop, replaceAllButton, m_replaceAllButton->Height());
    } else {
        // Narrower still: find on the first row, replace on a second one below it, the buttons
        // of both rows ending in one column.
        place(m_searchButton, columnRight - findButton, kFieldTop, findButton, m_searchButton->Height());
        // Each row is placed from the right, and its field takes what is left. At 450 with the
        // designed buttons Find starts at 363, and its field is 363 - 3 - 54 = 306 wide.
        place(m_findArea, fieldsLeft, kFieldTop, m_searchButton->Left() - 3 - fieldsLeft, fieldHeight);
        place(m_replaceAllButton, columnRight - replaceAllButton, secondTop, replaceAllButton,
              m_replaceAllButton->Height());
        // Reads the position just given to Replace All, as the replace field below reads this
        // button's, so the order of the three calls has to stay.
        place(m_replaceButton, m_replaceAllButton->Left() - 6 - replaceButton, secondTop, replaceButton,
              m_replaceButton->Height());
        place(m_replaceArea, fieldsLeft, secondTop, m_replaceButton->Left() - 10 - fieldsLeft, fieldHeight);
    }
    // The hide button keeps its size and stays on the first row in all three arrangements.
    m_hideButton->setBounds(width - 3 - m_hideButton->Width(), kFieldTop, m_hideButton->Width(), m_hideButton->Height());
    // The wheel keeps to the replace field's top right corner.
    m_replaceWheel->setGeometry(m_replaceArea->width() - 3 - 16, 3, 16, 16);
}

void QBClipSearchHeader::resizeEvent(QResizeEvent *event)
{
    ContainerControl::resizeEvent(event);
    correctPositions();
    // The grip and the bottom line sit at edges that have just moved, so the whole bar is painted
    // again.
    update();
}

bool QBClipSearchHeader::checkMouseOver(int x, int y, const std::optional<toolkit::Dictionary> &properties)
{
    // Without a rectangle, or with one of its edges missing, no point is inside it.
    if (!properties)
        return false;
    for (const char *key : {"x1", "y1", "x2", "y2"}) {
        if (!properties->hasKey(QLatin1String(key)))
            return false;
    }
    const int x1 = properties->value(QStringLiteral("x1")).toInt();
    const int y1 = properties->value(QStringLiteral("y1")).toInt();
    const int x2 = properties->value(QStringLiteral("x2")).toInt();
    const int y2 = properties->value(QStringLiteral("y2")).toInt();
    // The edges themselves do not count: with x1 = 586 and x2 = 598 the hits run from 587 to 597.
    return x1 < x && x < x2 && y1 < y && y < y2;
}

bool QBClipSearchHeader::Event_MouseDown(int x, int y)
{
    // Tested against the rectangle stored by the latest paintResize, so the grip reacts where it
    // was last drawn.
    if (checkMouseOver(x, y, m_resizeButtonProperties))
        isResizing = true;
    // Every press is taken, also beside the grip: mouseMoveEvent and mouseReleaseEvent pass on
    // only what follows a taken press.
    return true;
}

void QBClipSearchHeader::Event_MouseDrag(int, int y)
{
    // y counts from the top of the bar, so it is the new height itself and the bottom edge follows
    // the pointer. The lower limit for two rows uses the same sum as correctPositions, which lets
    // either row shrink as far as a single one.
    if (isResizing)
        AdjustHeight(std::max(y, m_twoRows ? 2 * kMinimumHeight - kFieldBottomMargin : kMinimumHeight));
}

void QBClipSearchHeader::Event_MouseUp(int, int)
{
    isResizing = false;
}

void QBClipSearchHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Stays false unless the handler runs to its end, so a press whose handler raised starts no
    // drag.
    bool taken = false;
    toolkit::Application::runGuarded([&] { taken = Event_MouseDown(p.x(), p.y()); });
    m_pressTaken = taken;
    event->setAccepted(taken);
}

void QBClipSearchHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressTaken)
        return;
    const QPoint p = event->position().toPoint();
    toolkit::Application::runGuarded([&] { Event_MouseDrag(p.x(), p.y()); });
}

void QBClipSearchHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressTaken)
        return;
    // Cleared before the handler runs, so the press is over even if the handler raises.
    m_pressTaken = false;
    const QPoint p = event->position().toPoint();
    toolkit::Application::runGuarded([&] { Event_MouseUp(p.x(), p.y()); });
}

// -- painting

void QBClipSearchHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    toolkit::Graphics g(painter, width(), height());
    RePaint(g);
}

void QBClipSearchHeader::RePaint(toolkit::Graphics &g)
{
    // With no area there is nothing to draw, and the gradient picture would have no size.
    if (Width() == 0 || Height() == 0)
        return;
    // The background covers the whole bar, so it has to come before the grip and the border line.
    PaintBackground(g);
    paintResize(g);
    paintBorder(g);
}

void QBClipSearchHeader::PaintBackground(toolkit::Graphics &g)
{
    // In the dark appearance the bar adds no gradient and no lines; only the grip is drawn.
    if (toolkit::IsDarkMode())
        return;
    const int s = UITheme::WholeScalingFactor();
    const int w = Width();
    const int h = Height();
    // Made in device pixels and drawn into the bar's size in points, so the shading stays fine on
    // a scaled screen.
    toolkit::Picture gradient(extendCanvas::CreateGradient(w * s, h * s, QColor::fromRgb(0xE8E8E8), QColor::fromRgb(0xCFCFCF)));
    g.DrawPicture(gradient, 0, 0, w, h, 0, 0, w * s, h * s);
    g.setForeColor(QColor::fromRgb(0x7F7F7F));
    g.DrawLine(0, 0, w, 0);
}

void QBClipSearchHeader::paintResize(toolkit::Graphics &g)
{
    const bool dark = toolkit::IsDarkMode();
    const int s = UITheme::WholeScalingFactor();
    const int side = kGripSide * s;
    const int left = Width() - kGripSide - kGripInset;
    const int top = Height() - kGripSide - kGripInset;
    // The edge colour contrasts with the grip colour: white under grey in the light appearance,
    // black under white in the dark one.
    const QColor edge = dark ? QColor::fromRgb(0x000000) : QColor::fromRgb(0xFFFFFF);
    const QColor grip = dark ? QColor::fromRgb(0xFFFFFF) : QColor::fromRgb(0x7F7F7F);
    // Drawn first and one device pixel lower, so it shows as a thin rim beneath the strokes that
    // the next call lays over it.
    g.DrawPicture(*gripLayer(side, edge, 1), left, top, kGripSide, kGripSide, 0, 0, side, side);
    g.DrawPicture(*gripLayer(side, grip, 0), left, top, kGripSide, kGripSide, 0, 0, side, side);
    // Kept in points, the unit of the mouse positions, not in device pixels. In a bar of 600 x 35
    // the grip lies from (586, 21) to (598, 33). Because this is renewed with each paint, it
    // follows the bar's size.
    m_resizeButtonProperties = toolkit::Dictionary{{QStringLiteral("x1"), left},
                                                   {QStringLiteral("y1"), top},
                                                   {QStringLiteral("x2"), left + kGripSide},
                                                   {QStringLiteral("y2"), top + kGripSide}};
}

void QBClipSearchHeader::paintBorder(toolkit::Graphics &g)
{
    if (toolkit::IsDarkMode())
        return;
    g.setForeColor(QColor::fromRgb(0x666666));
    // Height() - 1 is the last row inside the bar; a line at Height() would fall outside it.
    g.DrawLine(0, Height() - 1, Width(), Height() - 1);
}
