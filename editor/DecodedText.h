// DecodedText: a text decoded ahead of time into the store a GapBuffer takes over, a piece at a
// time, so that a very large text reaches a field without one long stop: the store's pages are
// touched and filled between turns of the event loop, and the field's setText(DecodedText)
// only puts the store in place.
//
// Use: make it on a text, call decodeFor() until it answers true, then hand it to the field.
// The text is held (shared, not copied) until then.
#pragma once

#include "IBufferStorage.h"
#include "TextPos.h"

#include <QString>
#include <memory>

class DecodedText {
public:
    explicit DecodedText(QString text);
    ~DecodedText();
    DecodedText(DecodedText &&) noexcept;
    DecodedText &operator=(DecodedText &&) noexcept;

    // Decodes on for about ms milliseconds (0 or less: to the end). True when the text is whole.
    bool decodeFor(int ms);
    [[nodiscard]] bool isDone() const { return m_read >= m_text.size(); }
    [[nodiscard]] const QString &text() const { return m_text; }
    // The store holding the whole text, one code point a cell in cells as narrow as the text
    // allows (decoded to its end first);
    // DecodedText keeps none afterwards.
    [[nodiscard]] std::unique_ptr<IBufferStorage> takeStore();

private:
    QString m_text;
    std::unique_ptr<IBufferStorage> m_store; // sized for m_text.size() cells until done
    qsizetype m_read = 0;                    // UTF-16 units of m_text decoded
    TextPos m_written = 0;                   // cells filled
};
