// The world of the object-list and structured-viewer tests: the pane fixture, analysed clips made
// from XML, the viewers made as the pane makes them, and small readers of rows and clip XML.
#pragma once

#include "PaneTestSupport.h"
#include "common/ListDrag.h"
#include "common/ScreenPixels.h"

#include "clips/QBGetClip.h"
#include "steps/QBScriptStepRenderer.h"
#include "toolkit/Xml.h"
#include "viewer/QBObjectListbox.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QStringList>

namespace objtest {

// A field element with a comment child (elements without children are not read).
inline QString field(const QString &name, const QString &dataType = QStringLiteral("Text"),
                     const QString &fieldType = QStringLiteral("Normal"), int id = 1)
{
    return QStringLiteral("<Field id=\"%1\" dataType=\"%2\" fieldType=\"%3\" name=\"%4\"><Comment>About %4</Comment>"
                          "</Field>")
        .arg(id)
        .arg(dataType, fieldType, name);
}

inline QString snippet(const QString &body)
{
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">") + body + QStringLiteral("</fmxmlsnippet>");
}

// Fields named by the letters, all text fields.
inline QString fieldsXml(const QStringList &names)
{
    QString body;
    for (int i = 0; i < names.size(); ++i)
        body += field(names.at(i), QStringLiteral("Text"), QStringLiteral("Normal"), i + 1);
    return snippet(body);
}

inline QString tableXml(const QString &name, const QString &fields)
{
    return QStringLiteral("<BaseTable id=\"1\" name=\"%1\">").arg(name) + fields + QStringLiteral("</BaseTable>");
}

// A clip of the XML, analysed (its clipObjects filled).
inline std::shared_ptr<QBClip> analysed(const QString &xml)
{
    auto clip = std::make_shared<QBGetClip>();
    EXPECT_TRUE(clip->setClipboard(xml, false));
    clip->updateClipObjects();
    EXPECT_TRUE(qbtest::spinUntil([&] { return clip->isFinished; }));
    return clip;
}

// The names of the elements of the clip's XML that carry a name attribute, in document order.
inline QStringList namesInXml(const QBClip &clip, const QString &element = QStringLiteral("Field"))
{
    QStringList names;
    const QRegularExpression re(QStringLiteral("<%1 [^>]*name=\"([^\"]*)\"").arg(element));
    for (auto it = re.globalMatch(clip.clipBoardAsClipBoardString()); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

// The rows' titles and ids as "title:id".
inline QStringList rowsOf(const UIListbox &list)
{
    QStringList rows;
    for (int row = 0; row < list.ListCount(); ++row) {
        const UIListBoxSourcePtr source = list.getListBoxSource(row);
        rows.append(source ? QStringLiteral("%1:%2").arg(source->title).arg(source->id) : QStringLiteral("?"));
    }
    return rows;
}

inline QList<int> selectedRows(const toolkit::Listbox &list)
{
    QList<int> rows;
    for (int row = 0; row < list.ListCount(); ++row) {
        if (list.Selected(row))
            rows.append(row);
    }
    return rows;
}

// A point in a cell, in the viewport's coordinates.
inline QPoint inCell(const toolkit::Listbox &list, int row, int column, int dy = 0)
{
    const QRect cell = list.visualRect(list.listModel().index(row, column));
    return QPoint(cell.x() + 6, cell.center().y() + dy);
}

class ObjectListFixture : public panetest::PaneFixture {
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        QBScriptStepRenderer::install();
        makePane();
    }

    // A viewer made as the pane makes it, filling the pane, shown and opened.
    template <class Viewer>
    Viewer &viewer()
    {
        auto *v = new Viewer(pane);
        v->setBounds(0, 70, 817, 430);
        v->setVisible(true);
        qbtest::spinUntil([] { return false; }, 20);
        return *v;
    }

    // The pane shows the clip.
    void show(const std::shared_ptr<QBClip> &clip) { pane->show(clip); }
};

// The image as PNG in Base64, as FileMaker carries pictures in its XML.
inline QString pngBase64(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// A theme element with its preview (the Base64 text of a PNG, or anything else).
inline QString themeXml(const QString &name, const QString &preview)
{
    return QStringLiteral("<Theme name=\"%1\" internalName=\"com.example.%1\" platform=\"Desktop\"><Metadata>"
                          "<previewImage imageType=\".png\">%2</previewImage></Metadata></Theme>")
        .arg(name, preview);
}

// The viewers as the X server shows them (xcb only), each picture kept in the screenshot folder.
class ViewerScreenshotFixture : public ObjectListFixture {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs on the xcb platform";
        ObjectListFixture::SetUp();
    }

    // What the X server shows of the window: every control inside its frame and readable. The
    // picture is kept in the screenshot folder for a look.
    void save(const QString &name)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(qbtest::unseenControls(*window), std::vector<std::string>()) << qPrintable(name);
        EXPECT_TRUE(qbtest::screenImage(*window).save(QDir(qbtest::screenshotDir()).filePath(name)));
    }
};

} // namespace objtest
