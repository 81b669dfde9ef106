// Set Field By Name: the target and result calculations.
#include "StepsTestSupport.h"

using namespace stepstest;

namespace {

// Renders step 147 with its two calculations in different orders and states of completeness, and
// compares text and runs through checkCases. The helpers below build the two child elements, so
// that a row can join them in either order or leave one out.
class SetFieldByName : public StepsTest {};

QString target(const QString &calculation)
{
    // CDATA lets a calculation hold quotes and ampersands unescaped, as the long target does. A
    // calculation containing "]]>" would end the section early and break the XML.
    return QStringLiteral("<TargetName><Calculation><![CDATA[") + calculation + QStringLiteral("]]></Calculation></TargetName>");
}

QString result(const QString &calculation)
{
    return QStringLiteral("<Result><Calculation><![CDATA[") + calculation + QStringLiteral("]]></Calculation></Result>");
}

// The target comes first whatever the document order, and the separator belongs to it: a target
// alone gives "$field ;  ]", a result alone gives "$value ]" with no separator. The calculation is
// read from an inner element of whatever name, so Value works as well as Calculation, but text
// placed directly in Result is not shown.
TEST_F(SetFieldByName, Lines)
{
    const QString longTarget = QStringLiteral("GetFieldName ( Contacts::Name ) & \"22\""); // 38 characters
    ASSERT_EQ(longTarget.size(), 38);
    // The long target is cut to "GetFieldName ( Contacts::" in its run only. The line end is
    // written as a character reference because an XML parser would turn a bare carriage return
    // into a line feed; the text keeps it and the run shows a blank.
    checkCases({
        {"target and result", step(147, target("$field") + result("$value")), QStringLiteral("Set Field By Name [ $field ; $value ]"),
         false, {run("Set Field By Name"), run(" [ "), run("$field", calc), run(" ; "), run("$value", calc), run(" ]")}},
        {"result first in the document", step(147, result("$value") + target("$field")),
         QStringLiteral("Set Field By Name [ $field ; $value ]"), false,
         {run("Set Field By Name"), run(" [ "), run("$field", calc), run(" ; "), run("$value", calc), run(" ]")}},
        {"only the target", step(147, target("$field")), QStringLiteral("Set Field By Name [ $field ;  ]")},
        {"only the result", step(147, result("$value")), QStringLiteral("Set Field By Name [ $value ]")},
        {"no children", step(147), QStringLiteral("Set Field By Name [  ]")},
        {"a long target", step(147, target(longTarget)), QStringLiteral("Set Field By Name [ ") + longTarget + QStringLiteral(" ;  ]"),
         false, {run("Set Field By Name"), run(" [ "), cutRun(longTarget.left(25), calc), run(" ; "), run(" ]")}},
        {"a result without inner element", step(147, target("$f") + "<Result>$value</Result>"),
         QStringLiteral("Set Field By Name [ $f ;  ]")},
        {"a target with an empty inner element", step(147, "<TargetName><Calculation/></TargetName>" + result("1")),
         QStringLiteral("Set Field By Name [ 1 ]")},
        {"an inner element of another name", step(147, "<Result><Value>2</Value></Result>"), QStringLiteral("Set Field By Name [ 2 ]")},
        {"a result with line ends", step(147, "<Result><Calculation>a&#13;b</Calculation></Result>"), QStringLiteral("Set Field By Name [ a\rb ]"), false,
         {run("Set Field By Name"), run(" [ "), run("a b", calc), run(" ]")}},
    });
}

} // namespace
