// The font QScintilla is given beside the program's editor: the desktop's fixed font at the
// editor's 12 pixels. QScintilla takes a font's size in points only (a size set in pixels reaches
// it as -1 points, and it draws tiny text), so the 12 pixels go in as the points they are on the
// screen.
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

inline QFont scintillaFont()
{
    constexpr double kPixels = 12;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
    font.setPointSizeF(kPixels * 72 / dpi);
    return font;
}
