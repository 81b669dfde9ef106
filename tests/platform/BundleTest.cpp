// Opening application bundles: a Mac-style folder with its Info.plist, a desktop entry, and what
// does not open.
#include "TestFiles.h"
#include "common/TestSupport.h"
#include "platform/Bundle.h"
#include "platform/RunningApplicationsDouble.h"

#include <QDateTime>
#include <gtest/gtest.h>

using platform::Bundle;

namespace {

// Checks which paths open as application bundles and what the resulting information dictionary
// holds. The helper wraps a body in the XML head and the plist element, so a test spells out just
// the part it cares about. Files are written below a temporary home, opened by path, and read back
// through the dictionary. A folder with an Info.plist and a desktop entry both answer to the same
// keys, and a path that does not open yields an empty optional.
QByteArray plist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">"
           + body + "</plist>\n";
}

} // namespace

TEST(BundleTest, AnInfoPlistOfEveryKind)
{
    qbtest::TempHome home;
    qbtest::writeFile(home.file("FileMaker Pro.app/Contents/Info.plist"),
                      plist("<dict>"
                            "<key>CFBundleIdentifier</key><string>com.filemaker.client.pro12</string>"
                            "<key>CFBundleShortVersionString</key><string>16.0.4</string>"
                            "<key>LSMinimumSystemVersion</key><integer>1012</integer>"
                            "<key>Scale</key><real>2.5</real>"
                            "<key>NSHighResolutionCapable</key><true/>"
                            "<key>LSUIElement</key><false/>"
                            "<key>Built</key><date>2017-05-01T10:00:00Z</date>"
                            "<key>Icon</key><data>AAEC</data>"
                            "<key>CFBundleDocumentTypes</key><array><dict><key>CFBundleTypeName</key>"
                            "<string>FileMaker Pro</string></dict><string>fmp12</string></array>"
                            "<key>Unknown</key><set/>"
                            "<key>NSPrincipalClass</key><string>NSApplication</string>"
                            "</dict>"));
    const std::optional<Bundle> bundle = Bundle::open(home.file("FileMaker Pro.app"));
    ASSERT_TRUE(bundle);
    // A reference into the opened bundle, so the bundle has to stay alive until the comparison
    // with the launched application further down.
    const QVariantMap &info = bundle->infoDictionary;
    EXPECT_EQ(info.value("CFBundleIdentifier").toString(), QStringLiteral("com.filemaker.client.pro12"));
    EXPECT_EQ(info.value("CFBundleShortVersionString").toString(), QStringLiteral("16.0.4"));
    EXPECT_EQ(info.value("LSMinimumSystemVersion"), QVariant(qint64(1012)));
    EXPECT_EQ(info.value("Scale").toDouble(), 2.5);
    EXPECT_EQ(info.value("NSHighResolutionCapable"), QVariant(true));
    // A false entry is kept as a value, so it can be told from a key that is absent.
    EXPECT_EQ(info.value("LSUIElement"), QVariant(false));
    EXPECT_EQ(info.value("Built").toDateTime(), QDateTime(QDate(2017, 5, 1), QTime(10, 0), Qt::UTC));
    // The length is given explicitly because the first byte is zero; without it the expected array
    // would end there and be empty.
    EXPECT_EQ(info.value("Icon").toByteArray(), QByteArray("\x00\x01\x02", 3));
    const QVariantList types = info.value("CFBundleDocumentTypes").toList();
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types.at(0).toMap().value("CFBundleTypeName").toString(), QStringLiteral("FileMaker Pro"));
    EXPECT_EQ(types.at(1).toString(), QStringLiteral("fmp12"));
    // An element of an unknown kind drops its key without ending the parse or shifting the pairs:
    // the key written after it still gets its own string.
    EXPECT_FALSE(info.contains("Unknown"));
    EXPECT_EQ(info.value("NSPrincipalClass").toString(), QStringLiteral("NSApplication"));
    EXPECT_EQ(bundle->path, home.file("FileMaker Pro.app"));

    // The simulated FileMaker of the tests runs from such a bundle.
    const auto apps = platform::RunningApplicationsDouble::installNew();
    // Launching by path reads the same Info.plist, so the running application carries an identical
    // dictionary and takes its identifier from there.
    const std::optional<platform::RunningApplication> app = apps->launchBundle(4242, home.file("FileMaker Pro.app"));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleIdentifier(), QStringLiteral("com.filemaker.client.pro12"));
    EXPECT_EQ(apps->application(4242)->bundle.info, info);
    // A bundle that does not open launches nothing, and its process id stays unknown to the set.
    EXPECT_FALSE(apps->launchBundle(4243, home.file("missing.app")));
    EXPECT_FALSE(apps->application(4243));
}

TEST(BundleTest, WhatDoesNotOpen)
{
    qbtest::TempHome home;
    struct Case {
        const char *name;
        const char *file;  // written below the home; empty: nothing written
        QByteArray content;
        const char *open;  // the path opened
    };
    // The cases stop at different depths: no file at all, a folder lacking the list, XML left
    // unclosed, a well-formed list holding an array where a dictionary is needed, and a dictionary
    // without the plist element around it. They share one home, so each needs a path of its own.
    const Case cases[] = {
        {"a missing path", "", "", "Nothing.app"},
        {"a folder without Info.plist", "Empty.app/Contents/PkgInfo", "APPL", "Empty.app"},
        {"a property list that does not parse", "Broken.app/Contents/Info.plist", "<plist><dict>", "Broken.app"},
        {"an array at the top", "Array.app/Contents/Info.plist", plist("<array/>"), "Array.app"},
        {"another root element", "Other.app/Contents/Info.plist", "<dict/>", "Other.app"},
        {"a file that is no bundle", "notes.txt", "text", "notes.txt"},
        {"an entry file marked hidden", "gone.desktop", "[Desktop Entry]\nType=Application\nHidden=true\n", "gone.desktop"},
    };
    for (const Case &c : cases) {
        // The expectation below is one line for every case; the trace adds the case's name to a
        // failure.
        SCOPED_TRACE(c.name);
        if (qstrlen(c.file) > 0)
            qbtest::writeFile(home.file(QString::fromLatin1(c.file)), c.content);
        EXPECT_FALSE(Bundle::open(home.file(QString::fromLatin1(c.open))));
    }
    // Tested apart from the table, whose paths are all placed below the home and so are never
    // empty.
    EXPECT_FALSE(Bundle::open(QString()));

    // A desktop entry is a Linux application's bundle.
    qbtest::writeFile(home.file("org.example.Notes.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Notes\nExec=notes %F\nX-AppVersion=2.1\n");
    const std::optional<Bundle> entry = Bundle::open(home.file("org.example.Notes.desktop"));
    ASSERT_TRUE(entry);
    // The entry has no identifier key: the identifier is the file name without its .desktop
    // ending, dots included. The version comes from X-AppVersion.
    EXPECT_EQ(entry->infoDictionary.value("CFBundleIdentifier").toString(), QStringLiteral("org.example.Notes"));
    EXPECT_EQ(entry->infoDictionary.value("CFBundleShortVersionString").toString(), QStringLiteral("2.1"));
    // Nothing in the entry names a principal class, so opening it supplies this value, the same
    // one the Info.plist above states itself.
    EXPECT_EQ(entry->infoDictionary.value("NSPrincipalClass").toString(), QStringLiteral("NSApplication"));
}
