// ColumnWidths: a list's column widths as one text, the toolkit's way: comma-separated entries,
// one per column, each a width in points ("20"), a share of the list's width ("25%"), or a share
// of what the other columns leave ("*", "2*" for twice as much; an empty entry is "*"). Columns
// without an entry take "*".
//
// Promise: layout() gives whole points whose sum is the available width whenever a column takes
// a share of the rest (the last such column takes the rounding), never a negative width; text()
// reads back exactly the text that was set until a column is given a width of its own
// (setPoints, as when the user drags a column's edge), and then the entries as they stand, with
// that column's width in points. "20,30,*" on 300 points gives 20, 30 and 250.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace toolkit {

class ColumnWidths {
public:
    ColumnWidths() = default;
    explicit ColumnWidths(const QString &text);

    [[nodiscard]] QString text() const;
    // The widths of count columns in available points.
    [[nodiscard]] QList<int> layout(int count, int available) const;
    // Gives column its own width in points (the other entries stay as they are).
    void setPoints(int column, int points);

private:
    struct Entry {
        enum class Kind { Points, Percent, Share } kind = Kind::Share;
        double value = 1; // points, percent, or share weight
    };
    [[nodiscard]] static Entry parse(const QString &token);
    [[nodiscard]] Entry entry(int column) const;

    QString m_text;          // as set, while no column has been given its own width
    QStringList m_tokens;    // the entries, trimmed
    bool m_edited = false;   // a column was given its own width: text() is built from the tokens
};

} // namespace toolkit
