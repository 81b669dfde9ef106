// The world of the XML source view's tests: the pane tests' world (a temporary home with the
// preferences loaded, scripted message boxes, a test pane with the real find bar) plus the real
// source view made by its installed factory inside the pane, in a font the tests install and in
// editor colours that tell the contexts apart; beeps are counted and banners recorded.
#pragma once

#include "PaneTestSupport.h"

#include "app/QBMessaging.h"
#include "editor/EditFieldGlobals.h"
#include "editor/LineManager.h"
#include "platform/UserNotificationCenterDouble.h"
#include "toolkit/Beep.h"
#include "viewer/QBColorSyntax.h"
#include "viewer/QBEditFieldControls.h"
#include "viewer/QBSourceViewerControl.h"

#include <QImage>

namespace viewtest {

// The editor colours of the tests, each far from the others.
constexpr QRgb Background = 0xFFFFF0, DefaultText = 0x000000, LineHighLight = 0xE0E8FF, Selection = 0x99BBEE,
               Tags = 0x2060C0, Attributes = 0x20A020, Strings = 0xA020A0, Comment = 0xC03030,
               Entities = 0xC08000, Escape = 0x808080;

// A value-list clip as FileMaker copies it: custom values, one of them in another value.
inline QString valuesXml()
{
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><ValueList id=\"1\" name=\"Open items\">"
                          "<Source value=\"Custom\"></Source><CustomValues><Text>Open&#13;Reopened&#13;Closed</Text>"
                          "</CustomValues></ValueList></fmxmlsnippet>");
}

// A field clip with a comment between its fields.
inline QString commentedFieldsXml()
{
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">"
                          "<Field id=\"1\" dataType=\"Number\" fieldType=\"Normal\" name=\"Total\"/>"
                          "<!-- totals per month -->"
                          "<Field id=\"2\" dataType=\"Text\" fieldType=\"Normal\" name=\"Month\"/></fmxmlsnippet>");
}

class SourceViewFixture : public panetest::PaneFixture {
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        QBColorSyntax::resetForTesting();
        notifications = platform::UserNotificationCenterDouble::installNew();
        QBMessaging::resetForTests();
        m_previousBeep = toolkit::setBeepHandler([this] { ++beeps; });
        Prefs::SetPref(QStringLiteral("source_font"), QStringLiteral("DejaVu Sans Mono"));
        Prefs::SetPref(QStringLiteral("source_fontsize"), 12);
        const std::pair<const char *, QRgb> colours[] = {
            {"color_xml_background", Background}, {"color_xml_defaulttext", DefaultText},
            {"color_xml_LineHighLight", LineHighLight}, {"color_xml_TextSelection", Selection},
            {"color_xml_Tags", Tags}, {"color_xml_Attributes", Attributes}, {"color_xml_Strings", Strings},
            {"color_xml_Comment", Comment}, {"color_xml_Entities", Entities}, {"color_xml_Escape", Escape}};
        for (const auto &[key, colour] : colours)
            Prefs::SetPref(QString::fromLatin1(key), QBColorSyntax::ColorToText(colour));
        m_previousFactory = clipContainerViews::setSourceViewFactory({});
        QBSourceViewerControl::install();
        makePane();
        view = dynamic_cast<QBSourceViewerControl *>(clipContainerViews::newSourceView(pane));
        ASSERT_NE(view, nullptr) << "the installed factory makes the XML source view";
        view->setBounds(0, 70, 817, 430);
        view->bindPane(pane);
        view->show();
        field = view->xmlField();
    }
    void TearDown() override
    {
        delete view;
        clipContainerViews::setSourceViewFactory(m_previousFactory);
        PaneFixture::TearDown();
        toolkit::setBeepHandler(m_previousBeep);
        QBMessaging::resetForTests();
        notifications.reset();
        QBColorSyntax::resetForTesting();
    }

    // Shows a clip of this XML in the pane and loads it into the view, coloured.
    std::shared_ptr<QBClip> showClip(const QString &xml)
    {
        std::shared_ptr<QBClip> clip = startShowing(xml);
        EXPECT_TRUE(coloured());
        return clip;
    }
    // The same, without waiting for anything (a big clip's text is still being made).
    std::shared_ptr<QBClip> startShowing(const QString &xml)
    {
        auto clip = std::make_shared<QBClip>();
        EXPECT_TRUE(clip->setClipboard(xml, false));
        pane->show(clip);
        view->setContent();
        return clip;
    }
    bool coloured()
    {
        return qbtest::spinUntil([this] { return !field->HighLighterTaskBusy(); });
    }
    // The first line of the field's text that holds the text; -1 when none does.
    LineIndex lineHolding(const QString &text) const
    {
        for (LineIndex i = 0; i < field->LineCount(); ++i) {
            if (field->GetLine(i).contains(text))
                return i;
        }
        return -1;
    }
    // The field as it paints itself now.
    QImage shot() const { return field->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // How many pixels of a line's row (right of the gutter) have the colour.
    int pixelsOf(const QImage &image, LineIndex line, QRgb colour) const
    {
        const int pitch = int(field->TextHeight());
        const int top = int(line - field->ScrollPosition()) * pitch;
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(top + pitch, image.height()); ++y) {
            for (int x = int(field->GutterWidth()) + 2; x < image.width() - 2; ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == colour;
        }
        return n;
    }
    QBClipSearchHeader &bar() { return *pane->searchHeader; }
    QStringList boxTexts() const
    {
        QStringList out;
        for (const toolkit::MessageBoxRequest &r : boxes->box->shown)
            out << r.message;
        return out;
    }

    std::unique_ptr<platform::UserNotificationCenterDouble::Guard> notifications;
    QBSourceViewerControl *view = nullptr; // owned here (a child of the pane)
    QBXMLField *field = nullptr;           // the view's
    int beeps = 0;

private:
    clipContainerViews::SourceViewFactory m_previousFactory;
    std::function<void()> m_previousBeep;
};

} // namespace viewtest
