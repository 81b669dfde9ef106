// DragItem: what a drag carries, item by item: raw data by four-character type, readable by any
// program, and private raw data, readable only inside this program.
//
// A drag that begins here (a list's DragRow, a canvas's drag) fills a DragItem and runs it with
// Drag; a drag that arrives (DragEnter, DragOver, DropObject of the controls) is read into one by
// fromMimeData. Several dragged files are several items; the first item is the current one and
// NextItem moves on. Type codes are matched without regard to letter case.
//
// On the desktop the types travel as MIME formats: "furl" (the file URL of the item, as text) is
// text/uri-list, one URL per item; "utxt" (UTF-16LE text) and "TEXT" are also offered as plain
// text, and plain text from elsewhere reads as both; every other code travels under its own name,
// as the clipboard's types do. Private data never leaves the process: it stays in the drag's own
// data object, so a drop that did not begin in this process (another program's drag, whatever
// formats it names) shows no private data at all.
//
// Drag actions are the toolkit's numbers: 0 the default, 1 copy, 2 move, 3 link (an alias).
#pragma once

#include "toolkit/FolderItem.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

namespace toolkit {

class DragItem {
public:
    static constexpr int ActionDefault = 0;
    static constexpr int ActionCopy = 1;
    static constexpr int ActionMove = 2;
    static constexpr int ActionLink = 3;

    DragItem();

    // -- items
    [[nodiscard]] int ItemCount() const { return int(m_items.size()); }
    [[nodiscard]] int CurrentItem() const { return m_current; }
    // Makes the next item current; false (nothing changes) at the last one.
    bool NextItem();
    // Appends an empty item and makes it current.
    void AddItem();

    // -- the current item's data
    [[nodiscard]] QByteArray RawData(const QString &type) const;
    void setRawData(const QString &type, const QByteArray &data);
    [[nodiscard]] bool RawDataAvailable(const QString &type) const;
    [[nodiscard]] QByteArray PrivateRawData(const QString &type) const;
    void setPrivateRawData(const QString &type, const QByteArray &data);
    [[nodiscard]] bool PrivateRawDataAvailable(const QString &type) const;
    // The text ("utxt", else "TEXT"); setText fills both.
    [[nodiscard]] QString Text() const;
    void setText(const QString &text);
    [[nodiscard]] bool TextAvailable() const;
    // The file of "furl"; the null item when there is none or it is not a local file.
    [[nodiscard]] FolderItem Folder() const;
    void setFolder(const FolderItem &item);
    [[nodiscard]] bool FolderAvailable() const;

    // -- the picture under the pointer while the drag runs (none: the desktop's default)
    // offset: where the picture's top-left corner lies from the pointer (negative half its size
    // centres it).
    void setDragImage(const QImage &image, QPointF offset);
    [[nodiscard]] const QImage &DragImage() const { return m_image; }
    [[nodiscard]] QPointF DragImageOffset() const { return m_imageOffset; }

    // -- on the desktop
    // What a drop or drag-over offers. Private data only when mime is a drag of this process.
    [[nodiscard]] static DragItem fromMimeData(const QMimeData *mime);
    // The data object of a drag that begins here (the caller owns it).
    [[nodiscard]] QMimeData *toMimeData() const;
    // Runs the drag from source; answers the action the target took (0: none).
    int Drag(QWidget *source) const;
    // Tests run drags without a pointer: the runner gets the data object (it owns it) and the
    // source, and answers the action. Empty restores QDrag. Returns the previous runner.
    using DragRunner = std::function<int(QMimeData *mime, QWidget *source)>;
    static DragRunner setDragRunner(DragRunner runner);

    [[nodiscard]] static int actionOf(Qt::DropAction action);
    [[nodiscard]] static Qt::DropAction dropActionOf(int action);

private:
    struct Item {
        QMap<QString, QByteArray> raw;     // type in lower case -> data
        QMap<QString, QByteArray> secret;  // private data; never put in the MIME formats
        QMap<QString, QString> names;      // type in lower case -> type as given
    };
    QList<Item> m_items;
    int m_current = 0;
    QImage m_image;        // the drag's picture; null for the default
    QPointF m_imageOffset; // of its top-left corner from the pointer
};

} // namespace toolkit
