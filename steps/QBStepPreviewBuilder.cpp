#include "steps/QBStepPreviewBuilder.h"

#include "app/Prefs.h"
#include "toolkit/Fonts.h"
#include "ui/UITheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A line end in a run becomes one blank: the preview is one line.
QString withBlanksForLineEnds(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            out += u' ';
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The index just after the first maxChars characters (code points, so a pair of surrogates is
// never split), or -1 when the text has no more than maxChars characters.
qsizetype cutIndex(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return -1;
    qsizetype i = 0;
    int chars = 0;
    while (i < text.size() && chars < maxChars) {
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++chars;
    }
    return i < text.size() ? i : -1;
}

// A paint device of the pictures' resolution, so that measuring and drawing agree.
const QImage &measuringDevice()
{
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

QString ellipsis()
{
    return QString(QChar(0x2026));
}

} // namespace

// -- QBStepPreview

QBStepPreview::QBStepPreview(QBStepPreviewSettings settings, QList<QBStepRun> runs)
    : m_settings(std::move(settings)), m_runs(std::move(runs))
{
}

QFont QBStepPreview::font(const QString &name, int size, bool bold)
{
    QFont f = toolkit::fontNamed(name);
    if (size > 0)
        f.setPixelSize(size);
    f.setBold(bold);
    return f;
}

QBStepPreview::Layout QBStepPreview::layout() const
{
    Layout out;
    const QFontMetricsF metrics(font(m_settings.fontName, m_settings.textSize, false), &measuringDevice());
    const int lineHeight = int(metrics.height()); // the height of "a", a single line
    out.baseline = int((18.0 * m_settings.scale + lineHeight) / 2.0 - m_settings.textSize / 4.0);
    int x = lineStart();
    std::optional<QFontMetricsF> boldMetrics;
    for (const QBStepRun &run : m_runs) {
        out.starts.append(x);
        x += int(metrics.horizontalAdvance(run.text));
        out.ends.append(x);
        if (run.cut) {
            if (!boldMetrics)
                boldMetrics.emplace(font(m_settings.fontName, m_settings.textSize, true), &measuringDevice());
            x += int(boldMetrics->horizontalAdvance(ellipsis()));
        }
    }
    out.end = x;
    return out;
}

QImage QBStepPreview::draw() const
{
    QImage picture(width(), height(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (m_runs.isEmpty())
        return picture;
    const Layout positions = layout();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont plain = font(m_settings.fontName, m_settings.textSize, false);
    const QFont bold = font(m_settings.fontName, m_settings.textSize, true);
    painter.setFont(plain);
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        const QBStepRun &run = m_runs.at(i);
        if (!run.text.isEmpty()) {
            painter.setPen(QColor::fromRgb(run.colour));
            painter.drawText(QPointF(positions.starts.at(i), positions.baseline), run.text);
        }
        if (run.cut) {
            painter.setFont(bold);
            painter.setPen(QColor::fromRgb(run.ellipsisColour));
            painter.drawText(QPointF(positions.ends.at(i), positions.baseline), ellipsis());
            painter.setFont(plain);
        }
    }
    return picture;
}

// -- QBStepPreviewBuilder

void QBStepPreviewBuilder::initPreview()
{
    if (!m_recording) {
        m_started = true;
        return;
    }
    m_settings = {};
    m_settings.scale = UITheme::WholeScalingFactor();
    m_settings.level = level;
    double size = 0;
    if (Prefs::prefsInitialized()) {
        // A preference without a value reads as empty text or 0 (the drawing layer then uses
        // the general font and the font's own size).
        m_settings.fontName = Prefs::GetPref(QStringLiteral("source_font")).toString();
        size = Prefs::GetPref(QStringLiteral("source_fontsize")).toDouble();
    }
    if (!std::isfinite(size) || size < 0)
        size = 0;
    m_settings.textSize = int(std::min(size, 16.0) * m_settings.scale);
    m_runs.clear();
    m_started = true;
}

void QBStepPreviewBuilder::previewAddString(const QString &text, QRgb colour, int maxChars)
{
    if (!m_started)
        initPreview();
    if (!m_recording)
        return;
    QBStepRun run;
    run.text = text;
    run.colour = colour & 0xFFFFFF;
    if (!m_enabled) {
        run.colour = cDisabled;
        // The first run of a disabled line carries the prefix (x still at the line start).
        if (m_runs.isEmpty())
            run.text = QStringLiteral("// ") + run.text;
    }
    run.text = withBlanksForLineEnds(run.text);
    if (maxChars > 0) {
        const qsizetype at = cutIndex(run.text, maxChars);
        if (at >= 0) {
            run.text.truncate(at);
            run.cut = true;
            run.ellipsisColour = m_enabled ? cShortner : cDisabled;
        }
    }
    m_runs.append(std::move(run));
}

std::shared_ptr<const QBStepPreview> QBStepPreviewBuilder::preview() const
{
    if (!m_started)
        return nullptr;
    return std::make_shared<const QBStepPreview>(m_settings, m_runs);
}
