// The theme view and the value-list view with its three editors, over analysed clips in a test
// pane: which label or editor shows for which selection, and what an edit writes into the clip.
#include "ObjectListsTestSupport.h"

#include "clips/QBValueListObject.h"
#include "toolkit/Fonts.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "viewer/QBViewerControls.h"
#include "viewer/XMFNContainer.h"
#include "viewer/XMTHContainer.h"
#include "viewer/XMVLContainer.h"
#include "viewer/XMVLCustomContainer.h"
#include "viewer/XMVLExternalContainer.h"
#include "viewer/XMVLFieldContainer.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

using namespace objtest;

namespace {

// A small PNG in Base64, a plain swatch of the colour.
QString swatch(const QColor &colour)
{
    // The width of 40 matters: the theme test looks for it in the preview to know that the picture
    // was really decoded.
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(colour);
    return pngBase64(image);
}

// The values go into the XML as they stand, so the caller has to write a line break as the entity
// &#13;. Name and values are filled in by one arg call, which keeps a percent sign followed by a
// digit in the name from being taken for a placeholder.
QString customList(const QString &name, const QString &values, int id = 1)
{
    return QStringLiteral("<ValueList id=\"%1\" name=\"%2\"><Source value=\"Custom\"/><CustomValues><Text>%3</Text>"
                          "</CustomValues></ValueList>")
        .arg(id)
        .arg(name, values);
}

// Builds a list that takes its values from fields. The sort argument is 1 or 2 and marks exactly
// one of the two fields with sort="True".
QString fieldList(const QString &name, bool secondShown, bool firstShown, int sortField, bool related = false)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    QString xml = QStringLiteral("<ValueList id=\"2\" name=\"%1\"><Source value=\"Field\"/>"
                                 "<PrimaryField show=\"%2\" sort=\"%3\"><Field table=\"People\" name=\"Name\"/>"
                                 "</PrimaryField>")
                      .arg(name, flag(firstShown), flag(sortField == 1));
    // The second field is written if it is shown or if it carries the sort. So a list with a
    // hidden second field and sort 1 has no SecondaryField element at all, while sort 2 gives one
    // with show="False".
    if (secondShown || sortField == 2)
        xml += QStringLiteral("<SecondaryField show=\"%1\" sort=\"%2\"><Field table=\"People\" name=\"Id\"/>"
                              "</SecondaryField>")
                   .arg(flag(secondShown), flag(sortField == 2));
    xml += QStringLiteral("<ShowRelated value=\"%1\"><Table name=\"Orders\"/></ShowRelated></ValueList>").arg(flag(related));
    return xml;
}

// There are two names here: the outer one is the list in the clip, the inner "Colours" is the list
// it refers to in the other file. The two paths are separated by &#13;, which the editor shows as
// a line break.
QString externalList(const QString &name)
{
    return QStringLiteral("<ValueList id=\"3\" name=\"%1\"><Source value=\"External\"/><External>"
                          "<ValueList name=\"Colours\"/><FileReference name=\"Shared\">"
                          "<UniversalPathList>file:Shared&#13;fmnet:/host/Shared</UniversalPathList>"
                          "</FileReference></External></ValueList>")
        .arg(name);
}

class ThemeValueListViewers : public ObjectListFixture {};

} // namespace

TEST_F(ThemeValueListViewers, TheThemeViewShowsThePreviewOfOneThemeOrALabel)
{
    // Two themes with a readable picture and one whose preview text is no picture, so that both
    // the preview and its replacement by a label can be reached by selecting rows.
    auto clip = analysed(snippet(themeXml(QStringLiteral("Cool"), swatch(Qt::blue)) +
                                 themeXml(QStringLiteral("Warm"), swatch(Qt::red)) +
                                 themeXml(QStringLiteral("Plain"), QStringLiteral("not a picture"))));
    show(clip);
    auto &v = viewer<XMTHContainer>();
    v.Render(pane, false);
    QBObjectListbox &list = *v.themeListbox();
    EXPECT_EQ(rowsOf(list), (QStringList{"Cool:0", "Warm:1", "Plain:2"}));
    EXPECT_EQ(selectedRows(list), QList<int>{0});
    // Rendering selects the first row. The value is the position in the clip's object list,
    // starting at 0, and -1 stands for no single object.
    EXPECT_EQ(v.selectedID, 0);
    ASSERT_TRUE(v.preview()->preview);
    EXPECT_FALSE(v.preview()->showLabel);
    EXPECT_EQ(v.preview()->preview->Width(), 40);
    EXPECT_EQ(list.Heading(0), QStringLiteral("Themes"));

    // setListIndex leaves only the given row selected. The third theme is a valid selection, so
    // selectedID is 2 and the label is there only because its picture can't be read.
    list.setListIndex(2);
    EXPECT_EQ(v.selectedID, 2);
    EXPECT_TRUE(v.preview()->showLabel);
    EXPECT_EQ(v.preview()->label, QStringLiteral("No Preview available"));

    // setSelected adds row 0 to the selected row 2. With two rows there is no single theme to
    // show, so selectedID goes to -1.
    list.setSelected(0, true);
    EXPECT_EQ(v.selectedID, -1);
    EXPECT_EQ(v.preview()->label, QStringLiteral("Multiple Selection"));
    list.setListIndex(-1);
    EXPECT_EQ(v.selectedID, -1);
    EXPECT_EQ(v.preview()->label, QStringLiteral("No Selection"));
    // Going back to one theme with a picture must take the label away again, not just change its
    // text.
    list.setListIndex(1);
    EXPECT_FALSE(v.preview()->showLabel);

    // An index past the objects shows the first theme.
    v.selectedID = 9;
    // An out-of-range index, here 9 with three objects, is put back to 0 in selectedID itself, so
    // the code that runs later sees a valid index too.
    v.refreshDetail();
    EXPECT_EQ(v.selectedID, 0);

    // A clip still without objects leaves the rows as they were.
    show(std::make_shared<QBGetClip>());
    v.Render(pane, false);
    EXPECT_EQ(v.selectedID, -1);
    // The list keeps its three rows, but selectedID is already -1, so none of the old rows counts
    // as an object of the new clip.
    EXPECT_EQ(list.ListCount(), 3);
}

TEST_F(ThemeValueListViewers, EachSourceShowsItsEditorAndSelectionsOfNoneOrSeveralALabel)
{
    // One value list for each kind of source, so that moving through the rows makes the view
    // change its editor each time.
    auto clip = analysed(snippet(customList(QStringLiteral("Colours"), QStringLiteral("Red&#13;Green")) +
                                 fieldList(QStringLiteral("Names"), true, true, 1) +
                                 externalList(QStringLiteral("Elsewhere"))));
    show(clip);
    auto &v = viewer<XMVLContainer>();
    v.Render(pane, false);
    QBObjectListbox &list = *v.valuelistListbox();
    EXPECT_EQ(rowsOf(list), (QStringList{"Colours:0", "Names:1", "Elsewhere:2"}));
    EXPECT_EQ(list.Heading(0), QStringLiteral("Value Lists"));

    // Names every part that is visible at the moment, the label by its text. Comparing the result
    // with a list of one entry therefore also proves that the other parts are hidden.
    const auto shown = [&] {
        QStringList on;
        if (v.customContainer()->Visible())
            on << "custom";
        if (v.FieldContainer()->Visible())
            on << "field";
        if (v.ExternalContainer()->Visible())
            on << "external";
        if (v.preview()->Visible())
            on << v.preview()->label;
        return on;
    };
    EXPECT_EQ(shown(), QStringList{"custom"});
    EXPECT_EQ(v.customContainer()->valuelistName()->Text(), QStringLiteral("Colours"));
    // The entity &#13; of the clip arrives in the editor as a line feed.
    EXPECT_EQ(v.customContainer()->Detail()->Text(), QStringLiteral("Red\nGreen"));

    list.setListIndex(1);
    EXPECT_EQ(shown(), QStringList{"field"});
    EXPECT_EQ(v.FieldContainer()->valuelistTable1()->Text(), QStringLiteral("People"));
    list.setListIndex(2);
    EXPECT_EQ(shown(), QStringList{"external"});
    EXPECT_EQ(v.ExternalContainer()->valuelistPaths()->Text(), QStringLiteral("file:Shared\nfmnet:/host/Shared"));
    // Adds row 0 to the selected row 2. Both have an editor of their own, yet with two rows none
    // may stay visible.
    list.setSelected(0, true);
    EXPECT_EQ(shown(), QStringList{"Multiple Selection"});
    EXPECT_EQ(v.selectedID, -1);
    list.setListIndex(-1);
    EXPECT_EQ(shown(), QStringList{"No Selection"});

    // A source of no known kind.
    std::dynamic_pointer_cast<QBValueListObject>(clip->clipObjects.at(1))->setSource(QBValueListObject::SourceTypes(7));
    // The source was changed directly on the object, which the view does not show by itself;
    // selecting the row makes it look at the object again.
    list.setListIndex(1);
    EXPECT_EQ(shown(), QStringList{"Under Construction"});
    // Neither moving through the rows nor setting the source on the object may count as an edit of
    // the clip.
    EXPECT_FALSE(clip->isDirty());
}

TEST_F(ThemeValueListViewers, TypedCustomValuesAndANewNameGoIntoTheClipsXml)
{
    auto clip = analysed(snippet(customList(QStringLiteral("Colours"), QStringLiteral("Red"))));
    show(clip);
    auto &v = viewer<XMVLContainer>();
    v.Render(pane, false);
    // Pretends that the XML view is up to date, so that the flag falling back to false shows that
    // the edit made it out of date.
    pane->sourceViewHasRendered = true;
    XMVLCustomContainer &editor = *v.customContainer();
    EXPECT_FALSE(clip->isDirty());

    // Everything is selected first so that the typed text replaces "Red" and does not join it.
    editor.Detail()->SetFocus();
    editor.Detail()->selectAll();
    QTest::keyClicks(editor.Detail(), QStringLiteral("Blue"));
    QTest::keyClick(editor.Detail(), Qt::Key_Return);
    QTest::keyClicks(editor.Detail(), QStringLiteral("Green"));
    const QString xml = clip->clipBoardAsClipBoardString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<Text>Blue&#13;Green</Text>"))) << qPrintable(xml);
    // The Return key puts one line feed into the editor, which is stored as one &#13;. No further
    // one may appear, for example at the end of the values.
    EXPECT_EQ(xml.count(QStringLiteral("&#13;")), 1);
    EXPECT_TRUE(clip->isDirty());
    EXPECT_FALSE(pane->sourceViewHasRendered);

    // The key is typed behind the existing name, which gives "Colours2", and the XML has it
    // without any further step to confirm.
    QTest::keyClicks(editor.valuelistName(), QStringLiteral("2"));
    EXPECT_EQ(namesInXml(*clip, QStringLiteral("ValueList")), QStringList{"Colours2"});

    // Emptying the name keeps the stored one; a reload writes nothing.
    pane->sourceViewHasRendered = true;
    editor.valuelistName()->setText(QString());
    EXPECT_EQ(namesInXml(*clip, QStringLiteral("ValueList")), QStringList{"Colours2"});
    // The empty name is not stored, but the change in the field still marks the XML view as out of
    // date.
    EXPECT_FALSE(pane->sourceViewHasRendered);
    // Cleared so that the next check sees only what the reload does. A reload fills the same
    // controls the user types in, and filling them may not be taken for an edit.
    clip->setIsDirty(false);
    editor.reload();
    EXPECT_FALSE(clip->isDirty());
    EXPECT_EQ(editor.Detail()->Text(), QStringLiteral("Blue\nGreen"));
}

TEST_F(ThemeValueListViewers, TheFieldEditorsEnableRulesAfterAReload)
{
    // The first three values are the flags stored in the value list; the others are the expected
    // state of the controls. Hide is enabled along with the second field and checked when the
    // first is not shown, and the sort buttons need both fields. The first button is chosen if the
    // first field is shown and either carries the sort or has no second field beside it.
    struct Case {
        const char *name;
        bool second, first;
        int sort;
        bool hideEnabled, hideChecked, fields2Enabled, radiosEnabled, firstChosen;
    };
    const Case cases[] = {
        {"both fields, sort by first", true, true, 1, true, false, true, true, true},
        {"both fields, sort by second", true, true, 2, true, false, true, true, false},
        {"second field only", true, false, 1, true, true, true, false, false},
        {"no second field, sort by second", false, true, 2, false, false, false, true, true},
        {"neither shown", false, false, 1, false, true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = analysed(snippet(fieldList(QStringLiteral("Names"), c.second, c.first, c.sort)));
        auto valueList = std::dynamic_pointer_cast<QBValueListObject>(clip->clipObjects.at(0));
        // The stored flags are what the rules read (a missing second field reads as not shown).
        valueList->setShowSecondField(c.second);
        valueList->setShowFirstField(c.first);
        valueList->setSortfield(c.sort);
        // The setters above may have marked the clip, so the mark is cleared to measure the reload
        // alone.
        clip->setIsDirty(false);
        const int sortBefore = valueList->sortfield();
        // The editor is used by itself here, without the value-list view around it. It has to be
        // given its value list before the reload, which reads the flags from it.
        XMVLFieldContainer editor;
        editor.setValueList(valueList);
        editor.reload();
        EXPECT_EQ(editor.CheckBoxHideField1()->isEnabled(), c.hideEnabled);
        EXPECT_EQ(editor.CheckBoxHideField1()->Value(), c.hideChecked);
        EXPECT_EQ(editor.valuelistTable2()->isEnabled(), c.fields2Enabled);
        EXPECT_EQ(editor.valuelistField2()->isEnabled(), c.fields2Enabled);
        EXPECT_EQ(editor.RadioButtonField1()->isEnabled(), c.radiosEnabled);
        EXPECT_EQ(editor.RadioButtonField2()->isEnabled(), c.radiosEnabled);
        EXPECT_EQ(editor.RadioButtonField1()->Value(), c.firstChosen);
        // One of the two buttons is always chosen, even in the rows where both are disabled.
        EXPECT_EQ(editor.RadioButtonField2()->Value(), !c.firstChosen);
        // The first field can be edited in every row. The third table belongs to the related
        // values, which fieldList leaves off unless told otherwise.
        EXPECT_TRUE(editor.valuelistTable1()->isEnabled());
        EXPECT_FALSE(editor.valuelistTable3()->isEnabled());
        // The reload moved the shown choice only.
        EXPECT_EQ(valueList->sortfield(), sortBefore);
        EXPECT_FALSE(clip->isDirty());
    }
}

TEST_F(ThemeValueListViewers, TheFieldEditorsClicksWriteAndMoveTheSortChoice)
{
    auto clip = analysed(snippet(fieldList(QStringLiteral("Names"), true, true, 2)));
    show(clip);
    auto &v = viewer<XMVLContainer>();
    v.Render(pane, false);
    XMVLFieldContainer &editor = *v.FieldContainer();
    auto valueList = std::dynamic_pointer_cast<QBValueListObject>(clip->clipObjects.at(0));
    // The clicks below mean something only if the field editor is the visible one and starts out
    // sorted by the second field, so the test ends here if not.
    ASSERT_TRUE(editor.Visible());
    ASSERT_TRUE(editor.RadioButtonField2()->Value());

    // Unchecking the second field moves the sort to the first and disables the buttons.
    editor.CheckBoxField2()->click();
    EXPECT_FALSE(valueList->showSecondField());
    EXPECT_EQ(valueList->sortfield(), 1);
    EXPECT_TRUE(editor.RadioButtonField1()->Value());
    // With one field left there is nothing to choose between, so the buttons are disabled, though
    // the first one still shows the choice.
    EXPECT_FALSE(editor.RadioButtonField1()->isEnabled());
    EXPECT_FALSE(editor.valuelistTable2()->isEnabled());
    // One click has to set all three marks: the clip has unsaved changes, the clip view is out of
    // date, and so is the XML view.
    EXPECT_TRUE(clip->isDirty());
    EXPECT_TRUE(pane->isDirtyClipView);
    EXPECT_FALSE(pane->sourceViewHasRendered);

    // Checked again: everything enabled, the choice stays.
    editor.CheckBoxField2()->click();
    EXPECT_TRUE(editor.RadioButtonField2()->isEnabled());
    EXPECT_TRUE(editor.CheckBoxHideField1()->isEnabled());
    // The sort was 2 before the second field was switched off. Switching it on again does not
    // bring that back.
    EXPECT_EQ(valueList->sortfield(), 1);

    // Showing the second field's values only moves the choice to the second field.
    editor.CheckBoxHideField1()->click();
    // The check box has the opposite sense of the stored flag: checking it clears showFirstField.
    // The sort then has to go to the second field, the only one still shown.
    EXPECT_FALSE(valueList->showFirstField());
    EXPECT_EQ(valueList->sortfield(), 2);
    EXPECT_TRUE(editor.RadioButtonField2()->Value());
    EXPECT_FALSE(editor.RadioButtonField1()->isEnabled());
    // The second click shows the first field again. Its button must be enabled before the next
    // click on it can choose the sort.
    editor.CheckBoxHideField1()->click();
    EXPECT_TRUE(editor.RadioButtonField1()->isEnabled());
    editor.RadioButtonField1()->click();
    EXPECT_EQ(valueList->sortfield(), 1);

    editor.CheckBoxRelatedValues()->click();
    EXPECT_TRUE(valueList->showRelatedValue());
    // The third table names where the related values start from, so it can be edited only while
    // they are switched on.
    EXPECT_TRUE(editor.valuelistTable3()->isEnabled());
    // The letter is typed behind "People". The change has to reach both the object and the table
    // attribute in the XML that the clip gives out.
    QTest::keyClicks(editor.valuelistTable1(), QStringLiteral("X"));
    EXPECT_EQ(valueList->table1(), QStringLiteral("PeopleX"));
    EXPECT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("table=\"PeopleX\"")));

    // A change while the clip has no unsaved changes leaves the clip view's mark alone.
    clip->setIsDirty(false);
    pane->isDirtyClipView = false;
    // The new text differs from the stored "PeopleX" in letter case alone.
    editor.valuelistTable1()->setText(QStringLiteral("peoplex"));
    EXPECT_FALSE(pane->isDirtyClipView);
    EXPECT_FALSE(pane->sourceViewHasRendered);
}

TEST_F(ThemeValueListViewers, TheExternalEditorWritesThroughAndPutsTheStoredPathsBack)
{
    auto clip = analysed(snippet(externalList(QStringLiteral("Elsewhere"))));
    show(clip);
    auto &v = viewer<XMVLContainer>();
    v.Render(pane, false);
    XMVLExternalContainer &editor = *v.ExternalContainer();
    auto valueList = std::dynamic_pointer_cast<QBValueListObject>(clip->clipObjects.at(0));
    // The file reference and the list name come from the External part of the clip, so the name
    // here is "Colours" and not "Elsewhere", the name of the list itself.
    EXPECT_EQ(editor.valuelistFileReference()->Text(), QStringLiteral("Shared"));
    EXPECT_EQ(editor.valuelistVLName()->Text(), QStringLiteral("Colours"));

    // An empty text is not written: the object keeps both paths, while the field stays empty for
    // now.
    editor.valuelistPaths()->setText(QString());
    EXPECT_EQ(valueList->paths(), QStringLiteral("file:Shared\nfmnet:/host/Shared"));
    QTest::keyClicks(editor.valuelistVLName(), QStringLiteral("2"));
    EXPECT_EQ(valueList->externalvaluelist(), QStringLiteral("Colours2"));
    // The edit of the other field brought the stored paths back into the emptied one, so the
    // editor again shows what the clip holds.
    EXPECT_EQ(editor.valuelistPaths()->Text(), QStringLiteral("file:Shared\nfmnet:/host/Shared"));
    editor.valuelistPaths()->setText(QStringLiteral("file:Other"));
    // A text that is not empty is written, and it replaces both old paths, not just the first.
    EXPECT_TRUE(clip->clipBoardAsClipBoardString().contains(QStringLiteral("<UniversalPathList>file:Other</UniversalPathList>")));
    EXPECT_TRUE(clip->isDirty());
    EXPECT_TRUE(pane->isDirtyClipView);
    EXPECT_EQ(editor.labelTitelValues()->font().pointSize(), 13);
}

TEST_F(ThemeValueListViewers, TheValuesAndTheCalculationOpenInTheSourceFont)
{
    // Both preferences are set before the viewers are asked for, since the text areas are expected
    // to open with them already applied.
    Prefs::SetPref(QStringLiteral("source_font"), QStringLiteral("DejaVu Sans Mono"));
    Prefs::SetPref(QStringLiteral("source_fontsize"), 14);
    auto &values = viewer<XMVLContainer>();
    auto &functions = viewer<XMFNContainer>();
    // The casts give both text areas the common type QWidget, which the braced list needs so that
    // one loop can check them.
    for (QWidget *area : {static_cast<QWidget *>(values.customContainer()->Detail()),
                          static_cast<QWidget *>(functions.Detail())}) {
        EXPECT_EQ(area->font().family(), QStringLiteral("DejaVu Sans Mono"));
        EXPECT_EQ(area->font().pointSize(), 14);
    }
    functions.SetFontSize(16);
    EXPECT_EQ(functions.Detail()->font().pointSize(), 16);
    // Changing the size in one viewer also stores it as the preference, so the new size is not
    // limited to that one area.
    EXPECT_EQ(Prefs::GetPref(QStringLiteral("source_fontsize")).toInt(), 16);
}

// The default source font, "Monaco", is the desktop's fixed-pitch font, as in the XML view: the
// areas show the desktop's fixed font, whose characters all advance alike, so the values and the
// calculation line up in columns (whatever the font's own flag says: fontconfig marks some
// monospaced fonts so and not others).
TEST_F(ThemeValueListViewers, TheDefaultSourceFontIsFixedPitch)
{
    // The test is about the default, so it ends here if the preference holds some other font.
    ASSERT_EQ(Prefs::GetPref(QStringLiteral("source_font")).toString(), QStringLiteral("Monaco"));
    const QFont desktopFixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto &values = viewer<XMVLContainer>();
    auto &functions = viewer<XMFNContainer>();
    for (QWidget *area : {static_cast<QWidget *>(values.customContainer()->Detail()),
                          static_cast<QWidget *>(functions.Detail())}) {
        // QFontInfo tells which font is really used after matching, whereas the font itself only
        // knows the name that was asked for. That is why both sides of the comparison go through
        // it.
        const QFontInfo shown(area->font());
        SCOPED_TRACE(shown.family().toStdString());
        EXPECT_EQ(shown.family(), QFontInfo(desktopFixed).family()) << "the desktop's fixed font";
        // The optional has a value only if the characters share one advance, so its presence is
        // the check and the number itself is not needed.
        const std::optional<double> advance = toolkit::uniformAsciiAdvance(QFontMetricsF(area->font()));
        ASSERT_TRUE(advance.has_value()) << "every character advances alike";
        // In a proportional font an i is much narrower than a W, so five of each taking the same
        // width shows that columns line up.
        EXPECT_DOUBLE_EQ(QFontMetricsF(area->font()).horizontalAdvance(QStringLiteral("iiiii")),
                         QFontMetricsF(area->font()).horizontalAdvance(QStringLiteral("WWWWW")));
    }
}
