// The structured clip views of the running program after File › Save and File › Save As, and on
// a value list whose XML was indented: what is typed there reaches the saved file, and Copy puts
// on the pasteboard what is selected.
#include "e2esupport/E2ESession.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

using namespace qbe2e;

namespace {

QByteArray functionsXml()
{
    return "<fmxmlsnippet type=\"FMObjectList\">"
           "<CustomFunction id=\"1\" functionArity=\"1\" visible=\"True\" parameters=\"a\" name=\"#\">"
           "<Calculation><![CDATA[a + 1]]></Calculation></CustomFunction>"
           "<CustomFunction id=\"2\" functionArity=\"1\" visible=\"True\" parameters=\"b\" name=\"Other\">"
           "<Calculation><![CDATA[b * 2]]></Calculation></CustomFunction>"
           "</fmxmlsnippet>";
}

QByteArray fieldsXml(int count)
{
    QByteArray xml = "<fmxmlsnippet type=\"FMObjectList\">";
    for (int i = 1; i <= count; ++i)
        xml += QStringLiteral("<Field id=\"%1\" dataType=\"Text\" fieldType=\"Normal\" name=\"Field%1\">"
                              "<Comment></Comment></Field>")
                   .arg(i)
                   .toUtf8();
    return xml + "</fmxmlsnippet>";
}

// The values of the name attribute of the elements named, in document order.
QStringList namesIn(const QString &xml, const QString &element)
{
    QStringList names;
    const QRegularExpression re(QStringLiteral("<%1 [^>]*name=\"([^\"]*)\"").arg(element));
    for (auto it = re.globalMatch(xml); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

::testing::AssertionResult xmllintAccepts(const QString &path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(60000) || lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
        return ::testing::AssertionFailure() << "xmllint refuses " << path.toStdString() << ": "
                                             << lint.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

class StructuredViews : public E2ETest {
protected:
    // Starts the program with the clip file and shows it in the clip view; answers the widget.
    WidgetInfo openInClipView(const QString &file, const QString &widget)
    {
        EXPECT_TRUE(session().start({file}));
        EXPECT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found) << "the clip is shown";
        x().key(QStringLiteral("ctrl+alt+3")); // View > Clip View
        return session().waitForWidget(widget, 10s);
    }
    // Clicks the widget and waits until it has the keyboard focus; once more when the window took
    // the click as its activation only. A widget that has the focus already is not clicked:
    // nothing would show when the click has arrived (the window manager hands clicks on later
    // than keys), and a second click so soon after the first is a double click, which selects a
    // word. (The second click comes only after the wait for the first has ended.)
    ::testing::AssertionResult focus(const QString &path, const QString &objectName)
    {
        const auto focused = [&] { return session().focusWidget().value(QStringLiteral("objectName")).toString() == objectName; };
        if (focused())
            return ::testing::AssertionSuccess();
        for (int click = 0; click < 2; ++click) {
            if (::testing::AssertionResult clicked = session().clickWidget(path); !clicked)
                return clicked;
            if (waitFor(focused, 5s, QStringLiteral("the keyboard focus in %1").arg(objectName)))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the keyboard focus is in "
                                             << session().focusWidget().value(QStringLiteral("path")).toString().toStdString()
                                             << ", not in " << objectName.toStdString();
    }
    // Waits until the file holds the text.
    ::testing::AssertionResult fileHolds(const QString &path, const QString &text)
    {
        return waitFor([&] { return fileText(path).contains(text); }, 10s, QStringLiteral("%1 in the file").arg(text));
    }
};

// Rename a function, save, rename it again, save: both renames reach the file, and leaving the
// program after the second save asks nothing.
TEST_F(StructuredViews, AFunctionRenamedSavedAndRenamedAgainIsSavedAgain)
{
    const QString path = session().writeClipFile(QStringLiteral("Documents/functions.xmfn"), functionsXml(), QStringLiteral("XMFN"));
    const QString name = QStringLiteral("XMFNContainer/functionName");
    ASSERT_TRUE(openInClipView(path, name).found);

    ASSERT_TRUE(focus(name, QStringLiteral("functionName")));
    ASSERT_TRUE(session().typeIntoFocus(QStringLiteral("Pair")));
    x().key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(fileHolds(path, QStringLiteral("name=\"Pair\"")));

    ASSERT_TRUE(focus(name, QStringLiteral("functionName")));
    ASSERT_TRUE(session().typeIntoFocus(QStringLiteral("PairX")));
    x().key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(fileHolds(path, QStringLiteral("name=\"PairX\"")));
    EXPECT_EQ(namesIn(fileText(path), QStringLiteral("CustomFunction")), (QStringList{"PairX", "Other"}));
    EXPECT_TRUE(xmllintAccepts(path));
    ASSERT_TRUE(session().quit()); // saved: nothing to ask
    EXPECT_TRUE(session().checkExit());
}

// Save As a fields clip, then select one field and Copy: the pasteboard holds that field.
TEST_F(StructuredViews, AfterSaveAsCopyTakesTheSelectedField)
{
    const QString path = session().writeClipFile(QStringLiteral("Documents/fields.xmfd"), fieldsXml(11), QStringLiteral("XMFD"));
    const QString list = QStringLiteral("XMFDContainer/FieldList");
    ASSERT_TRUE(openInClipView(path, list).found);

    const QString saved = session().file(QStringLiteral("Documents/saved.xmfd"));
    x().key(QStringLiteral("ctrl+shift+s"));
    ASSERT_TRUE(session().answerFileDialog(saved));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(saved); }, 10s, QStringLiteral("the saved file")));
    EXPECT_TRUE(xmllintAccepts(saved));

    const WidgetInfo fourth = session().cell(list, 3, 2);
    ASSERT_TRUE(fourth.found) << fourth.error.toStdString();
    x().clickAt(fourth.rect.center());
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString()
                                     == QLatin1String("FieldList"); },
                        5s, QStringLiteral("the keyboard focus in the field list")));
    x().clickAt(fourth.rect.center()); // the first click may only have activated the window
    x().key(QStringLiteral("ctrl+c"));
    QString pasted;
    ASSERT_TRUE(waitFor(
        [&] {
            pasted = QString::fromUtf8(session().runTool(
                QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), QStringLiteral("XMFD")}));
            return pasted.contains(QStringLiteral("<Field "));
        },
        10s, QStringLiteral("fields on the pasteboard")));
    EXPECT_EQ(namesIn(pasted, QStringLiteral("Field")), QStringList{"Field4"});

    EXPECT_TRUE(xmllintAccepts(saved));
    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
}

// A value list whose XML was indented in the XML view shows its values, and a value typed after
// them keeps the others.
TEST_F(StructuredViews, AnIndentedValueListShowsItsValuesAndAnEditKeepsThem)
{
    const QByteArray colours = "<fmxmlsnippet type=\"FMObjectList\"><ValueList id=\"1\" name=\"Colours\">"
                               "<Source value=\"Custom\"></Source><CustomValues><Text>red&#13;blue</Text>"
                               "</CustomValues></ValueList></fmxmlsnippet>";
    const QString path = session().writeClipFile(QStringLiteral("Documents/colours.xmvl"), colours, QStringLiteral("XMVL"));
    ASSERT_TRUE(session().start({path}));
    ASSERT_TRUE(session().waitForWidget(QStringLiteral("infoHeader"), 20s).found);
    // The XML view shows the clip indented; a blank typed at the end of its first line makes
    // that indented text the clip's, as an editor that re-indents a saved clip does.
    x().key(QStringLiteral("ctrl+alt+4"));
    const WidgetInfo xml = session().waitForWidget(QStringLiteral("QBSourceViewerControl/QBXMLField"), 10s);
    ASSERT_TRUE(xml.found);
    x().clickAt(QPoint(xml.rect.right() - 40, xml.rect.top() + 7));
    ASSERT_TRUE(waitFor([&] { return session().focusWidget().value(QStringLiteral("className")).toString()
                                     == QLatin1String("QBXMLField"); },
                        5s, QStringLiteral("the keyboard focus in the XML area")));
    x().key(QStringLiteral("End"));
    x().type(QStringLiteral(" "));
    x().key(QStringLiteral("ctrl+alt+3"));

    const QString values = QStringLiteral("XMVLCustomContainer/Detail");
    const WidgetInfo area = session().waitForWidget(values, 10s);
    ASSERT_TRUE(area.found);
    // The values are drawn: dark text in the white area.
    EXPECT_TRUE(waitFor([&] { return session().containsColour(area.rect, QColor(0, 0, 0), 90); }, 5s,
                        QStringLiteral("the values on the screen")));
    ASSERT_TRUE(focus(values, QStringLiteral("Detail")));
    x().key(QStringLiteral("ctrl+End"));
    x().key(QStringLiteral("Return"));
    x().type(QStringLiteral("green"));
    x().key(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(fileHolds(path, QStringLiteral("red&#13;blue&#13;green"))) << fileText(path).toStdString();
    EXPECT_TRUE(xmllintAccepts(path));
    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
}

// A click on a function's row that the window manager holds a while, as on a busy machine,
// stays a click on that row when the pointer goes on to the function's calculation at once: the
// row stays selected, its calculation shown, and the keys typed there reach it.
TEST_F(StructuredViews, ARowClickedWhileTheWindowManagerHoldsTheClickStaysSelected)
{
    const QString path = session().writeClipFile(QStringLiteral("Documents/functions.xmfn"), functionsXml(), QStringLiteral("XMFN"));
    const QString functions = QStringLiteral("XMFNContainer/CFlist");
    const QString calculation = QStringLiteral("XMFNContainer/Detail");
    ASSERT_TRUE(session().presetPreference(QStringLiteral("viewmode"), QStringLiteral("1"), 1));
    ASSERT_TRUE(session().start({path}));
    ASSERT_TRUE(waitFor([&] { return session().cell(functions, 0, 0).selected; }, 20s,
                        QStringLiteral("the first function listed and selected")));
    const WidgetInfo row = session().cell(functions, 0, 0);
    const WidgetInfo field = session().waitForWidget(calculation);
    ASSERT_TRUE(field.found) << field.error.toStdString();

    ASSERT_TRUE(session().holdWindowManager());
    // Let go of once the click is with the X server and the session waits for the program to
    // have it (the first turn of the test's events after it).
    const QObject scope;
    QTimer::singleShot(0, &scope, [&] { session().releaseWindowManager(); });
    ASSERT_TRUE(session().clickAt(row.rect.center()));
    x().moveTo(field.rect.center());
    ASSERT_TRUE(session().releaseWindowManager());

    ASSERT_TRUE(focus(calculation, QStringLiteral("Detail")));
    EXPECT_TRUE(session().cell(functions, 0, 0).selected);
    x().key(QStringLiteral("ctrl+End"));
    x().type(QStringLiteral(" + 2"));
    EXPECT_TRUE(waitFor([&] { return session().widgetText(calculation).endsWith(QLatin1String("a + 1 + 2")); }, 5s,
                        QStringLiteral("the text typed in the calculation")))
        << session().widgetText(calculation).toStdString();
    x().key(QStringLiteral("ctrl+s"));
    EXPECT_TRUE(fileHolds(path, QStringLiteral("a + 1 + 2"))) << fileText(path).toStdString();
    ASSERT_TRUE(session().quit());
    EXPECT_TRUE(session().checkExit());
}

// File › Save draws the clip view again on the clip's new objects: the keyboard focus stays in
// the field the user was typing in, with its caret, in every editable field of the structured
// views, so what is typed next reaches the field and the file.
TEST_F(StructuredViews, AfterSaveTheKeysGoOnIntoTheFieldTheUserWasTypingIn)
{
    const QByteArray lists =
        "<fmxmlsnippet type=\"FMObjectList\">"
        "<ValueList id=\"1\" name=\"Colours\"><Source value=\"Custom\"></Source><CustomValues><Text>red&#13;blue</Text>"
        "</CustomValues></ValueList>"
        "<ValueList id=\"2\" name=\"Contacts\"><Source value=\"Field\"></Source>"
        "<PrimaryField show=\"True\" sort=\"False\"><Field table=\"People\" id=\"1\" name=\"id\"></Field></PrimaryField>"
        "</ValueList>"
        "<ValueList id=\"3\" name=\"Remote\"><Source value=\"External\"></Source>"
        "<External><ValueList id=\"7\" name=\"Countries\"></ValueList>"
        "<FileReference id=\"1\" name=\"Shared\"><UniversalPathList>file:Shared</UniversalPathList></FileReference>"
        "</External></ValueList></fmxmlsnippet>";
    const QString listsPath = session().writeClipFile(QStringLiteral("Documents/lists.xmvl"), lists, QStringLiteral("XMVL"));
    const QString functionsPath =
        session().writeClipFile(QStringLiteral("Documents/functions.xmfn"), functionsXml(), QStringLiteral("XMFN"));
    struct Case {
        const char *name;
        const QString *file;
        QString list;  // the view's list, whose row shows the editor
        int row;
        QString field; // the field typed into
        const char *toEnd; // the key that puts the caret at the end of its text
        const char *first;
        const char *second;
        const char *saved; // what the file holds after both
    };
    const QString valueLists = QStringLiteral("XMVLContainer/valuelistListbox");
    const QString functions = QStringLiteral("XMFNContainer/CFlist");
    const Case cases[] = {
        {"a value list's custom values", &listsPath, valueLists, 0, QStringLiteral("XMVLCustomContainer/Detail"), "ctrl+End",
         "\ngreen", "ish", "red&#13;blue&#13;greenish"},
        {"a value list's name", &listsPath, valueLists, 0, QStringLiteral("XMVLCustomContainer/valuelistName"), "End", "Dark",
         "er", "name=\"ColoursDarker\""},
        {"the table of a value list from a field", &listsPath, valueLists, 1,
         QStringLiteral("XMVLFieldContainer/valuelistTable1"), "End", "Per", "son", "table=\"PeoplePerson\""},
        {"the other file's value list", &listsPath, valueLists, 2, QStringLiteral("XMVLExternalContainer/valuelistVLName"),
         "End", "All", "Ones", "name=\"CountriesAllOnes\""},
        {"a custom function's calculation", &functionsPath, functions, 0, QStringLiteral("XMFNContainer/Detail"), "ctrl+End",
         " + 2", " + 3", "a + 1 + 2 + 3"},
        {"a custom function's name", &functionsPath, functions, 0, QStringLiteral("XMFNContainer/functionName"), "End", "Pl",
         "us", "name=\"#Plus\""},
    };
    // Each clip opens straight in the clip view, whose list gets its rows once the clip's
    // analysis has ended: the typing starts on a view drawn once and for all.
    ASSERT_TRUE(session().presetPreference(QStringLiteral("viewmode"), QStringLiteral("1"), 1));
    const QString *shown = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (shown != c.file) {
            ASSERT_TRUE(shown ? session().secondStart({*c.file}) : session().start({*c.file}));
            ASSERT_TRUE(waitFor([&] { return session().cell(c.list, 0, 0).found; }, 20s, QStringLiteral("the clip's objects listed")));
            shown = c.file;
        }
        const WidgetInfo row = session().cell(c.list, c.row, 0);
        ASSERT_TRUE(row.found) << row.error.toStdString();
        ASSERT_TRUE(session().clickAt(row.rect.center()));
        ASSERT_TRUE(session().waitForWidget(c.field, 10s).found);
        const QString objectName = c.field.section(u'/', -1);
        ASSERT_TRUE(focus(c.field, objectName));
        x().key(QLatin1String(c.toEnd));
        x().type(QLatin1String(c.first));
        const QString typed = QString::fromLatin1(c.first).replace(u'\n', u'\r');
        ASSERT_TRUE(waitFor([&] { return session().widgetText(c.field).replace(u'\n', u'\r').endsWith(typed); }, 5s,
                            QStringLiteral("the first text in the field")))
            << session().widgetText(c.field).toStdString();
        x().key(QStringLiteral("ctrl+s"));
        ASSERT_TRUE(waitFor([&] { return fileText(*c.file).contains(QString::fromLatin1(c.first).trimmed()); },
                            10s, QStringLiteral("the first text saved")));
        // The view is drawn again once the saved clip's analysis has ended, within a few tenths of
        // a second: the focus must not leave the field meanwhile.
        EXPECT_FALSE(waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString() != objectName; },
                             2s, QStringLiteral("the focus leaving the field")))
            << "the focus went to " << session().focusWidget().value(QStringLiteral("path")).toString().toStdString();
        x().type(QLatin1String(c.second));
        x().key(QStringLiteral("ctrl+s"));
        EXPECT_TRUE(fileHolds(*c.file, QLatin1String(c.saved))) << fileText(*c.file).toStdString();
        EXPECT_TRUE(xmllintAccepts(*c.file));
    }
    session().saveScreen(QStringLiteral("after-save-focus"));
    ASSERT_TRUE(session().quit()); // saved: nothing to ask
    EXPECT_TRUE(session().checkExit());
}

} // namespace
