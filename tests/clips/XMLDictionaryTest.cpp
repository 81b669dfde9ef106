// The list-settings dictionary: the exact XML it writes (tabs, line breaks, Base64 lines) and
// reading it back into an equal dictionary, with the reader's merge and skip rules.
#include "ClipObjectTestSupport.h"

#include "clips/QBXMLDictionary.h"
#include "toolkit/FolderItem.h"

#include <QColor>
#include <QDate>
#include <QDateTime>

using toolkit::Dictionary;
using toolkit::DictionaryPtr;
using toolkit::XmlDocument;

namespace {

// Holds the dictionary's XML writer and reader to literal text and to each other. Most export
// tests compare a whole document, kDeclaration plus a hand-written body, so a changed tab, line
// end or element order fails them. The round-trip tests send exported text through a newly parsed
// XmlDocument and back into a dictionary, and the load tests start from hand-written XML. The
// helpers expect loading to succeed and start from an empty dictionary, so tests of merging, null
// targets or refusal call LoadXML themselves. Each test builds its own dictionaries, and only the
// constant is shared.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

QString exported(const Dictionary &dictionary)
{
    return QBXMLDictionary::ExportXML(dictionary).toString();
}

// Export, serialise, parse and read back into a new dictionary.
Dictionary roundTrip(const Dictionary &dictionary)
{
    // Starts empty because LoadXML merges: an entry already there would hide one the reader failed
    // to bring back.
    Dictionary back;
    // EXPECT rather than ASSERT, as googletest's ASSERT macros return without a value and so
    // cannot stand in a function that returns one. After a failed load the caller still gets the
    // dictionary and its own comparisons run too.
    EXPECT_TRUE(QBXMLDictionary::LoadXML(back, XmlDocument(exported(dictionary))));
    return back;
}

// Parses hand-written XML into an empty dictionary, so the result holds nothing but what the
// document put there.
Dictionary read(const QString &xml)
{
    Dictionary dictionary;
    EXPECT_TRUE(QBXMLDictionary::LoadXML(dictionary, XmlDocument(xml)));
    return dictionary;
}

// Wraps a copy of the dictionary as a value. The shared tests put a shared_ptr in the variant
// instead, and the writer treats the two differently.
QVariant dict(const Dictionary &dictionary)
{
    return QVariant::fromValue(dictionary);
}

} // namespace

TEST(XMLDictionaryExport, ListSettingsLayout)
{
    Dictionary columns;
    columns.setValue(QStringLiteral("columnwidth"), QStringLiteral("20,30,100,*"));
    Dictionary settings;
    settings.setValue(QStringLiteral("columns"), dict(columns));
    // An empty nested dictionary still gets an opening and a closing tag on separate lines, unlike
    // null, true and false, which are self-closed.
    settings.setValue(QStringLiteral("selectedrows"), dict(Dictionary()));
    EXPECT_EQ(exported(settings),
              kDeclaration + QStringLiteral("<ListBoxSettings>\n"
                                            "\t<key>columns</key>\n"
                                            "\t<dict>\n"
                                            "\t\t<key>columnwidth</key>\n"
                                            "\t\t<string>20,30,100,*</string>\n"
                                            "\t</dict>\n"
                                            "\t<key>selectedrows</key>\n"
                                            "\t<dict>\n"
                                            "\t</dict>\n"
                                            "</ListBoxSettings>\n"));
}

TEST(XMLDictionaryExport, EmptyAndNullDictionaries)
{
    const QString expected = kDeclaration + QStringLiteral("<ListBoxSettings>\n</ListBoxSettings>\n");
    EXPECT_EQ(exported(Dictionary()), expected);
    // A null pointer exports the same bare root as an empty dictionary.
    EXPECT_EQ(QBXMLDictionary::ExportXML(DictionaryPtr()).toString(), expected);

    // An empty root is a valid document that brings nothing: loading it succeeds and must not
    // clear the target.
    Dictionary unchanged{{QStringLiteral("keep"), 1}};
    EXPECT_TRUE(QBXMLDictionary::LoadXML(unchanged, XmlDocument(expected)));
    EXPECT_EQ(unchanged, (Dictionary{{QStringLiteral("keep"), 1}}));
    // A null target with a document that has no entries counts as success, not as a refusal.
    EXPECT_TRUE(QBXMLDictionary::LoadXML(DictionaryPtr(), XmlDocument(expected)));
}

TEST(XMLDictionaryExport, EveryKindHasItsElement)
{
    // Entries are written in the order they are set, so the calls below must stay in step with the
    // expected text.
    Dictionary settings;
    settings.setValue(QStringLiteral("nothing"), QVariant());
    settings.setValue(QStringLiteral("int"), 42);
    settings.setValue(QStringLiteral("negative"), -7);
    // The element is chosen by the variant's type, not its value: 42 would fit an integer element,
    // but as a qint64 it is written as null.
    settings.setValue(QStringLiteral("long"), QVariant::fromValue(qint64(42)));
    // A float has no element either; only a double is written as a real.
    settings.setValue(QStringLiteral("float"), QVariant::fromValue(1.5f));
    settings.setValue(QStringLiteral("day"), QDate(2024, 5, 17));
    // Milliseconds are written out, and a local time carries no zone suffix.
    settings.setValue(QStringLiteral("moment"), QDateTime(QDate(2024, 5, 17), QTime(13, 45, 30, 250)));
    // In text the writer escapes the less-than sign and the ampersand, while double quotes and the
    // accented letter stay as they are.
    settings.setValue(QStringLiteral("text"), QStringLiteral("a < b & \"c\" \u00e9"));
    settings.setValue(QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariantList{}});
    settings.setValue(QStringLiteral("yes"), true);
    settings.setValue(QStringLiteral("no"), false);
    // Colours are one hexadecimal number without leading zeros, so pure blue, 0x0000FF, shortens
    // to #FF and black to #0.
    settings.setValue(QStringLiteral("blue"), QColor(0, 0, 255));
    settings.setValue(QStringLiteral("black"), QColor(0, 0, 0));
    // The leading byte is transparency, not alpha: 255 - 128 = 127 gives 7F, then 0A 14 1E for 10,
    // 20, 30. An opaque colour has 0 there, which is why its prefix vanishes.
    settings.setValue(QStringLiteral("glass"), QColor(10, 20, 30, 128));
    // A QStringList is not taken for an array, even though a QVariantList of strings is.
    settings.setValue(QStringLiteral("names"), QStringList{QStringLiteral("x")});
    settings.setValue(7, QStringLiteral("numeric key"));
    EXPECT_EQ(exported(settings),
              kDeclaration + QStringLiteral("<ListBoxSettings>\n"
                                            "\t<key>nothing</key>\n\t<null/>\n"
                                            "\t<key>int</key>\n\t<integer>42</integer>\n"
                                            "\t<key>negative</key>\n\t<integer>-7</integer>\n"
                                            "\t<key>long</key>\n\t<null/>\n"
                                            "\t<key>float</key>\n\t<null/>\n"
                                            "\t<key>day</key>\n\t<date>2024-05-17</date>\n"
                                            "\t<key>moment</key>\n\t<date>2024-05-17T13:45:30.250</date>\n"
                                            "\t<key>text</key>\n\t<string>a &lt; b &amp; \"c\" \u00e9</string>\n"
                                            "\t<key>list</key>\n\t<array>\n"
                                            "\t\t<integer>1</integer>\n"
                                            "\t\t<string>two</string>\n"
                                            "\t\t<array>\n\t\t</array>\n"
                                            "\t</array>\n"
                                            "\t<key>yes</key>\n\t<true/>\n"
                                            "\t<key>no</key>\n\t<false/>\n"
                                            "\t<key>blue</key>\n\t<color>#FF</color>\n"
                                            "\t<key>black</key>\n\t<color>#0</color>\n"
                                            "\t<key>glass</key>\n\t<color>#7F0A141E</color>\n"
                                            "\t<key>names</key>\n\t<null/>\n"
                                            "\t<key>7</key>\n\t<string>numeric key</string>\n"
                                            "</ListBoxSettings>\n"));
}

TEST(XMLDictionaryExport, RealsAsFixedPointText)
{
    struct Case { const char *name; double value; const char *text; };
    // No zero stands before the point, yet at least one digit follows it. One third stops after
    // fifteen decimals, so 1e-16 has nothing left to show and becomes .0, while 1e20 is spelled
    // out without an exponent.
    const Case cases[] = {
        {"two", 2.0, "2.0"}, {"zero", 0.0, ".0"}, {"quarter", 0.25, ".25"}, {"minus one and a half", -1.5, "-1.5"},
        {"one third", 1.0 / 3.0, ".333333333333333"}, {"large", 1e20, "100000000000000000000.0"},
        {"small", 1e-16, ".0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const XmlDocument document = QBXMLDictionary::ExportXML(Dictionary{{QStringLiteral("r"), c.value}});
        // Reading the element through XPath leaves layout out of this test.
        EXPECT_EQ(document.xpathString(QStringLiteral("string(/ListBoxSettings/real)")), QString::fromUtf8(c.text));
    }
}

TEST(XMLDictionaryExport, DataInBase64LinesOf45)
{
    // 100 bytes make 34 Base64 groups of 4, or 136 characters. Cut at 45 that is 45 + 45 + 45 + 1,
    // so the last line holds a single character and the cuts fall inside groups.
    QByteArray bytes(100, '\0');
    // The values wrap past 255 (37 * 7 = 259 gives 3), so the lines differ and a lost or swapped
    // one shows.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    Dictionary inner{{QStringLiteral("blob"), bytes}};
    const QString base64 = QString::fromLatin1(bytes.toBase64());
    // The cuts below rely on this length, so the test stops here if it is wrong.
    ASSERT_EQ(base64.size(), 136);
    // The data sits one level down to show that its lines follow the nesting: they take the same
    // two tabs as the data tags, not one more.
    EXPECT_EQ(exported(Dictionary{{QStringLiteral("inner"), dict(inner)}}),
              kDeclaration + QStringLiteral("<ListBoxSettings>\n"
                                            "\t<key>inner</key>\n"
                                            "\t<dict>\n"
                                            "\t\t<key>blob</key>\n"
                                            "\t\t<data>\n"
                                            "\t\t%1\n"
                                            "\t\t%2\n"
                                            "\t\t%3\n"
                                            "\t\t%4\n"
                                            "\t\t</data>\n"
                                            "\t</dict>\n"
                                            "</ListBoxSettings>\n")
                                 .arg(base64.mid(0, 45), base64.mid(45, 45), base64.mid(90, 45), base64.mid(135)));
    // The line breaks and tabs inside the data element must not reach the decoded bytes.
    EXPECT_EQ(roundTrip(Dictionary{{QStringLiteral("inner"), dict(inner)}}).value(QStringLiteral("inner")).value<Dictionary>(),
              inner);
}

TEST(XMLDictionaryRoundTrip, EveryTypedElementReadsBackEqual)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    Dictionary nested;
    nested.setValue(QStringLiteral("deeper"), dict(Dictionary{{QStringLiteral("x"), 1}}));
    nested.setValue(QStringLiteral("empty"), dict(Dictionary()));

    Dictionary settings;
    settings.setValue(QStringLiteral("null"), QVariant());
    // The smallest int, written as a subtraction because the literal 2147483648 does not fit an
    // int and would give the expression a wider type.
    settings.setValue(QStringLiteral("integer"), -2147483647 - 1);
    // Exact both in binary and in four decimals, so the text form loses nothing and plain equality
    // holds.
    settings.setValue(QStringLiteral("real"), -1234.0625);
    settings.setValue(QStringLiteral("large real"), 1e20);
    settings.setValue(QStringLiteral("date"), QDate(1999, 12, 31));
    // Seven milliseconds need their leading zeros: .7 would read back as 700.
    settings.setValue(QStringLiteral("date-time"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)));
    // QDateTime compares moments, so losing the UTC mark would shift this value wherever local
    // time is not UTC.
    settings.setValue(QStringLiteral("utc"), QDateTime(QDate(2024, 2, 29), QTime(1, 2, 3), Qt::UTC));
    // The tab and line break belong to the value and must not be mistaken for the layout's own.
    settings.setValue(QStringLiteral("string"), QStringLiteral("Tabs\tand\nlines, <markup> & \u65e5\u672c"));
    settings.setValue(QStringLiteral("dict"), dict(nested));
    settings.setValue(QStringLiteral("data"), bytes);
    // Has to come back as an empty byte array, which is not equal to an invalid variant.
    settings.setValue(QStringLiteral("empty data"), QByteArray());
    settings.setValue(QStringLiteral("array"), QVariantList{3, QStringLiteral("b"), dict(Dictionary{{QStringLiteral("k"), true}}), QVariantList{false}});
    settings.setValue(QStringLiteral("file"), QVariant::fromValue(toolkit::FolderItem(QStringLiteral("/tmp/Quillbox Clips/a \u00e9.xmfd"))));
    settings.setValue(QStringLiteral("true"), true);
    settings.setValue(QStringLiteral("false"), false);
    settings.setValue(QStringLiteral("color"), QColor(0x12, 0x34, 0x56));
    // Alpha 1 becomes transparency 254, so the number is FEFFFFFF, beyond the range of a signed
    // 32-bit integer.
    settings.setValue(QStringLiteral("translucent color"), QColor(255, 255, 255, 1));

    const Dictionary back = roundTrip(settings);
    back.checkInvariants();
    // Compares the order of the keys as well as their names.
    EXPECT_EQ(back.keys(), settings.keys());
    // Comparing key by key names the kind that failed; the whole comparison at the end would only
    // say that something differs.
    for (const QVariant &key : settings.keys()) {
        SCOPED_TRACE(key.toString().toStdString());
        EXPECT_EQ(back.value(key), settings.value(key));
    }
    EXPECT_EQ(back, settings);
}

TEST(XMLDictionaryRoundTrip, KindsWithoutAnElementReadBackAsNil)
{
    const Dictionary back = roundTrip(Dictionary{{QStringLiteral("long"), QVariant::fromValue(qint64(1) << 40)},
                                                 {7, QStringLiteral("seven")}});
    // The entry survives without its value: the key is present and what it holds is invalid.
    EXPECT_TRUE(back.hasKey(QStringLiteral("long")));
    EXPECT_FALSE(back.value(QStringLiteral("long")).isValid());
    // Positions count from 0, so this is the second entry.
    EXPECT_EQ(back.key(1), QVariant(QStringLiteral("7"))); // keys come back as text
}

TEST(XMLDictionaryShared, ASharedDictionaryIsWrittenOnce)
{
    auto shared = std::make_shared<Dictionary>(Dictionary{{QStringLiteral("a"), 1}});
    const Dictionary settings{{QStringLiteral("first"), QVariant::fromValue(shared)},
                              {QStringLiteral("second"), QVariant::fromValue(shared)}};
    const Dictionary back = roundTrip(settings);
    EXPECT_EQ(back.value(QStringLiteral("first")).value<Dictionary>(), (Dictionary{{QStringLiteral("a"), 1}}));
    // The second mention of the same object is written as an empty dict, so this round trip is
    // deliberately not equal to its source.
    EXPECT_EQ(back.value(QStringLiteral("second")).value<Dictionary>(), Dictionary());

    // Value dictionaries cannot be cycles and are always written in full.
    const Dictionary value{{QStringLiteral("a"), 1}};
    // Two copies with equal contents are not one shared object, so neither is cut short.
    const Dictionary twice{{QStringLiteral("first"), dict(value)}, {QStringLiteral("second"), dict(value)}};
    EXPECT_EQ(roundTrip(twice), twice);
}

TEST(XMLDictionaryShared, ADictionaryThatHoldsItselfEnds)
{
    auto self = std::make_shared<Dictionary>();
    self->setValue(QStringLiteral("name"), QStringLiteral("loop"));
    self->setValue(QStringLiteral("self"), QVariant::fromValue(self));
    // The text is taken while the cycle stands. The root counts as already written when its own
    // entry is reached, so that entry becomes an empty dict and the export ends.
    const QString xml = QBXMLDictionary::ExportXML(self).toString();
    self->remove(QStringLiteral("self")); // break the cycle, so the dictionary can go
    EXPECT_EQ(xml, kDeclaration + QStringLiteral("<ListBoxSettings>\n"
                                                 "\t<key>name</key>\n\t<string>loop</string>\n"
                                                 "\t<key>self</key>\n\t<dict>\n\t</dict>\n"
                                                 "</ListBoxSettings>\n"));
}

TEST(XMLDictionaryLoad, NumbersFromTheirLeadingText)
{
    struct Case { const char *name; const char *element; QVariant expected; };
    // Integers drop their fraction towards zero, so -3.9 gives -3, and stop at the largest int.
    // Text with no leading number reads as 0, and a colour without digits as black. A bad date
    // gives an invalid value but keeps its key.
    const Case cases[] = {
        {"integer fraction", "<integer>12.7</integer>", 12},
        {"negative fraction", "<integer>-3.9</integer>", -3},
        {"not a number", "<integer>abc</integer>", 0},
        {"trailing text", "<integer>42px</integer>", 42},
        {"too large", "<integer>99999999999</integer>", 2147483647},
        {"real from point", "<real>.25</real>", 0.25},
        {"real exponent", "<real>1.5e3</real>", 1500.0},
        {"real not a number", "<real>n/a</real>", 0.0},
        {"colour", "<color>#FF0000</color>", QColor(255, 0, 0)},
        {"colour without digits", "<color>#</color>", QColor(0, 0, 0)},
        {"date that is no date", "<date>someday</date>", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Dictionary back = read(QStringLiteral("<ListBoxSettings><key>v</key>%1</ListBoxSettings>").arg(QString::fromUtf8(c.element)));
        // Keeps a dropped key from being mistaken for the invalid value that the date case
        // expects.
        ASSERT_TRUE(back.hasKey(QStringLiteral("v")));
        EXPECT_EQ(back.value(QStringLiteral("v")), c.expected);
    }
}

TEST(XMLDictionaryLoad, MergesIntoExistingEntries)
{
    Dictionary settings;
    settings.setValue(QStringLiteral("kept"), 1);
    settings.setValue(QStringLiteral("columns"), dict(Dictionary{{QStringLiteral("old"), 1}, {QStringLiteral("width"), 5}}));
    settings.setValue(QStringLiteral("rows"), QVariantList{1, 2, 3});
    EXPECT_TRUE(QBXMLDictionary::LoadXML(settings, XmlDocument(
        "<ListBoxSettings><key>columns</key><dict><key>width</key><integer>9</integer></dict>"
        "<key>rows</key><array><integer>4</integer></array></ListBoxSettings>")));
    EXPECT_EQ(settings.value(QStringLiteral("kept")), QVariant(1));
    // Nested dictionaries merge: old is not in the document and stays, while width goes from 5 to
    // 9.
    EXPECT_EQ(settings.value(QStringLiteral("columns")).value<Dictionary>(),
              (Dictionary{{QStringLiteral("old"), 1}, {QStringLiteral("width"), 9}}));
    // Arrays are replaced whole: 1, 2, 3 becomes just 4, not 4, 2, 3 or 1, 2, 3, 4.
    EXPECT_EQ(settings.value(QStringLiteral("rows")), QVariant(QVariantList{4}));

    // A shared dictionary under the key is read into, in place.
    auto shared = std::make_shared<Dictionary>(Dictionary{{QStringLiteral("old"), 1}});
    Dictionary holder{{QStringLiteral("columns"), QVariant::fromValue(shared)}};
    QBXMLDictionary::LoadXML(holder, XmlDocument("<ListBoxSettings><key>columns</key><dict><key>new</key><true/></dict></ListBoxSettings>"));
    // Checked through the outside pointer: a reader that put a new dictionary under the key would
    // leave this one with only its old entry.
    EXPECT_EQ(*shared, (Dictionary{{QStringLiteral("old"), 1}, {QStringLiteral("new"), true}}));
}

TEST(XMLDictionaryLoad, KeysPairWithTheNextValueElement)
{
    struct Case { const char *name; const char *body; Dictionary expected; };
    // A key waits for the next element, whatever that is. With two keys in a row the second is
    // taken as the first one's value; being no value it uses that key up, and the string after it
    // has no key left. Comments and whitespace are not elements and leave the key waiting.
    const Case cases[] = {
        {"names in other case", "<KEY>a</KEY><Integer>1</Integer>", Dictionary{{QStringLiteral("a"), 1}}},
        {"comment and whitespace between key and value", "<key>a</key> <!-- note --> <string>x</string>",
         Dictionary{{QStringLiteral("a"), QStringLiteral("x")}}},
        {"unknown element uses up the key", "<key>a</key><widget/><string>x</string>", Dictionary()},
        {"two keys in a row", "<key>a</key><key>b</key><string>x</string>", Dictionary()},
        {"value without key dropped", "<string>x</string><key>b</key><false/>", Dictionary{{QStringLiteral("b"), false}}},
        {"key at the end dropped", "<key>b</key><true/><key>c</key>", Dictionary{{QStringLiteral("b"), true}}},
        {"key text with markup", "<key>a<b/>c</key><null/>", Dictionary{{QStringLiteral("a<b/>c"), QVariant()}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(QStringLiteral("<ListBoxSettings>%1</ListBoxSettings>").arg(QString::fromUtf8(c.body))), c.expected);
    }
}

TEST(XMLDictionaryLoad, ArraysKeepOrderAndIgnoreKeys)
{
    // The root's name is not checked. Inside the array the key element is skipped and 3 is still
    // added, while the dict in it pairs its keys as usual.
    const Dictionary back = read(QStringLiteral(
        "<Anything><key>list</key><array><key>ignored</key><integer>3</integer><string>a</string>"
        "<dict><key>k</key><integer>1</integer></dict><array/></array></Anything>"));
    EXPECT_EQ(back.value(QStringLiteral("list")),
              QVariant(QVariantList{3, QStringLiteral("a"), dict(Dictionary{{QStringLiteral("k"), 1}}), QVariantList{}}));
}

TEST(XMLDictionaryLoad, ADocumentWithoutRootIsRefused)
{
    // The entry is there to show that a refused load leaves the target as it was.
    Dictionary settings{{QStringLiteral("kept"), 1}};
    EXPECT_FALSE(QBXMLDictionary::LoadXML(settings, XmlDocument()));
    EXPECT_EQ(settings, (Dictionary{{QStringLiteral("kept"), 1}}));
}
