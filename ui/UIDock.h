// UIDock: the one count of the application, shown as the badge of its dock tile: a positive
// count shows as its number, zero or less removes the badge.
//
// Everything goes through shared operations on a singleton created on first use and kept until
// the process ends. drawBadge stores the count first, always; then, when there is a dock tile
// (platform::DockTile::shared()), a positive count sets the label to its decimal digits and shows
// the badge, anything else clears the label and hides it. The count is never clamped: decrease
// below zero stores negative counts and the badge stays hidden until the count is positive again.
// Main thread only.
#pragma once

#include <QtGlobal>

class UIDock {
public:
    static void Initialize(); // creates the singleton when missing; never touches the tile
    static void increase();
    static void decrease();
    static void reset();
    static void setWithValue(qint64 value);

    // The count last drawn (for the program's readers and tests); creates the singleton.
    [[nodiscard]] static qint64 count();

    UIDock(); // counter 0

private:
    void increaseInstance();
    void decreaseInstance();
    void drawBadge(qint64 value);

    qint64 counter = 0;
};
