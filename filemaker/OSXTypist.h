// OSXTypist: types any text as synthetic key presses: it learns once which key, with which of
// Shift and Option, gives each character in the current keyboard layout, then presses those
// keys character by character. A character that no key gives costs one beep and is skipped.
//
// Main thread only (cooperative threads included).
#pragma once

#include <QString>

namespace OSXTypist {

// Builds the four tables (none, Shift, Option, Option and Shift) on the first call only.
void InitTyper();
// Types the text; InitTyper must have run.
void Type(const QString &text);

} // namespace OSXTypist
