// The structured clip views of the running program after File › Save and File › Save As, and on
// a value list whose XML was indented: what is typed there reaches the saved file, and Copy puts
// on the pasteboard what is selected.
#include "e2esupport/E2ESession.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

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
    // Clicks the widget and waits until it has the keyboard focus (the window takes the click as
    // its activation first). A widget that has the focus already is not clicked: nothing would
    // show when the click has arrived (the window manager hands clicks on later than keys), and
    // a second click so soon after the first is a double click, which selects a word.
    ::testing::AssertionResult focus(const QString &path, const QString &objectName)
    {
        if (session().focusWidget().value(QStringLiteral("objectName")).toString() == objectName)
            return ::testing::AssertionSuccess();
        if (::testing::AssertionResult clicked = session().clickWidget(path); !clicked)
            return clicked;
        return waitFor([&] { return session().focusWidget().value(QStringLiteral("objectName")).toString() == objectName; },
                       5s, QStringLiteral("the keyboard focus in %1").arg(objectName));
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
    const QString nameField = QStringLiteral("QFileDialog/fileNameEdit");
    ASSERT_TRUE(session().waitForWidget(nameField, 10s).found);
    ASSERT_TRUE(focus(nameField, QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(session().typeIntoFocus(saved));
    x().key(QStringLiteral("Return"));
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

} // namespace
