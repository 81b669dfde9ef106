// The Colors pane: its controls, what a picked colour and the reset button store, and the
// recolouring of the main window's XML source view through the pane's link to it.
#include "ColorSyntaxTestSupport.h"
#include "PaneTestSupport.h"
#include "mainwindow/MainWindowTestSupport.h"

#include "toolkit/DialogService.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/PushButton.h"
#include "toolkit/Window.h"
#include "ui/ColorPicker.h"
#include "viewer/QBColorSyntax.h"
#include "viewer/clipContainer.h"
#include "viewer/prefColorsPane.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// An XML source view that records the clip types it was asked to colour for.
class FakeSourceView : public panetest::QuietSourceView {
public:
    // Appends each request instead of keeping the last one, so a test can check how often the view
    // was recoloured as well as for which clip type.
    void loadColorSyntax(int clipType) override { loaded.append(clipType); }
    QList<int> loaded;
};

// The clip viewer pane of the main window, with an XML source view once it has built one.
class FakeViewerPane : public panetest::TestPane {
public:
    using TestPane::TestPane;
    // Returns null while hasView is false, like a pane that hasn't built its view yet.
    QBSourceView *XML_Viewer() const override { return hasView ? &view : nullptr; }
    bool hasView = true;
    // Mutable because XML_Viewer() is const but hands out a pointer through which the view can be
    // changed.
    mutable FakeSourceView view;
};

// Opens the pane in a window of its own, with a scripted colour chooser in place of the real
// dialog. A main window with the fake viewer exists only for tests that call mainWindowPane().
class ColorsPane : public mwtest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Has to come before the pane is created and opened, since its swatches show the colours
        // of that moment.
        QBColorSyntax::resetForTesting();
        dialogs = toolkit::DialogServiceDouble::installNew();
        window = std::make_unique<toolkit::Window>(568, 454);
        // The unique_ptr owns the window. If closing it deleted it as well, it would be destroyed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        pane = new prefColorsPane(window.get());
        pane->setBounds(0, 0, 568, 454);
        window->ensureOpen();
    }
    void TearDown() override
    {
        // The window goes first and takes the pane with it, while the dialog double and the main
        // window fixture are still in place. The base class is torn down last.
        window.reset();
        dialogs.reset();
        // An empty factory, so that later tests don't get a FakeViewerPane in their main window.
        MainWindowPanes::setViewerFactory({});
        QBColorSyntax::resetForTesting();
        MainWindowFixture::TearDown();
    }

    // The main window with a viewer pane of ours.
    FakeViewerPane &mainWindowPane()
    {
        // Set before instance() is called, so that the main window gets this pane as its clip
        // viewer. The cast below confirms that it did.
        MainWindowPanes::setViewerFactory([](QWidget *parent) { return new FakeViewerPane(parent); });
        auto *viewer = dynamic_cast<FakeViewerPane *>(MainWindow::instance().clipViewer());
        EXPECT_NE(viewer, nullptr);
        return *viewer;
    }

    // A click on a swatch, the chooser answering with the colour (invalid: cancelled).
    void pick(ColorPicker *swatch, const QColor &answer)
    {
        // A fatal check in a helper leaves the helper only; the calling test goes on.
        ASSERT_NE(swatch, nullptr);
        // The answer must be in place before the click, because mouseClick delivers the event
        // directly and the chooser is asked during that call. The list is replaced, so no answer
        // from an earlier pick is left over.
        dialogs->dialogs->scriptedColors = {answer};
        QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(5, 5));
    }

    // The order is that of the built-in colours in TheSwatchesShowTheColoursWhenTheyOpen, which
    // pairs the two lists by index.
    QList<ColorPicker *> swatches() const
    {
        return {pane->cpBackground(), pane->cpTextColor(), pane->cpLineHighLight(), pane->cpTextSelection(),
                pane->cpDeclaration(), pane->cpComment(),  pane->cpEntities(),      pane->cpTags(),
                pane->cpAttributes(), pane->cpStrings()};
    }

    // Returns the keys in the order of this table, not in the order they were stored, and the
    // expected lists follow that. An entry holding the empty text is valid and counts as stored,
    // which is why all ten appear after a reset.
    static QStringList storedColourKeys()
    {
        QStringList out;
        for (const char *key : {"color_xml_background", "color_xml_defaulttext", "color_xml_LineHighLight",
                                "color_xml_TextSelection", "color_xml_Escape", "color_xml_Comment",
                                "color_xml_Entities", "color_xml_Tags", "color_xml_Attributes", "color_xml_Strings"}) {
            if (Prefs::GetPref(QLatin1String(key)).isValid())
                out.append(QLatin1String(key));
        }
        return out;
    }

    std::unique_ptr<toolkit::DialogServiceDouble::Guard> dialogs;
    std::unique_ptr<toolkit::Window> window;
    // Not owned here: the pane is a child of the window and is deleted with it.
    prefColorsPane *pane = nullptr;
};

// The colours are kept without an alpha byte, so an opaque one is added for comparing with a
// swatch: 0x212C3B becomes 0xFF212C3B.
QColor rgb(QRgb colour)
{
    return QColor::fromRgb(colour | 0xFF000000u);
}

} // namespace

TEST_F(ColorsPane, ItsControlsWhereTheDesignPutsThem)
{
    // Listed in the order in which the pane creates its controls, because the loop compares entry
    // i with Control(i).
    const struct {
        const char *name;
        int left, top, width, height;
        const char *text; // a label's or the button's
    } controls[] = {
        {"sourceEditorGroupBox", 20, 14, 528, 182, nullptr},
        {"cpBackground", 40, 45, 45, 24, nullptr},       {"cpBGlabel", 97, 45, 100, 20, "Background"},
        {"cpTextlabel", 97, 78, 100, 20, "Default Text"}, {"cpTextColor", 40, 78, 45, 24, nullptr},
        {"cpLineHighLightlabel", 97, 111, 100, 20, "Line Hightlight"},
        {"cpLineHighLight", 40, 111, 45, 24, nullptr},
        {"cpTextSelectionlabel", 97, 143, 100, 20, "Text Selection"},
        {"cpTextSelection", 40, 143, 45, 24, nullptr},  {"cpDeclaration", 217, 45, 45, 24, nullptr},
        {"cpDeclarationlabel", 274, 45, 100, 20, "<?Declaration?>"},
        {"cpCommentlabel", 274, 77, 100, 20, "Comment"}, {"cpComment", 217, 77, 45, 24, nullptr},
        {"cpEntitieslabel", 274, 111, 100, 20, "Entities"}, {"cpEntities", 217, 111, 45, 24, nullptr},
        {"cpTags", 386, 45, 45, 24, nullptr},           {"cpTagslabel", 443, 45, 100, 20, "Tags"},
        {"cpAttributesLabel", 443, 78, 100, 20, "Attributes"}, {"cpAttributes", 386, 78, 45, 24, nullptr},
        {"cpStringslabel", 443, 111, 100, 20, "Attribute Values"}, {"cpStrings", 386, 111, 45, 24, nullptr},
        {"resetButton", 20, 414, 111, 20, "Reset"},
    };
    // Asserted because the loop runs up to ControlCount() and would read past the table if the
    // pane had more controls.
    ASSERT_EQ(pane->ControlCount(), int(std::size(controls)));
    for (int i = 0; i < pane->ControlCount(); ++i) {
        const auto &c = controls[i];
        SCOPED_TRACE(c.name);
        toolkit::RectControl *control = pane->Control(i);
        EXPECT_EQ(control->Name(), QLatin1String(c.name)) << "created in the design's order";
        EXPECT_EQ(QRect(control->Left(), control->Top(), control->Width(), control->Height()),
                  QRect(c.left, c.top, c.width, c.height));
        // Tied to the left and top edges only, so a control keeps its place and size when the pane
        // is resized.
        EXPECT_TRUE(control->LockLeft() && control->LockTop() && !control->LockRight() && !control->LockBottom());
        if (auto *label = dynamic_cast<toolkit::Label *>(control)) {
            EXPECT_EQ(label->Text(), QLatin1String(c.text));
        }
    }
    EXPECT_EQ(pane->sourceEditorGroupBox()->Caption(), QStringLiteral("Source Editor"));
    EXPECT_FALSE(pane->resetButton()->Default() || pane->resetButton()->Cancel());
    EXPECT_EQ(pane->width(), 568);
}

TEST_F(ColorsPane, TheSwatchesShowTheColoursWhenTheyOpen)
{
    const QList<QRgb> builtIn = {0x212C3B, 0xFFFFFF, 0x12181F, 0x3068D7, 0x666666,
                                 0x666666, 0x952121, 0x5D9B7D, 0x5E9C7F, 0xD7B43D};
    const QList<ColorPicker *> all = swatches();
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->SelectedColor(), rgb(builtIn[i])) << i;
}

// Goes through one change after another on the same pane. The stored keys and the recorded reloads
// add up from step to step, so each check also shows that the step did nothing more than expected.
TEST_F(ColorsPane, APickedColourIsStoredAloneAndRecoloursTheOpenView)
{
    FakeViewerPane &viewer = mainWindowPane();
    auto clip = std::make_shared<QBClip>();
    // The clipboard text is that of a field, which gives the clip type 5 expected below.
    ASSERT_TRUE(clip->setClipboard(mwtest::fieldXml(QStringLiteral("Total")), false));
    viewer.shown = clip;

    pick(pane->cpDeclaration(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(QBColorSyntax::colorEscape(), 0x123456u) << "the declaration swatch sets the escape colour";
    EXPECT_EQ(QBColorSyntax::colorComment(), 0x666666u);
    EXPECT_EQ(storedColourKeys(), QStringList{"color_xml_Escape"});
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("color_xml_Escape")).toString(), QStringLiteral("123456"));
    // Exactly one entry: a single pick reloads the view once.
    EXPECT_EQ(viewer.view.loaded, QList<int>{5}) << "recoloured for the shown clip's type";

    // Without a clip the view is reloaded for clip type 0.
    viewer.shown.reset();
    pick(pane->cpComment(), QColor(0x65, 0x43, 0x21));
    EXPECT_EQ(viewer.view.loaded, (QList<int>{5, 0}));

    // Cancelled: nothing is stored or recoloured.
    pick(pane->cpTags(), QColor());
    EXPECT_EQ(storedColourKeys(), (QStringList{"color_xml_Escape", "color_xml_Comment"}));
    EXPECT_EQ(viewer.view.loaded.size(), 2);

    // Before the pane built its XML view a change is only stored.
    viewer.hasView = false;
    // The colour itself still changes, while the count of reloads stays at 2.
    pick(pane->cpStrings(), QColor(0x01, 0x02, 0x03));
    EXPECT_EQ(QBColorSyntax::colorStringInTags(), 0x010203u);
    EXPECT_EQ(viewer.view.loaded.size(), 2);
}

// A pick must work without a view to recolour, both before this test asks for the main window and
// after.
TEST_F(ColorsPane, WithoutAViewerPaneOrMainWindowAColourIsOnlyStored)
{
    pick(pane->cpBackground(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(QBColorSyntax::colorBackground(), 0x102030u);
    // The main window's stand-in viewer has no XML source view.
    (void)MainWindow::instance();
    pick(pane->cpTextColor(), QColor(0x40, 0x50, 0x60));
    EXPECT_EQ(storedColourKeys(), (QStringList{"color_xml_background", "color_xml_defaulttext"}));
}

TEST_F(ColorsPane, ResetBeforeAndAfterTheXmlFieldOpened)
{
    FakeViewerPane &viewer = mainWindowPane();
    // Leaves a stored colour behind, so the first reset has something it could wrongly remove and
    // the later init() something to load.
    pick(pane->cpTags(), QColor(0x0A, 0x0B, 0x0C));

    // No XML field opened yet: no defaults, nothing changes.
    pane->resetButton()->click();
    EXPECT_EQ(QBColorSyntax::colorTags(), 0x0A0B0Cu);
    EXPECT_EQ(pane->cpTags()->SelectedColor(), QColor(0x0A, 0x0B, 0x0C));
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("color_xml_Tags")).toString(), QStringLiteral("0A0B0C"));

    // Once it opened (the colours' init), reset brings back the built-in colours, empties every
    // stored colour, recolours the view and shows the colours in the swatches.
    QBColorSyntax::resetForTesting();
    // Called on colours just put back to the built-in ones, so these become the defaults. The tags
    // colour stored above is then loaded over its default.
    QBColorSyntax::init();
    pick(pane->cpEntities(), QColor(0x99, 0x88, 0x77));
    // Taken after the pick, because that reloads the view as well.
    const int loads = int(viewer.view.loaded.size());
    pane->resetButton()->click();
    EXPECT_EQ(QBColorSyntax::colorTags(), 0x5D9B7Du);
    EXPECT_EQ(QBColorSyntax::colorEntities(), 0x952121u);
    EXPECT_EQ(pane->cpEntities()->SelectedColor(), rgb(0x952121));
    EXPECT_EQ(pane->cpTags()->SelectedColor(), rgb(0x5D9B7D));
    // Two colours were picked, but the reset writes the empty text under all ten keys.
    EXPECT_EQ(storedColourKeys().size(), 10);
    for (const QString &key : storedColourKeys())
        EXPECT_EQ(Prefs::GetPref(key).toString(), QString()) << key.toStdString();
    // One reload for the whole reset, not one for each colour.
    EXPECT_EQ(viewer.view.loaded.size(), loads + 1);
}
