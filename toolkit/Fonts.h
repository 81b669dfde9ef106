// Fonts: the toolkit's font names, one mapping for every drawing of the program (graphics of
// canvases and pictures, step previews, the code editor).
//
//   "System" (or an empty name)  the desktop's general font
//   "SmallSystem"                the same family; Graphics draws it two points smaller
//   "Monaco"                     the desktop's fixed-pitch font (the designs name the Mac's)
//   anything else                a font family of that name
// Names compare without regard to letter case. The answer carries the family and the desktop's
// own size; callers set the size and the style they draw with.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QFontMetricsF;

namespace toolkit {

[[nodiscard]] QFont fontNamed(const QString &name);
[[nodiscard]] bool isSystemFontName(const QString &name);
[[nodiscard]] bool isSmallSystemFontName(const QString &name);

// The family of a font database entry: Qt names a family that several foundries make as
// "Family [foundry]"; the family alone is "Family".
[[nodiscard]] QString familyOf(const QString &databaseEntry);
// The installed font families by their names alone, each once, in the font database's order.
[[nodiscard]] QStringList fontFamilies();

// The font at the largest size, going down from its own in steps of `step` points and not below
// `smallest`, whose line height is at most `height` pixels (at `smallest` when none fits). The
// same answer as trying each step in turn, with about three sizes measured instead of each one
// (every size measured loads a font of its own).
[[nodiscard]] QFont fontFittingHeight(QFont font, int height, qreal smallest, qreal step);

// The advance that every printable ASCII character (U+0020 to U+007E) has in the font measured,
// alone and in any run (no kerning), or nothing: a font whose characters line up in columns, as
// source text's must, has one. This is what a reader sees of a fixed pitch; QFontInfo's
// fixedPitch passes on fontconfig's word, which some such fonts lack (Noto Sans Mono has no
// "spacing" there, and is taken as proportional). Measures each character: callers keep the
// answer per font.
[[nodiscard]] std::optional<double> uniformAsciiAdvance(const QFontMetricsF &metrics);

} // namespace toolkit
