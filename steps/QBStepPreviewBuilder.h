// QBStepPreviewBuilder: the preview half of one render of a script step: the step's line as a
// sequence of coloured runs, drawn on a transparent picture at the step's indentation.
//
// Every renderer draws only through initPreview() and previewAddString(); neither touches the
// step's text (the renderer writes the text itself, see QBScriptStepRenderer).
//
// Promises
// - initPreview() starts a new line: it reads the scale, the font preference "source_font"
//   and the size preference "source_fontsize" (limited to 16, times the scale) once, and
//   forgets the runs of an earlier line. The line starts at x = level * 20 picture pixels (the
//   20 is not scaled).
// - previewAddString(text, colour, maxChars) records one run as it will be drawn:
//   * a disabled step draws every run in cDisabled, its first run prefixed by "// ";
//   * every line end (CR, LF or the pair) becomes one blank;
//   * with maxChars > 0, a text longer than maxChars characters (the prefix counted) is cut
//     to its first maxChars characters and followed by a bold ellipsis "…", in cShortner on
//     an enabled step and cDisabled on a disabled one.
//   A run added before initPreview() starts the line first.
// - The picture (QBStepPreview::draw) is 1000 x 20 pixels times the scale, transparent where
//   no text is (the mask of the design is the picture's alpha). Each run is drawn at the
//   current x on the baseline (18 * scale + H) / 2 - T / 4 (H the line height of "a", T the
//   text size, both truncated), and x advances by the run's width truncated to whole pixels,
//   also when the picture's edge cuts the run off; the ellipsis advances it by its own bold
//   width. Runs never wrap.
// - Drawing happens only when the picture is asked for (QBStepPreview::draw), on any
//   cooperative thread: only into a QImage, never a pixmap or a widget.
//
// Fonts: names as the toolkit maps them (toolkit::fontNamed: "Monaco" the desktop's fixed font,
// "System" or an empty name its general font, any other name a family); a text size of 0 gives
// the font's own size.
#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QtGui/qrgb.h>
#include <memory>

// One run as drawn: prefix, blanks for line ends and the cut already applied.
struct QBStepRun {
    QString text;            // the drawn text
    QRgb colour = 0x000000;  // 24-bit RGB, red in the high byte
    bool cut = false;        // the run was cut at its limit and a bold ellipsis follows
    QRgb ellipsisColour = 0; // the ellipsis's colour when cut

    bool operator==(const QBStepRun &) const = default;
};

// The settings one line is drawn with, fixed by initPreview.
struct QBStepPreviewSettings {
    int scale = 1;      // the screen's backing scale, truncated to an integer (at least 1)
    QString fontName;   // the preference "source_font"
    int textSize = 0;   // min(source_fontsize, 16) * scale, truncated
    qint64 level = 0;   // the step's indentation level
};

// A finished (or partly finished) line: what a render hands to its step as the preview.
// Immutable once handed over, so it may be shared and drawn later.
class QBStepPreview {
public:
    QBStepPreview(QBStepPreviewSettings settings, QList<QBStepRun> runs);

    [[nodiscard]] const QBStepPreviewSettings &settings() const { return m_settings; }
    [[nodiscard]] const QList<QBStepRun> &runs() const { return m_runs; }

    // The picture: 1000 x 20 pixels times the scale, ARGB32 premultiplied, transparent but
    // for the text.
    [[nodiscard]] QImage draw() const;

    // Where each run starts and where the line ends, in picture pixels (the positions draw()
    // uses): starts has one entry per run; the ellipsis of a cut run lies between its run's
    // end and the next start.
    struct Layout {
        QList<int> starts;
        QList<int> ends; // end of each run's text, before its ellipsis
        int end = 0;     // the current x after the last run
        int baseline = 0;
    };
    [[nodiscard]] Layout layout() const;

    [[nodiscard]] int width() const { return 1000 * m_settings.scale; }
    [[nodiscard]] int height() const { return 20 * m_settings.scale; }
    [[nodiscard]] int lineStart() const { return int(m_settings.level * 20); }

    // The font of a run: the name mapped as the header says, the size in pixels (0: the font's
    // own size), bold for the ellipsis.
    [[nodiscard]] static QFont font(const QString &name, int size, bool bold);

private:
    QBStepPreviewSettings m_settings;
    QList<QBStepRun> m_runs;
};

class QBStepPreviewBuilder {
public:
    // Colours of the runs (24-bit RGB, red in the high byte). Black is the colour of plain runs.
    static constexpr QRgb cBlack = 0x000000;
    static constexpr QRgb cScriptFlow = 0x1A82DF;  // flow-control steps, Perform Script, ...
    static constexpr QRgb cDisabled = 0x999999;    // every run of a disabled step
    static constexpr QRgb cComment = 0x0F7400;     // comment text
    static constexpr QRgb cError = 0xE50000;       // missing references
    static constexpr QRgb cTableField = 0x990099;  // table and field references
    static constexpr QRgb cCalculation = 0x4D1B7B; // calculations
    static constexpr QRgb cShortner = 0x2E807A;    // the ellipsis after a cut run
    // Characters of a calculation that the preview shows before it cuts the run.
    static constexpr int calcMaxChar = 25;

    // recording false: the line is only marked as started, no run is kept (a render whose
    // picture may never be asked for; see QBScriptStepRenderer::renderText).
    QBStepPreviewBuilder(qint64 level, bool enabled, bool recording = true)
        : level(level), m_enabled(enabled), m_recording(recording) {}

    // Starts a new line (see the header comment).
    void initPreview();
    // Records one run (see the header comment). maxChars 0: no limit.
    void previewAddString(const QString &text, QRgb colour, int maxChars);

    // Whether this render has started a line (initPreview ran).
    [[nodiscard]] bool hasPreview() const { return m_started; }
    // The line so far; null before initPreview.
    [[nodiscard]] std::shared_ptr<const QBStepPreview> preview() const;

    const qint64 level; // the step's indentation level

private:
    bool m_enabled;
    bool m_recording;
    bool m_started = false;
    QBStepPreviewSettings m_settings;
    QList<QBStepRun> m_runs;
};
