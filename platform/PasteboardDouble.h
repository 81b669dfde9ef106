// PasteboardDouble: the in-memory pasteboard of the tests. It holds typed raw data, a plain text
// and a picture, answers like the desktop's pasteboard (the same type names, the "utxt" and
// "TEXT" rules), counts every call, and can be told to fail.
//
// What another program does to the pasteboard is played with provide() (a copy: new contents,
// the change count moves) and addData() (more data added to the present contents by their owner,
// as FileMaker adds a layout object's PDF preview after the copy: the count stays).
// Install one for the life of a guard with PasteboardDouble::installNew().
#pragma once

#include "platform/Pasteboard.h"

#include <QStringList>

namespace platform {

class PasteboardDouble : public Pasteboard {
public:
    [[nodiscard]] qint64 changeCount() override;
    [[nodiscard]] bool hasData(const QString &type) override;
    [[nodiscard]] QByteArray data(const QString &type) override;
    [[nodiscard]] bool hasText() override;
    [[nodiscard]] QString text() override;
    [[nodiscard]] bool hasPicture() override;
    [[nodiscard]] QImage picture() override;
    bool publish(const PasteboardContents &contents) override;

    // -- another program's doing
    // Replaces the contents (the picture too) and moves the change count.
    void provide(const PasteboardContents &contents, const QImage &picture = {});
    // Adds or replaces one type in the present contents; the count stays.
    void addData(const QString &type, const QByteArray &data);
    void addPicture(const QImage &picture) { m_picture = picture; }

    // -- the contents, as published or provided
    [[nodiscard]] const QList<PasteboardContents::Item> &items() const { return m_items; }
    // The raw types present, in order (not the derived "utxt" and "TEXT").
    [[nodiscard]] QStringList types() const;
    [[nodiscard]] const std::optional<QString> &plainText() const { return m_text; }

    // -- records
    struct Calls {
        int changeCount = 0;
        int hasData = 0;
        int data = 0;
        int hasText = 0;
        int text = 0;
        int hasPicture = 0;
        int picture = 0;
        int publish = 0;
        [[nodiscard]] int total() const
        {
            return changeCount + hasData + data + hasText + text + hasPicture + picture + publish;
        }
    } calls;
    QStringList typesAsked;  // every hasData and data argument, in call order

    // -- failures: reads of data (hasData, data) raise toolkit::IOException while set
    bool failReads = false;
    // publish raises toolkit::IOException while set
    bool failPublish = false;

    struct Guard {
        std::shared_ptr<PasteboardDouble> pasteboard;
        std::shared_ptr<Pasteboard> previous;
        ~Guard();
    };
    [[nodiscard]] static std::unique_ptr<Guard> installNew();

protected:
    [[nodiscard]] bool tellsChanges() const override { return true; } // provide and publish tell

private:
    const PasteboardContents::Item *find(const QString &type) const;

    QList<PasteboardContents::Item> m_items;
    std::optional<QString> m_text;
    QImage m_picture;
    qint64 m_changeCount = 0;
};

} // namespace platform
