// The symbol bar: its properties, mouse-down, painting and the names of symbols.
#include "viewer/QBEditFieldControls.h"

#include "app/Debugger.h"
#include "editor/EditFieldGlobals.h"
#include "strings/LocStrings.h"
#include "toolkit/Graphics.h"
#include "toolkit/RegEx.h"
#include "ui/QBTheme.h"

#include <QHash>
#include <QImage>
#include <QPair>
#include <QRegularExpression>

// Stays outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initSymbolBarResources()
{
    Q_INIT_RESOURCE(symbolbar); // the resources of a static library must be registered by name
}

namespace {

const QColor kBarBackground(0xE8, 0xE8, 0xE8);
const QColor kBarText(0x44, 0x44, 0x44);
constexpr double kBarTextSize = 10;

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QBEditFieldControls::QBEditFieldControls(QWidget *parent) : toolkit::Canvas(parent) {}

QBEditFieldControls::~QBEditFieldControls() = default;

// A null symbol means that none is selected; paintBar then draws the text without an icon.
void QBEditFieldControls::setCurrentSymbol(DocumentSymbolPtr symbol)
{
    mCurrentsymbol = std::move(symbol);
    update();
}

void QBEditFieldControls::setTextSelectionInfo(const QString &text)
{
    mTextselectioninfo = text;
    update();
}

toolkit::PicturePtr QBEditFieldControls::knobPicture()
{
    // Loaded once for the whole process. A failed load is kept as a null picture and not tried
    // again, and paintBar then counts the knob's width as 0.
    static const toolkit::PicturePtr knob = [] {
        // The resources must be registered before the image path below can be resolved.
        initSymbolBarResources();
        const QImage image(QStringLiteral(":/viewer/knobImage.bmp"));
        if (image.isNull())
            return toolkit::PicturePtr();
        const toolkit::Picture sideBySide(image);
        return EditFieldGlobals::loadMaskedPicture(&sideBySide);
    }();
    return knob;
}

void QBEditFieldControls::Event_Open()
{
    // The bar paints every point itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

bool QBEditFieldControls::Event_MouseDown(int x, int y)
{
    // Both widths come from the last paintBar, so the clickable area follows what was drawn. With
    // 60 and 120, x from 60 to 180 opens the menu, both ends included.
    if (x < m_selectionInfoWidth || x > m_selectionInfoWidth + m_symbolsWidth)
        return false;
    return showSymbolMenu();
}

void QBEditFieldControls::Event_Paint(toolkit::Graphics &g, const QList<QRect> &)
{
    // The dirty rectangles are ignored: the whole bar is painted, and its widths measured, every
    // time.
    repaint(g);
}

// -- painting

void QBEditFieldControls::repaint(toolkit::Graphics &g)
{
    switch (m_clipType) {
    case 1:
    case 2:
    case 7:
    case 8: repaintSymbol(g); break;
    case 5: repaintSymbolFields(g); break;
    case 3: repaintSymbolTables(g); break;
    case 4: repaintSymbolSimple(g, clipKindShape(QStringLiteral("iconXMTH")).get()); break;
    case 6: repaintSymbolSimple(g, clipKindShape(QStringLiteral("iconXMFN")).get()); break;
    case 9: repaintSymbolSimple(g, clipKindShape(QStringLiteral("iconXMVL")).get()); break;
    case 10: repaintSymbolSimple(g, clipKindShape(QStringLiteral("iconXMME")).get()); break;
    case 11: repaintSymbolSimple(g, clipKindShape(QStringLiteral("iconXMME")).get()); break; // as the sidebar
    default: repaintDefault(g); break;
    }
}

void QBEditFieldControls::repaintDefault(toolkit::Graphics &g)
{
    paintBar(g, [this](const DocumentSymbol &s) { return ImageForSymbol(s.Type); }, 2);
}

void QBEditFieldControls::repaintSymbol(toolkit::Graphics &g)
{
    paintBar(g, [this](const DocumentSymbol &s) { return ImageForSymbol(s.Type); }, 5);
}

void QBEditFieldControls::repaintSymbolFields(toolkit::Graphics &g)
{
    paintBar(g, [this](const DocumentSymbol &s) { return ImageForSymbolFields(fieldKey(s.Name)); }, 5);
}

void QBEditFieldControls::repaintSymbolTables(toolkit::Graphics &g)
{
    paintBar(g,
             [this](const DocumentSymbol &s) {
                 // Fields get an icon by their kind; any other type gets the table icon.
                 return ImageForSymbolFields(sameText(s.Type, locSourceView::kFields) ? fieldKey(s.Name)
                                                                                       : QStringLiteral("Table"));
             },
             5);
}

// The raw pointer is enough: the caller's temporary shared picture lives until this call returns,
// and paintBar uses the lambda only while it runs.
void QBEditFieldControls::repaintSymbolSimple(toolkit::Graphics &g, const toolkit::Picture *shape)
{
    paintBar(g, [this, shape](const DocumentSymbol &) { return ImageForSymbolImage(shape); }, 5);
}

// Draws from left to right the selection info, the icon, the symbol text and the knob, and leaves
// in m_selectionInfoWidth and m_symbolsWidth the ranges that Event_MouseDown tests.
void QBEditFieldControls::paintBar(toolkit::Graphics &g, const IconMaker &icon, int iconExtra)
{
    const int height = g.Height();
    g.setForeColor(kBarBackground);
    // Event_Open declared the widget opaque, so without this fill old pixels would remain between
    // the texts.
    g.FillRect(0, 0, g.Width(), height);

    g.setTextFont(QStringLiteral("System"));
    g.setTextSize(kBarTextSize);
    g.setForeColor(kBarText);
    // Centres the text and lifts it by one: an ascent of 10 in a height of 20 gives 14.
    const double baseline = (g.TextAscent() + height) / 2 - 1;
    g.DrawString(mTextselectioninfo, 5, baseline);
    m_selectionInfoWidth = int(g.StringWidth(mTextselectioninfo) + 10);

    if (!mKnobPict)
        mKnobPict = knobPicture();
    const int knobWidth = mKnobPict ? mKnobPict->Width() : 0;
    // Text width, 10 of margin, the knob and 5 behind it: a text of 80 and a knob of 8 give 103.
    // An icon of 16 with an iconExtra of 5 raises that to 124 below.
    m_symbolsWidth = int(g.StringWidth(Text()) + 10 + knobWidth + 5);

    if (mCurrentsymbol) {
        const DocumentSymbolPtr symbol = mCurrentsymbol; // kept while the icon is made
        const toolkit::PicturePtr picture = icon(*symbol);
        const int iconWidth = picture ? picture->Width() : 0;
        if (picture)
            g.DrawPicture(*picture, m_selectionInfoWidth + 5, int((height - picture->Height()) / 2.0));
        g.DrawString(Text(), m_selectionInfoWidth + iconWidth + 9, baseline);
        m_symbolsWidth += iconWidth + iconExtra;
    } else {
        g.DrawString(Text(), m_selectionInfoWidth + 5, baseline);
    }

    // Drawn last because its place depends on the final width: with 124 and a knob of 8 it starts
    // 111 after the selection info.
    if (mKnobPict)
        g.DrawPicture(*mKnobPict, m_selectionInfoWidth + m_symbolsWidth - knobWidth - 5,
                      int((height - mKnobPict->Height()) / 2.0 + 1));
}

// -- names

QString QBEditFieldControls::getSymbolName() const
{
    if (!mCurrentsymbol)
        return QStringLiteral("<No selected symbol>");
    // For these clip types Name is searched as a tag for its name attribute; for other types it is
    // shown whole.
    if (m_clipType >= 1 && m_clipType <= 11)
        return getName(mCurrentsymbol->Name);
    return mCurrentsymbol->Name;
}

QString QBEditFieldControls::getName(const QString &tag) const
{
    return getAttribute(QStringLiteral("name"), tag);
}

// Returns the value of the first match as written, with entities left undecoded, or an empty
// string if the attribute is absent.
QString QBEditFieldControls::getAttribute(const QString &attribute, const QString &tag) const
{
    // The whole attribute name (nothing of a name may stand right before it), "=", and its
    // quoted value of any length.
    const QString pattern = QStringLiteral(R"re((?<![\w.:-])%1\s*=\s*("[^"]*"|'[^']*'))re")
                                .arg(QRegularExpression::escape(attribute));
    const QStringList found = regExFind(tag, pattern, true);
    if (found.isEmpty())
        return {};
    const QString &match = found.first();
    // For name="Total" the match has 12 characters, "=" is at 4 and the quote at 5, so mid(6, 5)
    // gives Total. The loop steps over blanks before the quote.
    const qsizetype equals = match.indexOf(QLatin1Char('='));
    qsizetype open = equals + 1;
    while (open < match.size() && match.at(open) != QLatin1Char('"') && match.at(open) != QLatin1Char('\''))
        ++open;
    // The value runs from after the opening quote to before the closing one, the match's last
    // character.
    return match.mid(open + 1, match.size() - open - 2);
}

QStringList QBEditFieldControls::regExFind(const QString &source, const QString &pattern, bool dotMatchAll) const
{
    // The compiled searches are kept: a paint looks up a name and a field key in the current
    // symbol's tag, and a menu one name per symbol, always with the same few patterns.
    static QHash<QPair<QString, bool>, toolkit::RegEx> compiled;
    // The flag is part of the key because the same pattern compiles differently with it.
    auto it = compiled.find({pattern, dotMatchAll});
    if (it == compiled.end()) {
        // Emptying the cache at 64 entries bounds its size. It invalidates the iterator, which the
        // insert below sets again.
        if (compiled.size() >= 64)
            compiled.clear();
        // Case-insensitive, greedy, "^" and "$" at every line.
        it = compiled.insert({pattern, dotMatchAll}, toolkit::RegEx(pattern, toolkit::RegExOptions{false, dotMatchAll, true, false}));
    }
    const toolkit::RegEx &regex = *it;
    QStringList matches;
    try {
        for (std::optional<toolkit::RegExMatch> m = regex.Search(source); m; m = regex.SearchNext(*m))
            matches.append(m->SubExpressionString(0));
    } catch (const toolkit::RegExException &e) {
        // The error is reported, and the matches found before it are still returned.
        Debugger::dbMSGBOX(e, QStringLiteral("QBGetinfo"), QStringLiteral("regExFind"));
    }
    return matches;
}

// A calculated or summary field is known by its fieldType; any other by its dataType, so a field
// of type Normal holding Text gives Text.
QString QBEditFieldControls::fieldKey(const QString &tag) const
{
    const QString fieldType = getAttribute(QStringLiteral("fieldType"), tag);
    if (sameText(fieldType, QStringLiteral("Calculated")) || sameText(fieldType, QStringLiteral("Summary")))
        return fieldType;
    return getAttribute(QStringLiteral("dataType"), tag);
}
