// Selected steps written back as a FileMaker pasteboard document.
#include "StepsTestSupport.h"

#include "clips/QBClip.h"
#include "clips/QBClipObject.h"

using namespace stepstest;

namespace {

// Checks that selected step objects turn into a pasteboard document whose root holds copies of
// their nodes, and that the same selection also gives a clip. An empty selection gives neither.
class PasteboardXml : public StepsTest {};

TEST_F(PasteboardXml, HoldsCopiesOfExactlyTheSelectedSteps)
{
    toolkit::XmlDocument source(QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">") + step(68, "<Calculation>x</Calculation>") +
                                step(76, "<Field table=\"T\" id=\"1\" name=\"f\"/>", false) + step(70) +
                                step(89, "<Text>a &amp; b</Text>") + QStringLiteral("</fmxmlsnippet>"));
    const toolkit::XmlNodeList nodes = source.xpath(QStringLiteral("/fmxmlsnippet/Step"));
    QBClipObjectList selection;
    // Picks the steps numbered 89, 76 and 68, against document order and without 70, so the result
    // must follow the selection rather than the source.
    for (const int i : {3, 1, 0})
        selection.append(std::make_shared<QBScriptStepsObject>(nodes.item(i)));
    selection.insert(1, nullptr); // an empty entry is passed over

    const std::optional<toolkit::XmlDocument> document = QBClipObject::getAsClipBoard(selection);
    // Must stop here on failure, because the optional is dereferenced next.
    ASSERT_TRUE(document);
    // Written out and read back, as it goes to the pasteboard.
    const toolkit::XmlDocument parsed(document->toString());
    const toolkit::XmlNode root = parsed.documentElement();
    EXPECT_EQ(root.name(), QStringLiteral("fmxmlsnippet"));
    EXPECT_EQ(root.attributes(), (QList<QPair<QString, QString>>{{QStringLiteral("type"), QStringLiteral("FMObjectList")}}));
    ASSERT_EQ(root.childCount(), 3);
    // Pairs each position in the result with its source index: 0 with 3, 1 with 1 and 2 with 0.
    // Comparing the serialised nodes covers attributes and children too.
    for (const auto &[index, sourceIndex] : {std::pair{0, 3}, std::pair{1, 1}, std::pair{2, 0}})
        EXPECT_EQ(root.child(index).toString(), nodes.item(sourceIndex).toString()) << index;
    // The disabled step must stay disabled when it is copied.
    EXPECT_EQ(root.child(1).attribute(QStringLiteral("enable")), QStringLiteral("False"));

    const std::shared_ptr<QBClip> clip = QBClipObject::getAsClip(selection);
    ASSERT_TRUE(clip);
}

TEST_F(PasteboardXml, EmptySelectionGivesNothing)
{
    // The same call through the base and the derived class, both giving an empty optional rather
    // than a document with a bare root.
    EXPECT_FALSE(QBClipObject::getAsClipBoard({}));
    EXPECT_FALSE(QBScriptStepsObject::getAsClipBoard({}));
    EXPECT_FALSE(QBClipObject::getAsClip({}));
}

} // namespace
