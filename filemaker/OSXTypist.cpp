/*
 * Turns text into key presses by looking each character up in reverse tables from character to key
 * code. InitTyper fills the tables by asking the keyboard layout what every key gives under each
 * modifier state, and Type only reads them, so InitTyper has to come first. The tables stay for
 * the life of the process and are not rebuilt when the layout changes.
 */
#include "filemaker/OSXTypist.h"

#include "platform/SyntheticInput.h"
#include "toolkit/RuntimeException.h"

#include <QHash>
#include <memory>

namespace OSXTypist {

namespace {

using KeyTable = QHash<char32_t, int>;

struct Tables {
    KeyTable MacLowerCaseKeyDictionary;
    KeyTable MacShiftCaseKeyDictionary;
    KeyTable MacOptionCaseKeyDictionary;
    KeyTable MacOptionShiftCaseKeyDictionary;
};

// Null until InitTyper has finished; Type takes null as the sign that it never ran.
std::unique_ptr<Tables> &tables()
{
    static std::unique_ptr<Tables> built;
    return built;
}

// Only the first code point of the text becomes the entry, and empty text makes none. If keys 10
// and 50 both give the same character, 50 is kept.
void enter(KeyTable &table, const QString &text, int keyCode)
{
    if (!text.isEmpty())
        table.insert(text.toUcs4().front(), keyCode); // a later key code wins
}

// Shift and Option as one character needs them: Shift down, Option down; at the end (also when
// the typing thread is killed) Shift up, then Option up.
class ModifiersHold {
public:
    ModifiersHold(bool shift, bool option) : m_shift(shift), m_option(option)
    {
        if (m_shift)
            input().setModifier(platform::SyntheticInput::Shift, true);
        if (m_option)
            input().setModifier(platform::SyntheticInput::Option, true);
    }
    ~ModifiersHold()
    {
        if (m_shift)
            input().setModifier(platform::SyntheticInput::Shift, false);
        if (m_option)
            input().setModifier(platform::SyntheticInput::Option, false);
    }
    ModifiersHold(const ModifiersHold &) = delete;
    ModifiersHold &operator=(const ModifiersHold &) = delete;

private:
    static platform::SyntheticInput &input() { return platform::SyntheticInput::instance(); }
    bool m_shift;
    bool m_option;
};

} // namespace

void InitTyper()
{
    if (tables())
        return;
    // Filled aside and moved into place at the end, so an exception halfway leaves tables() null
    // and the next call starts afresh.
    auto built = std::make_unique<Tables>();
    const platform::SyntheticInput &input = platform::SyntheticInput::instance();
    constexpr int shift = platform::SyntheticInput::kShiftState;
    constexpr int option = platform::SyntheticInput::kOptionState;
    for (int k = 0; k <= 127; ++k) {
        enter(built->MacLowerCaseKeyDictionary, input.displayName(k), k);
        enter(built->MacShiftCaseKeyDictionary, input.text(k, shift), k);
        enter(built->MacOptionCaseKeyDictionary, input.text(k, option), k);
        enter(built->MacOptionShiftCaseKeyDictionary, input.text(k, shift | option), k);
    }
    tables() = std::move(built);
}

void Type(const QString &text)
{
    const Tables *t = tables().get();
    // Checked before the loop, so even an empty text throws when the tables are missing.
    if (!t)
        throw toolkit::NilObjectException(QStringLiteral("OSXTypist: Type before InitTyper"));
    platform::SyntheticInput &input = platform::SyntheticInput::instance();
    // Goes by code points, not UTF-16 units, so a surrogate pair is one lookup and at most one
    // beep.
    for (const char32_t c : text.toUcs4()) {
        bool shift = false;
        bool option = false;
        // -1 means not found, since 0 is a real key code.
        int keyCode = -1;
        // The order of the lookups matters: the tables are tried from no modifier to both, so a
        // character that a plain key gives is never typed with Shift or Option.
        if (const auto it = t->MacLowerCaseKeyDictionary.constFind(c); it != t->MacLowerCaseKeyDictionary.constEnd()) {
            keyCode = *it;
        } else if (const auto s = t->MacShiftCaseKeyDictionary.constFind(c); s != t->MacShiftCaseKeyDictionary.constEnd()) {
            keyCode = *s;
            shift = true;
        } else if (const auto o = t->MacOptionCaseKeyDictionary.constFind(c); o != t->MacOptionCaseKeyDictionary.constEnd()) {
            keyCode = *o;
            option = true;
        } else if (const auto os = t->MacOptionShiftCaseKeyDictionary.constFind(c);
                   os != t->MacOptionShiftCaseKeyDictionary.constEnd()) {
            keyCode = *os;
            shift = option = true;
        }
        if (keyCode < 0) {
            input.beep();
            continue;
        }
        // Lives for one pass of the loop, so modifiers never carry over to the next character. For
        // "aB", with B found in the Shift table, Shift goes down only after a has been pressed and
        // is up again before the loop goes on.
        const ModifiersHold hold(shift, option);
        input.pressKey(int(c), keyCode);
    }
}

} // namespace OSXTypist
