// UIListBoxSource: the row model of every list, menu and tree of Quillbox: one object is one
// row of a list box, one entry of a status-bar or contextual menu, or one node of the source
// browser's tree.
//
// Plain data: every field is public and writable, and the class has no behaviour beyond its
// constructors and increment(). Rows are shared by reference (UIListBoxSourcePtr) between the
// producer's arrays, the list box and menus; a row owns its texts, its children (`values`) and
// its details dictionary (`extendedInfo`), and lives while anything refers to it.
//
// extendedInfo: producer-specific details by text key, matched without regard to letter case
// (toolkit::Dictionary), so "TrueItem" finds a value written as "trueItem". It is null (absent)
// unless the title-only constructor made it or the producer assigned one; readers must allow
// for that.
//
// Tree rules the list box applies: a row is expandable when `values` holds a child, or
// `folder` or `expand` is true; `level` is written by the list box (1 for top-level rows, the
// parent's level plus 1 for children); siblings are ordered by `sortValue` when sorting is on.
#pragma once

#include "toolkit/Dictionary.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class UIListBoxSource;
using UIListBoxSourcePtr = std::shared_ptr<UIListBoxSource>;

class UIListBoxSource {
public:
    // Every constructor leaves `expand` false and every field it does not name at its default.
    UIListBoxSource() = default;
    // The only constructor that makes an (empty) extendedInfo dictionary.
    explicit UIListBoxSource(const QString &title);
    UIListBoxSource(const QString &title, int type);
    // Note the order of the two integers: the count comes before the kind.
    UIListBoxSource(const QString &title, int counter, int type);
    UIListBoxSource(const QString &title, const QString &subTitle, int type);
    UIListBoxSource(const QString &title, const QString &subTitle, int counter, int type);

    // Adds 1 to counter.
    void increment() { ++counter; }

    // The extendedInfo value of key (matched without regard to case), or an invalid QVariant when
    // the row has no dictionary or no such key.
    [[nodiscard]] QVariant info(const QString &key) const;

    // (The fields are ordered by size so that a row, of which a list may hold 100,000, has no
    // padding between them.)
    QString title;                 // the main text; the list's default state key
    QString subTitle;              // a second text line for cells that show one
    int type = 0;                  // the row kind; the codes belong to producer and consumer
    int counter = 0;               // a count shown as a badge
    int expandAction = 0;          // how a list subclass fetches the children on expansion
    int level = 0;                 // depth in the list; written by the list box
    toolkit::DictionaryPtr extendedInfo; // producer's details; null when absent
    qint64 id = 0;                 // a number for the producer's use
    QVariant sortValue;            // sibling order key when sorting is on
    QList<UIListBoxSourcePtr> values; // the children, in display order
    bool expand = false;           // expandable, and expanded on a load without kept state
    bool folder = false;           // expandable even with no children yet
};

#include <QMetaType>
Q_DECLARE_METATYPE(UIListBoxSourcePtr)
