// Print: Restore with the stored printer's name (decoded from its hexadecimal form) and the
// dialog option; the control characters of a stored name are neither drawn nor written.
#include "StepsTestSupport.h"

#include "clips/QBClipObject.h"

using namespace stepstest;

namespace {

class Print : public StepsTest {};

// A Print step that restores the printer whose stored name is the given value.
QString printStep(const QString &stored, const QString &more = QStringLiteral("<Restore state=\"True\"/>"))
{
    return step(43, more + QStringLiteral("<PrintSettings PrintType=\"BrowsedRecords\">"
                                          "<PlatformData PlatformType=\"PrNm\"><![CDATA[") +
                        stored + QStringLiteral("]]></PlatformData></PrintSettings>"));
}

TEST_F(Print, Lines)
{
    checkCases({
        {"no children", step(43), QStringLiteral("Print [  ]"), false, {run("Print"), run(" [ "), run(" ]")}},
        {"dialog On", step(43, "<NoInteract state=\"False\"/>"), QStringLiteral("Print [ With dialog: On ]")},
        {"dialog Off", step(43, "<NoInteract state=\"True\"/>"), QStringLiteral("Print [ With dialog: Off ]")},
        {"restored printer and no dialog",
         printStep(QStringLiteral("0000004C") + "00000061" + "00000062", "<Restore state=\"True\"/><NoInteract state=\"True\"/>"),
         QStringLiteral("Print [ Restore : Lab ; With dialog: Off ]"), false,
         {run("Print"), run(" [ "), run("Restore : Lab"), run(" ; "), run("With dialog: "), run("Off"), run(" ]")}},
        {"Restore without print settings", step(43, "<Restore state=\"True\"/>"), QStringLiteral("Print [ Restore :  ]")},
        {"a stored name without Restore True", printStep("00000041", "<Restore state=\"False\"/>"), QStringLiteral("Print [  ]")},
        {"the second name wins",
         step(43, "<Restore state=\"True\"/><PrintSettings><PlatformData PlatformType=\"PrNm\">00000041</PlatformData>"
                  "<PlatformData PlatformType=\"prnm\">00000042</PlatformData>"
                  "<PlatformData PlatformType=\"PgFm\">00000043</PlatformData></PrintSettings>"),
         QStringLiteral("Print [ Restore : B ]")},
        {"an empty name element keeps the earlier name",
         step(43, "<Restore state=\"True\"/><PrintSettings><PlatformData PlatformType=\"PrNm\">00000041</PlatformData>"
                  "<PlatformData PlatformType=\"PrNm\"></PlatformData></PrintSettings>"),
         QStringLiteral("Print [ Restore : A ]")},
    });
}

TEST_F(Print, PrinterNameDecoding)
{
    struct Row {
        const char *name;
        QString stored;
        QString printer;
    };
    const Row rows[] = {
        {"empty", QString(), QString()},
        {"one character", QStringLiteral("00000041"), QStringLiteral("A")},
        {"two characters", QStringLiteral("0000004100000042"), QStringLiteral("AB")},
        {"one short group", QStringLiteral("41"), QStringLiteral("A")},
        {"a short last group of value 0", QStringLiteral("00000041000000"), QStringLiteral("A")},
        {"control characters of the header", QStringLiteral("00000003000000010000004C0000007F0000009B0000000A00000062"),
         QStringLiteral("Lb")},
        {"non-characters", QStringLiteral("0000FFFE000000410000FFFF"), QStringLiteral("A")},
        {"beyond the basic plane", QStringLiteral("0001F5A8"), QString::fromUcs4(U"\U0001F5A8")},
        {"no hexadecimal number", QStringLiteral("0000zz4100000042"), QString(QChar(0xFFFD)) + u'B'},
        {"no Unicode scalar value", QStringLiteral("0000D80000110000"), QString(QChar(0xFFFD)) + QChar(0xFFFD)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Rendered r = render(printStep(row.stored));
        ASSERT_EQ(r.runs.size(), 4);
        // The drawn run and the text show the same name.
        EXPECT_EQ(r.runs.at(2).text, QStringLiteral("Restore : ") + row.printer);
        EXPECT_EQ(r.text, QStringLiteral("Print [ Restore : ") + row.printer + QStringLiteral(" ]"));
    }
}

// A printer name that decodes to U+0000 is drawn without it, and neither the step's text
// (written into clip files) nor the pasteboard document of the step holds it.
TEST_F(Print, ANulInThePrinterNameNeverReachesXml)
{
    const Rendered r = render(printStep(QStringLiteral("0000004C00000000")));
    ASSERT_EQ(r.runs.size(), 4);
    EXPECT_EQ(r.runs.at(2).text, QStringLiteral("Restore : L"));
    EXPECT_EQ(r.text, QStringLiteral("Print [ Restore : L ]"));
    EXPECT_FALSE(r.text.contains(QChar(0)));
    ASSERT_TRUE(r.preview);
    EXPECT_FALSE(r.preview->draw().isNull()); // the drawn line copes with the NUL

    const std::optional<toolkit::XmlDocument> document = QBClipObject::getAsClipBoard({r.step});
    ASSERT_TRUE(document);
    const QString xml = document->toString();
    EXPECT_FALSE(xml.contains(QChar(0)));
    toolkit::XmlDocument reread;
    reread.load(xml);
    EXPECT_EQ(reread.documentElement().xpathString(QStringLiteral("string(Step/@id)")), QStringLiteral("43"));
}

} // namespace
