/*
 * Records synthetic gestures and plays them to a receiver. Key, modifier and mouse calls each
 * build an Event and hand it to post(), which stamps it, appends it to the list and calls the
 * receiver of the front application before returning. The layout lookups read a constant table and
 * ignore the held modifiers, so the caller passes the state it wants. Delay keeps its own
 * replaceable clock, apart from the event model.
 */
#include "platform/SyntheticInput.h"

#include "platform/RunningApplications.h"
#include "toolkit/Thread.h"

#include <QApplication>
#include <QStringList>
#include <algorithm>

namespace platform {

namespace {

// The US layout by virtual key: unmodified, Shift, Option. Keys that type no character show a
// symbol as their name, so that no name begins with a letter it does not type.
struct KeyDef {
    int code;
    const char16_t *plain;
    const char16_t *shifted;
    const char16_t *option;
};

// An empty string means that the key types nothing in that state. The codes have gaps (10 and 52
// are absent), so a row's index is not its code: index 10 holds code 11.
const KeyDef kLayout[] = {
    {0, u"a", u"A", u"\u00e5"},  {1, u"s", u"S", u"\u00df"},  {2, u"d", u"D", u"\u2202"},
    {3, u"f", u"F", u"\u0192"},  {4, u"h", u"H", u"\u02d9"},  {5, u"g", u"G", u"\u00a9"},
    {6, u"z", u"Z", u"\u03a9"},  {7, u"x", u"X", u"\u2248"},  {8, u"c", u"C", u"\u00e7"},
    {9, u"v", u"V", u"\u221a"},  {11, u"b", u"B", u"\u222b"}, {12, u"q", u"Q", u"\u0153"},
    {13, u"w", u"W", u"\u2211"}, {14, u"e", u"E", u""},       {15, u"r", u"R", u"\u00ae"},
    {16, u"y", u"Y", u"\u00a5"}, {17, u"t", u"T", u"\u2020"}, {18, u"1", u"!", u"\u00a1"},
    {19, u"2", u"@", u"\u2122"}, {20, u"3", u"#", u"\u00a3"}, {21, u"4", u"$", u"\u00a2"},
    {22, u"6", u"^", u"\u00a7"}, {23, u"5", u"%", u"\u221e"}, {24, u"=", u"+", u"\u2260"},
    {25, u"9", u"(", u"\u00aa"}, {26, u"7", u"&", u"\u00b6"}, {27, u"-", u"_", u"\u2013"},
    {28, u"8", u"*", u"\u2022"}, {29, u"0", u")", u"\u00ba"}, {30, u"]", u"}", u"\u2018"},
    {31, u"o", u"O", u"\u00f8"}, {32, u"u", u"U", u""},       {33, u"[", u"{", u"\u201c"},
    {34, u"i", u"I", u""},       {35, u"p", u"P", u"\u03c0"}, {36, u"\u21a9", u"", u""},
    {37, u"l", u"L", u"\u00ac"}, {38, u"j", u"J", u"\u2206"}, {39, u"'", u"\"", u"\u00e6"},
    {40, u"k", u"K", u"\u02da"}, {41, u";", u":", u"\u2026"}, {42, u"\\", u"|", u"\u00ab"},
    {43, u",", u"<", u"\u2264"}, {44, u"/", u"?", u"\u00f7"}, {45, u"n", u"N", u""},
    {46, u"m", u"M", u"\u00b5"}, {47, u".", u">", u"\u2265"}, {48, u"\u21e5", u"", u""},
    {49, u" ", u" ", u"\u00a0"}, {50, u"`", u"~", u""},       {51, u"\u232b", u"", u""},
    {53, u"\u238b", u"", u""},
};

const KeyDef *keyDef(int keyCode)
{
    for (const KeyDef &def : kLayout) {
        if (def.code == keyCode)
            return &def;
    }
    return nullptr;
}

// Takes a single Modifier bit; a combination such as 3 (Command and Shift) matches no case and
// gives "?".
QString modifierName(int modifier)
{
    switch (modifier) {
    case SyntheticInput::Command: return QStringLiteral("cmd");
    case SyntheticInput::Shift: return QStringLiteral("shift");
    case SyntheticInput::Option: return QStringLiteral("option");
    }
    return QStringLiteral("?");
}

QString heldNames(int held)
{
    // The order is fixed, whatever order the keys went down in: held 5 gives " +cmd +option".
    QString names;
    for (int m : {SyntheticInput::Command, SyntheticInput::Shift, SyntheticInput::Option}) {
        if (held & m)
            names += QStringLiteral(" +") + modifierName(m);
    }
    return names;
}

// An empty Clock means that Delay::wait really sleeps.
Delay::Clock &clock()
{
    static Delay::Clock installed;
    return installed;
}

} // namespace

QString SyntheticInput::Event::describe() const
{
    // charCode is read as one UTF-32 code point, so 118 gives "v"; zero or a negative value leaves
    // the character empty.
    const QString character = charCode > 0 ? QString::fromUcs4(reinterpret_cast<const char32_t *>(&charCode), 1) : QString();
    switch (kind) {
    case Kind::KeyDown:
        return QStringLiteral("key %1 %2%3").arg(character).arg(keyCode).arg(heldNames(modifiers));
    case Kind::KeyUp:
        return QStringLiteral("key up %1 %2").arg(character).arg(keyCode);
    case Kind::ModifierDown:
        return modifierName(keyCode) + QStringLiteral(" down");
    case Kind::ModifierUp:
        return modifierName(keyCode) + QStringLiteral(" up");
    case Kind::MouseDown:
        return QStringLiteral("click %1,%2%3").arg(point.x()).arg(point.y()).arg(movesPointer ? QString()
                                                                                           : QStringLiteral(" (pointer stays)"));
    case Kind::MouseUp:
        return QStringLiteral("release %1,%2").arg(point.x()).arg(point.y());
    case Kind::Beep:
        return QStringLiteral("beep");
    }
    return {};
}

SyntheticInput &SyntheticInput::instance()
{
    static SyntheticInput model;
    return model;
}

void SyntheticInput::post(Event event)
{
    event.modifiers = m_held;
    event.target = RunningApplications::instance().frontmostPid();
    // Logged before delivery, so a receiver finds its own event already in events(), and events it
    // posts in turn come after it.
    m_events.append(event);
    for (const auto &[pid, receiver] : std::as_const(m_receivers)) {
        if (pid == event.target && receiver) {
            const Receiver call = receiver; // the receiver may replace itself
            call(event);
            // The loop must end here: the call may have set or removed receivers, which changes
            // the list being walked.
            break;
        }
    }
}

void SyntheticInput::keyEvent(int charCode, int keyCode, bool down)
{
    Event event;
    event.kind = down ? Event::Kind::KeyDown : Event::Kind::KeyUp;
    event.charCode = charCode;
    event.keyCode = keyCode;
    post(event);
}

void SyntheticInput::pressKey(int charCode, int keyCode)
{
    keyEvent(charCode, keyCode, true);
    keyEvent(charCode, keyCode, false);
}

void SyntheticInput::setModifier(Modifier modifier, bool down)
{
    // m_held changes before post() stamps the event, so a down event already includes its own
    // modifier and an up event no longer does. With Shift held, Command down carries 3 and Command
    // up carries 2.
    if (down)
        m_held |= modifier;
    else
        m_held &= ~modifier;
    Event event;
    event.kind = down ? Event::Kind::ModifierDown : Event::Kind::ModifierUp;
    event.keyCode = modifier;
    post(event);
}

void SyntheticInput::mouseButton(const QPoint &point, bool movesPointer, bool down)
{
    // A click that does not move the pointer still records its point in the event, while pointer()
    // keeps the earlier position.
    if (movesPointer)
        m_pointer = point;
    Event event;
    event.kind = down ? Event::Kind::MouseDown : Event::Kind::MouseUp;
    event.point = point;
    event.movesPointer = movesPointer;
    post(event);
}

void SyntheticInput::beep()
{
    Event event;
    event.kind = Event::Kind::Beep;
    // Appended directly instead of through post(): no receiver hears a beep, and its modifiers and
    // target stay 0.
    m_events.append(event);
    // Where applications are played in this process (the tests) the log is the speaker.
    if (m_receivers.isEmpty())
        QApplication::beep();
}

QStringList SyntheticInput::log() const
{
    QStringList lines;
    for (const Event &event : m_events) {
        // Releases of keys and buttons are left out, but modifier releases stay, since they show
        // where a modifier's hold ends. Command down, a press of V and Command up make four events
        // and three lines: "cmd down", "key v 9 +cmd", "cmd up".
        if (event.kind != Event::Kind::KeyUp && event.kind != Event::Kind::MouseUp)
            lines.append(event.describe());
    }
    return lines;
}

QString SyntheticInput::displayName(int keyCode) const
{
    const KeyDef *def = keyDef(keyCode);
    return def ? QString::fromUtf16(def->plain) : QString();
}

QString SyntheticInput::text(int keyCode, int modifierState) const
{
    const KeyDef *def = keyDef(keyCode);
    if (!def)
        return {};
    // The states are compared whole, and they are not Modifier bits: Option is 4 there but 8 here,
    // so a value from heldModifiers() must be converted first. For key 9, state 2 gives "V", 8 the
    // Option character, 10 an empty string, and any other value the plain "v".
    if (modifierState == kShiftState)
        return QString::fromUtf16(def->shifted);
    if (modifierState == kOptionState)
        return QString::fromUtf16(def->option);
    if (modifierState == (kShiftState | kOptionState))
        return QString(); // the US layout's Option-Shift characters are not needed here
    return QString::fromUtf16(def->plain);
}

void SyntheticInput::setReceiver(qint64 pid, Receiver receiver)
{
    // Removing first keeps one entry per pid; post() stops at the first match, so an older entry
    // would hide the new one.
    removeReceiver(pid);
    m_receivers.append({pid, std::move(receiver)});
}

void SyntheticInput::removeReceiver(qint64 pid)
{
    m_receivers.erase(std::remove_if(m_receivers.begin(), m_receivers.end(),
                                     [pid](const auto &entry) { return entry.first == pid; }),
                      m_receivers.end());
}

// A clock installed through Delay is separate state and stays in place.
void SyntheticInput::resetForTests()
{
    m_events.clear();
    m_receivers.clear();
    m_held = 0;
    m_pointer = QPoint();
}

void Delay::wait(double seconds)
{
    if (const Clock &installed = clock()) {
        installed(seconds);
        return;
    }
    // Adding 0.5 rounds to the nearest millisecond where the cast alone would cut off: 0.0016
    // seconds becomes 2.1, then 2.
    toolkit::Thread::sleepCurrent(int(seconds * 1000.0 + 0.5));
}

Delay::Clock Delay::install(Clock replacement)
{
    // Moving leaves the stored clock in an unspecified state, so the next line must assign it even
    // when the replacement is empty.
    Clock previous = std::move(clock());
    clock() = std::move(replacement);
    return previous;
}

} // namespace platform
