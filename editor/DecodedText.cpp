#include "DecodedText.h"

#include "CodePoints.h"
#include "GapBuffer.h"

#include <QElapsedTimer>

namespace {

constexpr qsizetype kPieceUnits = 256 * 1024; // UTF-16 units decoded between two looks at the clock

} // namespace

DecodedText::DecodedText(QString text)
    : m_text(std::move(text))
    , m_store(GapBuffer::getBufferStorage(0))
{
    // UTF-16 never has fewer units than code points: the store is cut back at the end only
    // when the text holds astral characters. Its cells start one byte wide and are widened
    // when a piece needs wider ones.
    m_store->resizeForNewText(m_text.size(), 1);
}

DecodedText::~DecodedText() = default;
DecodedText::DecodedText(DecodedText &&) noexcept = default;
DecodedText &DecodedText::operator=(DecodedText &&) noexcept = default;

bool DecodedText::decodeFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!isDone()) {
        qsizetype n = std::min(kPieceUnits, m_text.size() - m_read);
        // A piece never ends between the two halves of a surrogate pair.
        if (m_read + n < m_text.size() && m_text.at(m_read + n - 1).isHighSurrogate())
            ++n;
        const QStringView piece = QStringView(m_text).sliced(m_read, n);
        if (const int width = CodePoints::cellWidth(piece); width > m_store->cellWidth()) {
            std::unique_ptr<IBufferStorage> wider = GapBuffer::getBufferStorage(m_store->Size(), width);
            wider->Copy(*m_store, 0, 0, m_written);
            m_store = std::move(wider);
        }
        const int width = m_store->cellWidth();
        m_written += CodePoints::decode(piece, m_store->data() + m_written * width, width);
        m_read += n;
        if (ms > 0 && !isDone() && clock.elapsed() >= ms)
            return false;
    }
    return true;
}

std::unique_ptr<IBufferStorage> DecodedText::takeStore()
{
    decodeFor(0);
    m_store->setSize(m_written);
    m_text = QString();
    return std::move(m_store);
}
