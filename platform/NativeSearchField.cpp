/*
 * A line edit that reports rounds of editing, sends searches and keeps a list of recent ones. The
 * first edit by the user sets m_editing; Return or loss of focus goes through endEditing, which
 * clears it unless a handler refuses. A sent search passes through sendAction, which records the
 * text before raising Action. fillMenu is the one builder of the search menu, shared by the popup,
 * menuTexts and chooseMenuEntry, so all three work from the same entries.
 */
#include "platform/NativeSearchField.h"

#include "platform/SystemImages.h"

#include "toolkit/Application.h"
#include "toolkit/Keyboard.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace platform {

namespace {

// The magnifier of the search button, drawn in the text colour of the field's palette.
QIcon magnifier(const QColor &colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 3));
    p.drawEllipse(QRectF(5, 5, 15, 15));
    p.drawLine(QPointF(18, 18), QPointF(26, 26));
    // Painting has to end before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

// Judges by the first character: "a" counts, while Return, whose text is a control character, does
// not.
bool changesText(const QKeyEvent &event)
{
    return !event.text().isEmpty() && event.text().at(0).isPrint();
}

} // namespace

NativeSearchField::NativeSearchField(QWidget *parent)
    : QLineEdit(parent)
{
    const QColor glyphs = palette().color(QPalette::PlaceholderText);
    m_searchButton = addAction(magnifier(glyphs), QLineEdit::LeadingPosition);
    m_searchButton->setToolTip(tr("Recent Searches"));
    connect(m_searchButton, &QAction::triggered, this, [this] { popUpSearchMenu(); });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        toolkit::Application::runGuarded([this] {
            // The round ends before the search goes out, so TextDidEndEditing comes before Action.
            // A refused end does not hold the search back; empty text ends the round but sends
            // nothing.
            endEditing();
            if (!text().isEmpty())
                sendAction();
        });
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        toolkit::Application::runGuarded([this] {
            if (!m_editing) {
                m_editing = true;
                Event_TextDidBeginEditing(*this);
            }
            Event_TextDidChange(*this);
        });
    });
    // The clear button, shown while there is text: clearing is an edit by the user. Its glyph is
    // drawn when it first shows (drawing it costs a start about a millisecond a field).
    m_clearButton = addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clearButton->setToolTip(tr("Clear"));
    m_clearButton->setVisible(false);
    connect(m_clearButton, &QAction::triggered, this, [this] {
        if (text().isEmpty())
            return;
        clear();
        // clear() emits textChanged but not textEdited, so the signal is sent by hand; without it
        // no editing events would follow.
        emit textEdited(QString());
    });
    connect(this, &QLineEdit::textChanged, this, [this, glyphs](const QString &now) {
        if (!now.isEmpty() && m_clearButton->icon().isNull())
            m_clearButton->setIcon(QIcon(QPixmap::fromImage(stopProgressImage(glyphs, 16))));
        m_clearButton->setVisible(!now.isEmpty());
    });
}

NativeSearchField::~NativeSearchField() = default;

void NativeSearchField::selectText()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void NativeSearchField::setMaximumRecents(int maximum)
{
    // A negative maximum counts as 0, which empties the list and makes record store nothing.
    m_maximumRecents = std::max(maximum, 0);
    while (m_recents.size() > m_maximumRecents)
        m_recents.removeLast();
}

void NativeSearchField::setRecentSearches(const QStringList &searches)
{
    m_recents = searches.mid(0, m_maximumRecents);
}

// With a maximum of 3 and the list c, b, a, recording "a" gives a, c, b; recording "d" then gives
// d, a, c, b and drops b.
void NativeSearchField::record(const QString &search)
{
    if (search.isEmpty() || m_maximumRecents == 0)
        return;
    m_recents.removeAll(search);
    m_recents.prepend(search);
    while (m_recents.size() > m_maximumRecents)
        m_recents.removeLast();
}

void NativeSearchField::sendAction()
{
    record(text());
    Event_Action();
}

void NativeSearchField::keyPressEvent(QKeyEvent *event)
{
    // Stays false if the guarded code does not get to set it, and the key then goes on to
    // QLineEdit.
    bool taken = false;
    toolkit::Application::runGuarded([&] {
        taken = Event_KeyDown(toolkit::Keyboard::KeyString(*event));
        // The first change of a round of editing may be refused.
        if (!taken && !m_editing && changesText(*event) && !Event_textShouldBeginEditing(*this))
            taken = true;
    });
    if (taken) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NativeSearchField::focusOutEvent(QFocusEvent *event)
{
    toolkit::Application::runGuarded([this] { endEditing(); });
    QLineEdit::focusOutEvent(event);
}

void NativeSearchField::endEditing()
{
    if (!m_editing)
        return;
    // A refusal leaves m_editing set: the round goes on, and the question comes again at the next
    // Return or loss of focus.
    if (!Event_textShouldEndEditing(*this))
        return;
    // Cleared before the event, so a handler that moves the focus does not end the round twice.
    m_editing = false;
    Event_TextDidEndEditing(*this);
}

QStringList NativeSearchField::menuTexts() const
{
    QMenu menu;
    const_cast<NativeSearchField *>(this)->fillMenu(menu);
    QStringList texts;
    for (QAction *a : menu.actions())
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// The first enabled entry with that text wins, so the greyed heading cannot be chosen; trigger()
// runs the entry's handler before this returns.
bool NativeSearchField::chooseMenuEntry(const QString &text)
{
    QMenu menu;
    fillMenu(menu);
    for (QAction *a : menu.actions()) {
        if (!a->isSeparator() && a->isEnabled() && a->text() == text) {
            a->trigger();
            return true;
        }
    }
    return false;
}

void NativeSearchField::popUpSearchMenu()
{
    QMenu menu(this);
    fillMenu(menu);
    menu.exec(mapToGlobal(QPoint(0, height())));
}

void NativeSearchField::fillMenu(QMenu &menu)
{
    if (!m_template)
        return;
    const bool hasRecents = !m_recents.isEmpty();
    for (int i = 0; i < m_template->count(); ++i) {
        const NativeMenuItem *item = m_template->item(i);
        const qint64 tag = item->tag();
        // Tags are tested before the separator check, so a separator tagged 1000 disappears
        // together with the title.
        if ((tag == kRecentsTitleTag || tag == kRecentsTag || tag == kClearRecentsTag) && !hasRecents)
            continue;
        if (tag == kNoRecentsTag && hasRecents)
            continue;
        if (item->isSeparatorItem()) {
            menu.addSeparator();
            continue;
        }
        if (tag == kRecentsTag) {
            for (const QString &search : std::as_const(m_recents)) {
                QAction *a = menu.addAction(search);
                // The search is captured by value because sendAction reorders m_recents while the
                // handler runs. setText emits no textEdited, so no round of editing begins.
                connect(a, &QAction::triggered, this, [this, search] {
                    toolkit::Application::runGuarded([this, search] {
                        setText(search);
                        sendAction();
                    });
                });
            }
            continue;
        }
        QAction *a = menu.addAction(item->Title());
        if (tag == kRecentsTitleTag) {
            a->setEnabled(false); // a heading
        } else if (tag == kClearRecentsTag) {
            connect(a, &QAction::triggered, this, [this] {
                toolkit::Application::runGuarded([this] {
                    m_recents.clear();
                    Event_RecentSearchesCleared();
                });
            });
        } else {
            a->setEnabled(item->Enabled());
        }
    }
}

} // namespace platform
