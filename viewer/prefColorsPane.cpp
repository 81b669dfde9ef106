/*
 * Builds the preferences pane for the source editor's colours and keeps three things in step: the
 * colours held by QBColorSyntax, the swatches that show them and the open XML source view. One
 * table ties each swatch name to a getter and a setter, and construction, picking and repainting
 * all work from it. A picked colour goes through the setter first and then to updateSyntax, which
 * has the source view rebuild its colouring. Reset takes the same path for the whole set and
 * afterwards reloads the swatches. Controls are found again by name, so the names in the tables
 * and in the accessors must agree.
 */
#include "viewer/prefColorsPane.h"

#include "mainwindow/MainWindow.h"
#include "strings/LocStrings.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/PushButton.h"
#include "ui/ColorPicker.h"
#include "viewer/QBColorSyntax.h"
#include "viewer/clipContainer.h"

namespace {

// A swatch and the colour of QBColorSyntax it shows and sets.
struct Binding {
    // Serves both as the control's name and as the lookup key, so it must match the name in the
    // constructor's layout table exactly, including case.
    const char *name;
    QRgb (*colour)();
    void (*setColour)(QRgb);
};

// The swatch names do not always follow the colour names: cpDeclaration edits the escape colour
// and cpStrings the strings inside tags. The entries have static lifetime, which BoundSwatch
// relies on when it keeps a reference to one.
constexpr Binding kBindings[] = {
    {"cpBackground", QBColorSyntax::colorBackground, QBColorSyntax::setColorBackground},
    {"cpTextColor", QBColorSyntax::colorDefaultText, QBColorSyntax::setColorDefaultText},
    {"cpLineHighLight", QBColorSyntax::colorLineHighLight, QBColorSyntax::setColorLineHighLight},
    {"cpTextSelection", QBColorSyntax::colorTextSelection, QBColorSyntax::setColorTextSelection},
    {"cpDeclaration", QBColorSyntax::colorEscape, QBColorSyntax::setColorEscape},
    {"cpComment", QBColorSyntax::colorComment, QBColorSyntax::setColorComment},
    {"cpEntities", QBColorSyntax::colorEntities, QBColorSyntax::setColorEntities},
    {"cpTags", QBColorSyntax::colorTags, QBColorSyntax::setColorTags},
    {"cpAttributes", QBColorSyntax::colorAttributesInTags, QBColorSyntax::setColorAttributesInTags},
    {"cpStrings", QBColorSyntax::colorStringInTags, QBColorSyntax::setColorStringInTags},
};

// Fills the alpha byte so that the colour is opaque: 0x112233 becomes 0xFF112233.
QColor toColor(QRgb colour)
{
    return QColor::fromRgb(colour | 0xFF000000u);
}

// The reverse of toColor. QColor::rgb() reports an alpha of 255, and the mask removes it, so
// 0xFF112233 is handed to the setter as 0x112233.
QRgb fromColor(const QColor &colour)
{
    return colour.rgb() & 0xFFFFFFu;
}

// A swatch bound to one colour: it takes the colour when it opens, and a colour the user picks
// becomes the colour (stored at once) and recolours the open XML source view.
class BoundSwatch : public ColorPicker {
public:
    // The binding is kept by reference and must outlive the swatch; the constructor of the pane
    // passes entries of kBindings.
    BoundSwatch(QWidget *parent, const Binding &binding) : ColorPicker(parent), m_binding(binding)
    {
        setName(QLatin1String(binding.name));
        ColorChanged = [this] {
            // The colour must be set before updateSyntax runs, because the source view rebuilds
            // its highlighting from the colours QBColorSyntax holds at that moment.
            m_binding.setColour(fromColor(SelectedColor()));
            prefColorsPane::updateSyntax();
        };
    }

protected:
    // Reads the colour when the swatch opens and not when it is constructed, so a change made in
    // between is still shown.
    void Event_Open() override { setSelectedColor(toColor(m_binding.colour())); }

private:
    const Binding &m_binding;
};

// The escape colour's label: it reads "<?Declaration?>" once it opens, the form of what the
// colour shows.
class DeclarationLabel : public toolkit::Label {
public:
    using Label::Label;

protected:
    void Event_Open() override { setText(QStringLiteral("<?Declaration?>")); }
};

// The name must be in kBindings. Reaching the end is undefined behaviour, not an error result, so
// a new swatch in the layout table needs its entry in kBindings as well.
const Binding &binding(const char *name)
{
    for (const Binding &b : kBindings) {
        if (qstrcmp(b.name, name) == 0)
            return b;
    }
    Q_UNREACHABLE();
}

} // namespace

prefColorsPane::prefColorsPane(QWidget *parent) : toolkit::ContainerControl(parent)
{
    resize(568, 454);
    auto *box = new toolkit::GroupBox(this, QStringLiteral("Source Editor"));
    box->setName(QStringLiteral("sourceEditorGroupBox"));
    box->setBounds(20, 14, 528, 182);

    // In the order of the design, which is also the order of the keyboard focus: a swatch has
    // no text, a label has one.
    static constexpr struct {
        const char *name;
        // Null marks the row as a swatch, and any other value is the label's caption.
        const char *text;
        int left, top;
    } controls[] = {
        {"cpBackground", nullptr, 40, 45},
        {"cpBGlabel", "Background", 97, 45},
        {"cpTextlabel", "Default Text", 97, 78},
        {"cpTextColor", nullptr, 40, 78},
        {"cpLineHighLightlabel", "Line Hightlight", 97, 111},
        {"cpLineHighLight", nullptr, 40, 111},
        {"cpTextSelectionlabel", "Text Selection", 97, 143},
        {"cpTextSelection", nullptr, 40, 143},
        {"cpDeclaration", nullptr, 217, 45},
        {"cpDeclarationlabel", "Declaration", 274, 45},
        {"cpCommentlabel", "Comment", 274, 77},
        {"cpComment", nullptr, 217, 77},
        {"cpEntitieslabel", "Entities", 274, 111},
        {"cpEntities", nullptr, 217, 111},
        {"cpTags", nullptr, 386, 45},
        {"cpTagslabel", "Tags", 443, 45},
        {"cpAttributesLabel", "Attributes", 443, 78},
        {"cpAttributes", nullptr, 386, 78},
        {"cpStringslabel", "Attribute Values", 443, 111},
        {"cpStrings", nullptr, 386, 111},
    };
    for (const auto &c : controls) {
        // Swatches and labels are created in one pass over the table, since creation order gives
        // the focus order. Splitting this into two loops would change the tabbing.
        if (!c.text) {
            auto *swatch = new BoundSwatch(box, binding(c.name));
            swatch->setBounds(c.left, c.top, 45, 24);
            continue;
        }
        const QString text = QLatin1String(c.text);
        // This one label needs the subclass that replaces its caption on opening; it is recognised
        // by its control name, so renaming the row would bring back the plain caption.
        toolkit::Label *label = qstrcmp(c.name, "cpDeclarationlabel") == 0 ? new DeclarationLabel(box, text)
                                                                           : new toolkit::Label(box, text);
        label->setName(QLatin1String(c.name));
        label->setBounds(c.left, c.top, 100, 20);
        label->setTextColor(Qt::black);
    }

    // The button is a child of the pane itself, outside the group box.
    auto *reset = new toolkit::PushButton(this, locPref::kButtonLabel_Reset);
    reset->setName(QStringLiteral("resetButton"));
    reset->setBounds(20, 414, 111, 20);
    connect(reset, &QPushButton::clicked, this, [this] { resetButton_Action(); });
}

prefColorsPane::~prefColorsPane() = default;

toolkit::GroupBox *prefColorsPane::sourceEditorGroupBox() const
{
    return dynamic_cast<toolkit::GroupBox *>(Control(QStringLiteral("sourceEditorGroupBox")));
}

// Gives null when no control has the name or when it is not a ColorPicker, so callers have to test
// the result.
ColorPicker *prefColorsPane::swatch(const char *name) const
{
    return dynamic_cast<ColorPicker *>(Control(QLatin1String(name)));
}

ColorPicker *prefColorsPane::cpBackground() const { return swatch("cpBackground"); }
ColorPicker *prefColorsPane::cpTextColor() const { return swatch("cpTextColor"); }
ColorPicker *prefColorsPane::cpLineHighLight() const { return swatch("cpLineHighLight"); }
ColorPicker *prefColorsPane::cpTextSelection() const { return swatch("cpTextSelection"); }
ColorPicker *prefColorsPane::cpDeclaration() const { return swatch("cpDeclaration"); }
ColorPicker *prefColorsPane::cpComment() const { return swatch("cpComment"); }
ColorPicker *prefColorsPane::cpEntities() const { return swatch("cpEntities"); }
ColorPicker *prefColorsPane::cpTags() const { return swatch("cpTags"); }
ColorPicker *prefColorsPane::cpAttributes() const { return swatch("cpAttributes"); }
ColorPicker *prefColorsPane::cpStrings() const { return swatch("cpStrings"); }

toolkit::Label *prefColorsPane::label(const QString &name) const
{
    return dynamic_cast<toolkit::Label *>(Control(name));
}

toolkit::PushButton *prefColorsPane::resetButton() const
{
    return dynamic_cast<toolkit::PushButton *>(Control(QStringLiteral("resetButton")));
}

// The colours are reset first because both following steps read them back: updateSyntax for the
// open source view, rePaint for the swatches.
void prefColorsPane::resetButton_Action()
{
    QBColorSyntax::reset();
    updateSyntax();
    rePaint();
}

void prefColorsPane::rePaint()
{
    for (const Binding &b : kBindings) {
        // A swatch that cannot be found is skipped and the remaining ones are still refreshed.
        if (ColorPicker *s = swatch(b.name)) {
            s->setSelectedColor(toColor(b.colour()));
            s->Refresh();
        }
    }
}

// Static, so a swatch can call it without knowing its pane; the source view is reached through the
// main window. Without a window, a clipContainer pane or a built source view it does nothing, and
// the colour already set is kept.
void prefColorsPane::updateSyntax()
{
    // The main window's stand-in viewer pane (until the real pane is plugged in) has no XML view.
    MainWindow *window = MainWindow::existing();
    const auto *pane = window ? dynamic_cast<const clipContainer *>(window->clipViewer()) : nullptr;
    QBSourceView *view = pane ? pane->XML_Viewer() : nullptr;
    if (!view)
        return;
    const std::shared_ptr<QBClip> clip = pane->clip();
    // With no clip loaded the colouring is built for type 0, so the view's colours still follow
    // the change.
    view->loadColorSyntax(clip ? int(clip->clipType()) : 0);
}
