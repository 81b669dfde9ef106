// ListboxModel: the rows of a Listbox as a flat Qt item model.
//
// Rows are indexes 0..n-1 in two double-ended arrays (rows, and cells row by row); each row has a
// depth, folder and expanded flags, a tag and a picture; each cell a text, a tag, a type and a
// check state. The tree is a view of the depths: a folder's children are the run of deeper rows
// right below it. Qt asks in O(1) per row and cell.
//
// Staging: rows that are added reach Qt as one insertion when they are committed (flush): a load
// of 100,000 rows or a folder's 10,000 children is one beginInsertRows. Rows added at the end go
// straight into the arrays, past the rows Qt has been told of; rows added in the middle (below an
// expanding folder) gather in a staged block and go into the arrays, in one move, when they are
// committed. The list's own operations see every row at once (rowCount counts them, row() and
// cell() find them); Qt sees only committed rows (rowCount(QModelIndex)), and the list commits
// before it returns to the event loop and before any operation that involves Qt's view. Adding a
// row anywhere else than beside the rows waiting commits them first.
//
// Rows filled at their first read: appendRowsToFill adds rows whose depth and flags are set but
// whose tag, picture and cells are not made yet. The first read of such a row's content (cell(),
// data(), setData(), and the list's reads of its tag and picture through ensureFilled; not
// flags(), which Qt's layout asks of every row, and which answers by the columns' types there)
// calls `fill` with the row, once: the row counts as filled before the call, so the fill writes
// it through the same accessors. What a fill writes is no change Qt hears of (it was about to
// read it). A list of 57,000 steps then makes the few rows on screen, not all of them.
//
// Invariants (checkInvariants): the cells are rows x columns long; Qt knows no more rows than the
// arrays hold; rows wait either at the end or in one staged block, never both; a staged block
// has a place among the committed rows; depths are 0 or more; rowsToFill() counts the rows that
// wait for their fill.
#pragma once

#include "toolkit/Picture.h"

#include <QAbstractItemModel>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace toolkit {

class ListboxModel : public QAbstractItemModel {
public:
    enum class CellType : qint8 { Default = 0, Normal = 1, CheckBox = 2, Editable = 3 };
    enum class Check : qint8 { Unchecked = 0, Checked = 1, Indeterminate = 2 };

    struct Row {
        QVariant tag;
        PicturePtr picture;
        int depth = 0;
        bool folder = false;
        bool expanded = false;
        bool toFill = false; // its tag, picture and cells wait for its first read (fill)
    };
    // 40 bytes: most cells have no tag, so a tag lives on its own.
    struct Cell {
        QString text;
        std::unique_ptr<QVariant> tag; // null: no tag
        CellType type = CellType::Default;
        Check check = Check::Unchecked;
    };

    explicit ListboxModel(QObject *parent = nullptr);
    ~ListboxModel() override;

    // -- the list's view of the rows (staged rows included)
    [[nodiscard]] int rowCount() const { return int(m_rows.size() + m_stagedRows.size()); }
    [[nodiscard]] int columns() const { return m_columns; }
    void setColumns(int count);
    [[nodiscard]] const Row &row(int r) const;
    [[nodiscard]] Row &row(int r);
    [[nodiscard]] const Cell &cell(int r, int c) const;
    [[nodiscard]] Cell &cell(int r, int c);
    [[nodiscard]] bool isStaged(int r) const;
    // Inserts a row (staged) at r (0..rowCount()) with the first cell's text.
    void insertRow(int r, Row row, const QString &text);
    [[nodiscard]] int announcedCount() const { return m_announced; }
    // Removes rows [first, first + count) (commits first).
    void removeRows(int first, int count);
    void clear();
    // The rows and cells a clear takes away, to be freed later (a slice at a time).
    struct Taken {
        std::deque<Row> rows;
        std::deque<Cell> cells;
        int columns = 1;
        // Frees up to count of the rows, from the end, with their cells; true while some remain.
        bool release(int count);
    };
    // Clears as clear() does, and answers the rows instead of freeing them.
    [[nodiscard]] Taken take();
    // Commits the staged block (one insertion for Qt).
    void flush();
    [[nodiscard]] bool hasStaged() const { return !m_stagedRows.empty() || m_announced < int(m_rows.size()); }
    // Tells Qt that rows or cells changed (committed rows only; staged ones need no word).
    void rowChanged(int r);
    void cellChanged(int r, int c);
    // Where the rows a folder holds end: the first row after r that is not deeper than r.
    [[nodiscard]] int subtreeEnd(int r) const;
    // Reorders the rows: order[i] is the old index of the row that goes to place i (commits first;
    // persistent indexes and so the selection follow their rows).
    void reorder(const std::vector<int> &order);
    // Throws std::logic_error naming the broken rule.
    void checkInvariants() const;

    // -- rows filled at their first read (see the header comment)
    // Appends count rows at depth 0 at the end (past what Qt knows, as rows added at the end are).
    void appendRowsToFill(int count);
    // Fills the row now if it still waits for its fill; does nothing for a row out of range.
    void ensureFilled(int r) const;
    [[nodiscard]] int rowsToFill() const { return m_toFill; }
    std::function<void(int row)> fill; // the list's; empty: rows to fill stay empty

    // -- QAbstractItemModel (committed rows)
    [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex &child) const override;
    [[nodiscard]] int rowCount(const QModelIndex &parent) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // -- what the list box adds to the model's answers
    QStringList headings;                                  // column headings
    QList<Qt::Alignment> alignments;                       // per column; missing: left
    QList<CellType> columnTypes;                           // per column; missing: normal
    [[nodiscard]] CellType effectiveType(int r, int c) const;
    // Called when Qt's editor sets a cell's text (after the text is stored).
    std::function<void(int row, int column)> edited;

private:
    // Qt's row for the list's row r; -1 when Qt does not know the row yet.
    [[nodiscard]] int qtRow(int r) const;

    // -- configuration
    int m_columns = 1;
    // -- state
    // Double-ended: rows added at the top of a long list (a recorded clip) move none of the
    // others.
    std::deque<Row> m_rows;            // the rows, less a staged block
    std::deque<Cell> m_cells;          // their cells, m_columns per row
    int m_announced = 0;               // the rows Qt has been told of: the first ones of m_rows
    int m_stageAt = -1;                // where the staged block goes; -1: none
    std::vector<Row> m_stagedRows;
    std::vector<Cell> m_stagedCells;
    bool m_flushing = false; // a flush is under way (the views may call back)
    int m_toFill = 0;        // rows waiting for their fill
    int m_filling = 0;       // fills under way: what they write is not told to Qt
};

} // namespace toolkit
