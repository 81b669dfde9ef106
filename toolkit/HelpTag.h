// HelpTag: the application-wide help tag (a tooltip) at a point of the screen.
//
// One tag at a time: Show replaces the one on screen. With autoHide the tag goes by itself after
// a while or when the pointer moves on, as the desktop's tooltips do; without it, it stays until
// Hide or the next Show. Positions are global screen coordinates, the same in which the toolkit
// reports the pointer.
#pragma once

#include <QString>

namespace toolkit::HelpTag {

void Show(const QString &text, int x, int y, bool autoHide);
void Hide();
// The text shown now; empty when no tag is on screen.
[[nodiscard]] QString Text();

} // namespace toolkit::HelpTag
