// The clip text manipulator: replace-all over a clip's XML in its four forms (plain text or a
// regular expression, shown text or XML source), its result codes, and the rename operations.
#include "clips/QBClip.h"
#include "toolkit/RegEx.h"
#include "toolkit/RuntimeException.h"
#include "viewer/QBClipManipulator.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds small clips from XML, runs QBClipManipulator over them and compares its return value with
// the clip's text and dirty flag. A manipulator must get its clip through setClip() before any
// other call and holds it weakly, so the tests keep the shared pointer themselves. The replace-all
// call returns the number of replacements, 0 when nothing was changed, or -1 when the new text
// would no longer be XML. The rename calls return true or false, and all of them work on the text
// of the whole clip, not on analysed objects.
QString fields(const QString &inner)
{
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">") + inner + QStringLiteral("</fmxmlsnippet>");
}

// Name and calculation go into the XML as they are, so a caller who wants a "<" in a name passes
// "&lt;", and a calculation may bring its own CDATA section.
QString field(int id, const QString &name, const QString &calculation = QString())
{
    QString xml = QStringLiteral("<Field id=\"%1\" dataType=\"Text\" fieldType=\"Normal\" name=\"%2\">").arg(id).arg(name);
    if (!calculation.isEmpty())
        xml += QStringLiteral("<Calculation table=\"T\">%1</Calculation>").arg(calculation);
    return xml + QStringLiteral("</Field>");
}

// XML that the clip does not accept fails the test here, with the text in the message, before a
// later check can mislead.
std::shared_ptr<QBClip> clipOf(const QString &xml)
{
    auto clip = std::make_shared<QBClip>();
    EXPECT_TRUE(clip->setClipboard(xml, false)) << xml.toStdString();
    return clip;
}

// The defaults describe a plain-text search of the XML source that ignores case; a test sets just
// the flags it is about.
struct Options {
    bool regEx = false;
    bool ignoreCase = true;
    bool dotmatch = false;
    bool greedy = false;
    bool oneLine = false;
    bool sourceText = true;
};

// Keeps the order of the six flags in one place. They are all bool, so the compiler would not
// notice two of them swapped at a call.
int replace(QBClipManipulator &m, const QString &find, const QString &replacement, const Options &o)
{
    return m.replaceAll(find, replacement, o.regEx, o.ignoreCase, o.dotmatch, o.greedy, o.oneLine, o.sourceText);
}

} // namespace

TEST(QBClipManipulator, ReplaceAllByFormOfTheTexts)
{
    struct Case {
        const char *name;
        QString xml;
        QString find;
        QString replacement;
        Options options;
        int result;
        QString contains;    // in the clip's XML afterwards
        QString notContains; // not in it
    };
    const Options plain;
    Options shown;
    // With sourceText off, the texts are taken as a reader sees them and turned into entities
    // first: "a < b" is looked up as "a &lt; b", and the replacement "x & y" is stored as "x &amp;
    // y". A typed "&lt;" becomes "&amp;lt;", while a typed "&amp;" is looked up as it stands.
    shown.sourceText = false;
    Options regex;
    regex.regEx = true;
    Options regexGreedy = regex;
    regexGreedy.greedy = true;
    Options regexShown = regex;
    regexShown.sourceText = false;
    Options caseSensitive;
    caseSensitive.ignoreCase = false;
    // Without greedy, a plain quantifier is lazy and a trailing ? makes it greedy. On "a1b2b" the
    // pattern "a.+b stops at the first b and leaves "X2b", while "a.+?b runs on to the last b and
    // leaves "X". In the lazy group case the first group still needs all of first to reach the
    // underscore, but the second is content with the l of last; \2_\1 gives l_first, and the
    // untouched ast follows it.
    const Case cases[] = {
        {"the true count of one replacement", fields(field(1, "amount")), "amount", "total", plain, 1, "\"total\"", "amount"},
        {"every occurrence, any case", fields(field(1, "Amount") + field(2, "amount")), "amount", "total", plain, 2,
         "\"total\"", "mount"},
        {"case kept when asked", fields(field(1, "Amount") + field(2, "amount")), "amount", "total", caseSensitive, 1,
         "\"Amount\"", "\"amount\""},
        {"a literal dot is no wildcard", fields(field(1, "axb")), "a.b", "c", plain, 0, "axb", ""},
        {"a literal dot matches itself", fields(field(1, "a.b")), "a.b", "c", plain, 1, "name=\"c\"", "a.b"},
        {"a lone parenthesis is text", fields(field(1, "a(b")), "a(b", "x", plain, 1, "name=\"x\"", "a(b"},
        {"a plain replacement is inserted as typed", fields(field(1, "price")), "price", "$1.00 \\1", plain, 1,
         "$1.00 \\1", ""},
        {"shown text: < finds its entity", fields(field(1, "a &lt; b")), "a < b", "x & y", shown, 1, "x &amp; y", "&lt;"},
        {"shown text: &amp; finds &amp; itself", fields(field(1, "R&amp;D")), "&amp;", "and", shown, 1, "\"RandD\"",
         "&amp;"},
        {"shown text: &lt; finds &amp;lt;", fields(field(1, "&amp;lt;")), "&lt;", "lt", shown, 1, "name=\"lt\"", "&amp;lt;"},
        {"source text: &lt; finds &lt;", fields(field(1, "a &lt; b")), "&lt;", "&gt;", plain, 1, "a &gt; b", "&lt;"},
        {"regex groups, greedy", fields(field(1, "first_last")), "(\\w+)_(\\w+)", "\\2_\\1", regexGreedy, 1, "last_first", ""},
        {"regex groups, lazy", fields(field(1, "first_last")), "(\\w+)_(\\w+)", "\\2_\\1", regex, 1, "l_firstast", ""},
        {"regex from a shown view: > is an entity too", fields(field(1, "a&gt;b")), "a>b", "c", regexShown, 1,
         "\"c\"", ""},
        {"lazy unless greedy", fields(field(1, "a1b2b")), "\"a.+b", "\"X", regex, 1, "\"X2b\"", ""},
        {"lazy mode makes +? greedy", fields(field(1, "a1b2b")), "\"a.+?b", "\"X", regex, 1, "\"X\"", ""},
        {"nothing found", fields(field(1, "alpha")), "omega", "x", plain, 0, "alpha", ""},
        {"empty find text", fields(field(1, "alpha")), "", "x", plain, 0, "alpha", ""},
        {"a result that breaks the XML", fields(field(1, "alpha")), "</", "", plain, -1, "alpha", ""},
        {"a result that is empty", fields(field(1, "alpha")), "[\\s\\S]*", "", regex, 0, "alpha", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own clip, since a successful replacement changes the text and sets
        // the dirty flag for good.
        const std::shared_ptr<QBClip> clip = clipOf(c.xml);
        const QString before = clip->clipBoardAsString();
        QBClipManipulator m;
        m.setClip(clip);
        EXPECT_EQ(replace(m, c.find, c.replacement, c.options), c.result);
        const QString after = clip->clipBoardAsString();
        EXPECT_TRUE(after.contains(c.contains)) << after.toStdString();
        // An empty notContains means there is nothing to check; it has to be skipped, because any
        // string contains the empty one.
        if (!c.notContains.isEmpty()) {
            EXPECT_FALSE(after.contains(c.notContains)) << after.toStdString();
        }
        // A result of -1 is held to the same rule as 0: text that would break the XML is dropped
        // whole, and the former document stays.
        if (c.result <= 0) {
            EXPECT_EQ(after, before) << "the clip keeps its document";
            EXPECT_FALSE(clip->isDirty()) << "and is not marked changed";
        } else {
            EXPECT_TRUE(clip->isDirty());
        }
    }
}

TEST(QBClipManipulator, LineModes)
{
    // The break puts "two" at the start of a line but not at the start of the clip's text, which
    // is what tells the two meanings of ^ apart.
    const QString xml = fields(field(1, "A", QStringLiteral("<![CDATA[one\ntwo]]>")));
    Options regex;
    regex.regEx = true;

    const std::shared_ptr<QBClip> clip = clipOf(xml);
    QBClipManipulator m;
    m.setClip(clip);
    EXPECT_EQ(replace(m, QStringLiteral("^two"), QStringLiteral("2"), regex), 1) << "^ matches at every line start";

    // A new clip is needed, as the first replacement has already turned "two" into "2" and a miss
    // would prove nothing.
    const std::shared_ptr<QBClip> oneLine = clipOf(xml);
    m.setClip(oneLine);
    Options whole = regex;
    whole.oneLine = true;
    EXPECT_EQ(replace(m, QStringLiteral("^two"), QStringLiteral("2"), whole), 0) << "^ at the text's start only";

    const std::shared_ptr<QBClip> spanning = clipOf(xml);
    m.setClip(spanning);
    Options dot = regex;
    dot.dotmatch = true;
    // Both calls share one clip. The miss comes first and leaves the text alone, so the second
    // call differs from it by the dotmatch flag only.
    EXPECT_EQ(replace(m, QStringLiteral("one.two"), QStringLiteral("both"), regex), 0) << "a dot stops at the line end";
    EXPECT_EQ(replace(m, QStringLiteral("one.two"), QStringLiteral("both"), dot), 1);
    EXPECT_TRUE(spanning->clipBoardAsString().contains(QStringLiteral("both")));
}

TEST(QBClipManipulator, TheClipIsHeldWeaklyAndMustBeSetFirst)
{
    QBClipManipulator m;
    // A manipulator that was never given a clip throws. One whose clip has since gone does not:
    // further down it answers with null, 0 and false.
    EXPECT_THROW((void)m.clip(), toolkit::NilObjectException);
    EXPECT_THROW((void)replace(m, QStringLiteral("a"), QStringLiteral("b"), Options{}), toolkit::NilObjectException);

    auto clip = clipOf(fields(field(1, "alpha")));
    m.setClip(clip);
    m.setClip(nullptr);
    EXPECT_EQ(m.clip(), clip) << "setting none keeps the binding";
    // The pointer returned by the check above is gone at the end of its statement, so this reset
    // drops the last owner and destroys the clip.
    clip.reset();
    EXPECT_EQ(m.clip(), nullptr) << "the manipulator does not keep the clip alive";
    EXPECT_EQ(replace(m, QStringLiteral("alpha"), QStringLiteral("b"), Options{}), 0);
    EXPECT_FALSE(m.replaceBaseTableName(QStringLiteral("a"), QStringLiteral("b")));
}

TEST(QBClipManipulator, APatternThatDoesNotCompileReachesTheCaller)
{
    const std::shared_ptr<QBClip> clip = clipOf(fields(field(1, "alpha")));
    QBClipManipulator m;
    m.setClip(clip);
    Options regex;
    regex.regEx = true;
    // A bad pattern is reported by an exception, not by -1, so a caller that takes patterns from
    // the user has to catch it.
    EXPECT_THROW((void)replace(m, QStringLiteral("al(pha"), QStringLiteral("x"), regex), toolkit::RegExException);
    // From a structured view the "<" of a pattern becomes an entity: a lookbehind no longer compiles.
    Options shown = regex;
    // The pattern turns into (?&lt;=a)lpha, which is not a valid expression, although what was
    // typed is.
    shown.sourceText = false;
    EXPECT_THROW((void)replace(m, QStringLiteral("(?<=a)lpha"), QStringLiteral("x"), shown), toolkit::RegExException);
    // The text survived both exceptions: the same pattern still finds its one match.
    EXPECT_EQ(replace(m, QStringLiteral("(?<=a)lpha"), QStringLiteral("x"), regex), 1) << "from the source it works";
}

TEST(QBClipManipulator, RenamesRewriteEveryReferenceToTheName)
{
    // One manipulator serves the whole test; setClip() binds it to the next clip before each group
    // of checks.
    QBClipManipulator m;

    // Table occurrences: field references, table elements and qualified names in calculations;
    // the class before the name leaves out letters and the digits 0 and 1 only.
    const QString calc = QStringLiteral(" Inv::Total &amp; LineInv::Total &amp; 1Inv::Total &amp; 2Inv::Total");
    const std::shared_ptr<QBClip> occurrences = clipOf(fields(
        QStringLiteral("<Field id=\"1\" name=\"F\"><Calculation table=\"Inv\">%1</Calculation></Field>"
                       "<Field id=\"2\" name=\"G\"><Calculation table=\"T\"><Field table=\"Inv\" id=\"3\" name=\"Total\"/>"
                       "</Calculation></Field>")
            .arg(calc)));
    m.setClip(occurrences);
    EXPECT_TRUE(m.replaceTableOccurrenceName(QStringLiteral("Inv"), QStringLiteral("Invoice")));
    const QString renamed = occurrences->clipBoardAsString();
    // The character in front of the name must survive the rename, so it is compared too: the space
    // here and the 2 further down.
    EXPECT_TRUE(renamed.contains(QStringLiteral(" Invoice::Total"))) << renamed.toStdString();
    EXPECT_TRUE(renamed.contains(QStringLiteral("LineInv::Total")));
    EXPECT_TRUE(renamed.contains(QStringLiteral("1Inv::Total")));
    EXPECT_TRUE(renamed.contains(QStringLiteral("2Invoice::Total")));
    EXPECT_TRUE(renamed.contains(QStringLiteral("table=\"Invoice\" id=\"3\"")));

    // Names that differ only in case, or are empty: nothing at all.
    EXPECT_FALSE(m.replaceTableOccurrenceName(QStringLiteral("Invoice"), QStringLiteral("invoice")));
    EXPECT_FALSE(m.replaceTableOccurrenceName(QString(), QStringLiteral("x")));
    // Compared with the text after the first rename, so a refused call that rewrote only the case
    // would show.
    EXPECT_EQ(occurrences->clipBoardAsString(), renamed);

    // One field of the occurrence only.
    const std::shared_ptr<QBClip> oneField = clipOf(fields(
        QStringLiteral("<Field id=\"1\" name=\"F\"><Calculation table=\"T\"><Field table=\"Inv\" id=\"3\" name=\"Total\"/>"
                       "<Field table=\"Inv\" id=\"4\" name=\"Tax\"/> Inv::Total + Inv::Tax</Calculation></Field>")));
    m.setClip(oneField);
    // The third argument narrows the rename to one field. Total moves to Invoice both as an
    // element and in the calculation's text, while Tax in the same calculation stays with Inv.
    EXPECT_TRUE(m.replaceTableOccurrenceName(QStringLiteral("Inv"), QStringLiteral("Invoice"), QStringLiteral("Total")));
    const QString one = oneField->clipBoardAsString();
    EXPECT_TRUE(one.contains(QStringLiteral("table=\"Invoice\" id=\"3\"")));
    EXPECT_TRUE(one.contains(QStringLiteral("table=\"Inv\" id=\"4\"")));
    EXPECT_TRUE(one.contains(QStringLiteral(" Invoice::Total + Inv::Tax")));

    // Base tables; a name with regular-expression characters is taken literally.
    const std::shared_ptr<QBClip> tables = clipOf(QStringLiteral(
        "<fmxmlsnippet type=\"FMObjectList\"><BaseTable id=\"1\" name=\"A.B\"/><BaseTable id=\"2\" name=\"AxB\"/></fmxmlsnippet>"));
    m.setClip(tables);
    // The dot must not match the x of AxB, and the $1 in the new name must arrive as typed, not as
    // a reference to a group.
    EXPECT_TRUE(m.replaceBaseTableName(QStringLiteral("A.B"), QStringLiteral("C$1")));
    EXPECT_TRUE(tables->clipBoardAsString().contains(QStringLiteral("name=\"C$1\"")));
    EXPECT_TRUE(tables->clipBoardAsString().contains(QStringLiteral("name=\"AxB\"")));
    EXPECT_FALSE(m.replaceBaseTableName(QStringLiteral("Missing"), QStringLiteral("Other")))
        << "a rename that finds nothing changes nothing";

    // Script names by kind; kind 5 is none.
    const QString scripts = QStringLiteral(
        "<fmxmlsnippet type=\"FMObjectList\"><Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"1\" name=\"Go\">"
        "<Step enable=\"True\" id=\"1\" name=\"Perform Script\"><Script id=\"1\" name=\"Go\"/></Step></Script></fmxmlsnippet>");
    const std::shared_ptr<QBClip> scriptClip = clipOf(scripts);
    m.setClip(scriptClip);
    EXPECT_FALSE(m.replaceScriptName(QStringLiteral("Go"), QStringLiteral("Run"), 5));
    // The clip holds Go twice, as a script and as the script that its step performs. Kind 3
    // renames the one inside the step, and kind 1 then takes the script itself, after which no
    // "Go" is left.
    EXPECT_TRUE(m.replaceScriptName(QStringLiteral("Go"), QStringLiteral("Run"), 3));
    const QString afterSteps = scriptClip->clipBoardAsString();
    // Both elements have id 1, so their endings tell them apart: "/>" closes the reference, and
    // ">" opens the script.
    EXPECT_TRUE(afterSteps.contains(QStringLiteral("<Script id=\"1\" name=\"Run\"/>"))) << afterSteps.toStdString();
    EXPECT_TRUE(afterSteps.contains(QStringLiteral("id=\"1\" name=\"Go\">"))) << "the script itself is kind 1";
    EXPECT_TRUE(m.replaceScriptName(QStringLiteral("Go"), QStringLiteral("Run"), 1));
    EXPECT_FALSE(scriptClip->clipBoardAsString().contains(QStringLiteral("\"Go\"")));

    // File references: kind 0 runs the trigger pass and the script-step pass.
    const std::shared_ptr<QBClip> steps = clipOf(QStringLiteral(
        "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"1\" name=\"Perform Script\">"
        "<FileReference id=\"1\" name=\"Old\"/></Step></fmxmlsnippet>"));
    m.setClip(steps);
    // This clip has a step but no trigger, so one of the two passes finds nothing; the result must
    // still be true.
    EXPECT_TRUE(m.replaceFileReference(QStringLiteral("S"), QStringLiteral("Old"), QStringLiteral("New"), 0));
    EXPECT_TRUE(steps->clipBoardAsString().contains(QStringLiteral("name=\"New\"")));
}
