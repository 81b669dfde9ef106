// The main window's search over the history as a user meets it in the real program: a text typed
// into the search field that no clip holds leaves the list with a line that says so, read off the
// screen, and emptying the field brings the clips back.
#include "e2esupport/E2ESession.h"

#include <QFont>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace qbe2e;

namespace {

const QString kList = QStringLiteral("QBHistoryClipListBox/qt_scrollarea_viewport");
const QString kNoMatch = QStringLiteral("No clips match the search.");

// Each pixel row of the image against its own most common colour (a row stripe is background
// too): how far each pixel stands out from it in grey, as ink.
QList<QList<int>> inkOf(const QImage &image)
{
    QList<QList<int>> ink;
    for (int y = 0; y < image.height(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
        const QRgb background = std::max_element(counts.cbegin(), counts.cend())
                                    .key(); // the most common colour of the row
        QList<int> line;
        for (int x = 0; x < image.width(); ++x)
            line.append(std::abs(qGray(image.pixel(x, y)) - qGray(background)));
        ink.append(line);
    }
    return ink;
}

// The pixel rows of the image that hold ink (a pixel 64 grey levels off its row's background).
QList<int> inkRows(const QImage &image)
{
    QList<int> rows;
    const QList<QList<int>> ink = inkOf(image);
    for (int y = 0; y < ink.size(); ++y) {
        if (std::any_of(ink[y].cbegin(), ink[y].cend(), [](int v) { return v >= 64; }))
            rows.append(y);
    }
    return rows;
}

// A line of text as the sum of each column's ink, from its first inked column to its last.
QList<double> columnProfile(const QImage &image)
{
    const QList<QList<int>> ink = inkOf(image);
    QList<double> columns(image.width(), 0.0);
    for (const QList<int> &line : ink)
        for (int x = 0; x < line.size(); ++x)
            columns[x] += line[x] >= 24 ? line[x] : 0;
    qsizetype first = 0, last = columns.size() - 1;
    while (first <= last && columns[first] == 0)
        ++first;
    while (last >= first && columns[last] == 0)
        --last;
    return columns.mid(first, last - first + 1);
}

// How alike two profiles of one width are (Pearson's correlation, 1 for the same shape).
double likeness(const QList<double> &a, const QList<double> &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    if (n < 2)
        return 0;
    double ma = 0, mb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= double(n);
    mb /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (qsizetype i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Whether the band of the screen shows the text in DejaVu Sans (the session's sans-serif family)
// at some size of a list's text: the shapes of its letters and gaps, column by column, are those
// of the text drawn here at a size whose width is the band's.
bool showsText(const QImage &band, const QString &text, double *best = nullptr)
{
    const QList<double> shown = columnProfile(band);
    double bestLikeness = 0;
    for (int pixels = 9; pixels <= 18; ++pixels) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        QImage drawn(band.width(), pixels * 2, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, drawn.width(), drawn.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter.end();
        const QList<double> expected = columnProfile(drawn);
        if (std::abs(expected.size() - shown.size()) > 3)
            continue;
        for (int shift = -2; shift <= 2; ++shift) {
            const QList<double> moved = shift >= 0 ? expected.mid(shift) : QList<double>(-shift, 0.0) + expected;
            bestLikeness = std::max(bestLikeness, likeness(moved, shown));
        }
    }
    if (best)
        *best = bestLikeness;
    return bestLikeness >= 0.9;
}

class HistorySearch : public E2ETest {};

TEST_F(HistorySearch, ATextNoClipHoldsLeavesTheListSayingSoAndAnEmptiedFieldBringsTheClipsBack)
{
    // A history of 100 script-step copies, written while the program is not running.
    startShown();
    ASSERT_TRUE(session().quit());
    QString error;
    session().runTool(QStringLiteral("sqlite3"),
                      {session().historyDatabase(),
                       QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                      "INSERT INTO cliphistory (flag, unread, preview, window, timestamp, class, data, "
                                      "comment, version, clipboardAsText, author, name) SELECT 0, 0, '', 'Invoices', "
                                      "datetime('now', 'localtime', '-' || i || ' minutes'), 'XMSS', "
                                      "'<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" "
                                      "name=\"# (comment)\"><Text>note ' || i || '</Text></Step></fmxmlsnippet>', '', "
                                      "'1', '# note ' || i, 'test', 'Script steps' FROM n")},
                      {}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(historyRows(), 100);

    startShown();
    // HISTORY, the source browser's second row, shows every clip.
    const WidgetInfo history = session().cell(QStringLiteral("QBBrowserListBox"), 1, 0);
    ASSERT_TRUE(history.found) << history.error.toStdString();
    x().clickAt(history.rect.center());
    WidgetInfo list = session().waitForWidget(kList, 10s);
    ASSERT_TRUE(list.found) << list.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return inkRows(session().grab(list.rect)).size() > 100; }, 10s,
                        QStringLiteral("the history's rows on the screen")));

    ASSERT_TRUE(session().clickWidget(QStringLiteral("WindowSearchField")));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString()
                                     == QLatin1String("WindowSearchField"); },
                        5s, QStringLiteral("the keyboard focus in the search field")));
    ASSERT_TRUE(x().type(QStringLiteral("qzxjvk")));
    // The keys reach the program through the X server, after the probe's question may have.
    ASSERT_TRUE(waitFor([&] { return session().widgetText(QStringLiteral("WindowSearchField")) == QLatin1String("qzxjvk"); },
                        10s, QStringLiteral("the typed text in the search field")))
        << session().widgetText(QStringLiteral("WindowSearchField")).toStdString();

    // One line of text where the rows were: the list's word for an empty result. (The scope bar
    // shown above the panes moves the list down.)
    QImage band;
    EXPECT_TRUE(waitFor(
        [&] {
            list = session().widget(kList);
            const QImage shown = session().grab(list.rect);
            const QList<int> rows = inkRows(shown);
            if (rows.isEmpty() || rows.last() - rows.first() > 20)
                return false;
            band = shown.copy(0, rows.first() - 2, shown.width(), rows.last() - rows.first() + 5);
            return showsText(band, kNoMatch);
        },
        10s, QStringLiteral("\"%1\" in the list").arg(kNoMatch)))
        << session().saveScreen(QStringLiteral("no-match")).toStdString();
    double like = 0;
    EXPECT_FALSE(showsText(band, QStringLiteral("No clips match the searches!"), &like))
        << "another text reads differently: " << like;

    // An emptied field ends the search: the rows again, and no such line.
    ASSERT_TRUE(x().key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(x().key(QStringLiteral("BackSpace")));
    EXPECT_TRUE(waitFor(
        [&] {
            list = session().widget(kList);
            return inkRows(session().grab(list.rect)).size() > 100;
        },
        10s, QStringLiteral("the history's rows back on the screen")));
}

} // namespace
