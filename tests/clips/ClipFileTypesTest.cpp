// The document types of the clip files, and their declaration to the desktop: the
// shared-mime-info package and the desktop entry in packaging/, and the script that installs them.
#include "ClipFileTestSupport.h"

#include "clips/FileTypes.h"
#include "toolkit/Shell.h"
#include "toolkit/Xml.h"

#include <QSet>

using namespace clipfiletest;

namespace {

QString packagingFile(const QString &name)
{
    return qbtest::sourceDir() + QStringLiteral("/packaging/") + name;
}

// The globs of the mime package, extension -> MIME type.
QMap<QString, QString> packageGlobs()
{
    QMap<QString, QString> globs;
    QByteArray bytes = qbtest::readFile(packagingFile(QStringLiteral("quillbox-clips.xml")));
    // The namespace is not needed to read the package; it only gets in the way of XPath.
    bytes.replace(" xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\"", "");
    const toolkit::XmlDocument document(bytes);
    for (const toolkit::XmlNode &glob : document.xpath(QStringLiteral("/mime-info/mime-type/glob"))) {
        const QString pattern = glob.attribute(QStringLiteral("pattern"));
        globs.insert(pattern.mid(2), glob.parent().attribute(QStringLiteral("type")));
    }
    return globs;
}

QString desktopValue(const QByteArray &entry, const QByteArray &key)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return {};
}

} // namespace

TEST(ClipFileTypesTest, TheFourteenTypesAreBuiltInTheOrderOfTheTable)
{
    EXPECT_TRUE(FileTypes::pAllFileTypes().isEmpty() || FileTypes::pAllFileTypes().size() == 14);
    FileTypes::_Initialize();
    FileTypes::_Initialize(); // building again does not add a second set
    const QList<FileTypePtr> all = FileTypes::pAllFileTypes();
    ASSERT_EQ(all.size(), 14);
    EXPECT_EQ(all.first(), FileTypes::LayoutObjects());
    EXPECT_EQ(all.last(), FileTypes::Menu());

    QStringList extensions;
    for (const FileTypePtr &type : all) {
        extensions.append(type->extension);
        EXPECT_TRUE(type->imported);
        EXPECT_TRUE(type->conformsTo.isEmpty());
        EXPECT_TRUE(type->identifier.isEmpty());
    }
    EXPECT_EQ(extensions, (QStringList{"xmlo", "xmfd", "xmtb", "xmsc", "xmss", "xmcf", "xml", "xmfn", "fpsl", "xml2",
                                       "xmvl", "xmth", "xmms", "xmme"}));
    EXPECT_EQ(str(FileTypes::ValueLists()->displayName), "Quillbox Value list");
    for (const FileTypePtr &noCreator : {FileTypes::ValueLists(), FileTypes::Themes(), FileTypes::MenuSets(), FileTypes::Menu()})
        EXPECT_TRUE(noCreator->macCreator.isEmpty()) << str(noCreator->displayName);
    EXPECT_TRUE(FileTypes::Quillbox3CustomFunctions()->mimeType.isEmpty());
    EXPECT_EQ(str(FileTypes::Quillbox2File()->macType), "TEXT");
    EXPECT_EQ(str(FileTypes::Quillbox2File()->macCreator), "QBK6");
    EXPECT_EQ(str(FileTypes::Snapshot()->extension), "fpsl");
    EXPECT_EQ(str(FileTypes::Snapshot()->macType), "fpsl");
    EXPECT_EQ(str(FileTypes::Snapshot()->macCreator), "FMPR");
    EXPECT_EQ(str(FileTypes::Fields()->macType), "XMFD");

    // The current types are exactly the clip files the handler opens.
    QSet<QString> current;
    for (const FileTypePtr &type : all) {
        if (type->macCreator != QLatin1String("QBK6") && type->macCreator != QLatin1String("FMPR")
            && type->extension != QLatin1String("xmcf"))
            current.insert(type->extension);
    }
    QSet<QString> opened;
    const toolkit::Dictionary currentExtensions = QBFileHandler::QB4FileExtensions();
    for (const QVariant &key : currentExtensions.keys())
        opened.insert(key.toString());
    EXPECT_EQ(current, opened);
}

TEST(ClipFileTypesTest, TheDesktopKnowsEveryClipFileExtension)
{
    const QMap<QString, QString> globs = packageGlobs();
    FileTypes::_Initialize();
    QStringList expected;
    const toolkit::Dictionary currentExtensions = QBFileHandler::QB4FileExtensions();
    for (const QVariant &key : currentExtensions.keys())
        expected.append(key.toString());
    expected.append(QStringLiteral("xmcf"));
    for (const QString &extension : expected)
        EXPECT_TRUE(globs.contains(extension)) << str(extension);
    // Plain .xml stays application/xml: Quillbox does not claim every XML file.
    EXPECT_FALSE(globs.contains(QStringLiteral("xml")));
    EXPECT_EQ(globs.size(), expected.size());

    // The desktop entry opens every one of those types, with the files it is given.
    const QByteArray entry = qbtest::readFile(packagingFile(QStringLiteral("quillbox.desktop")));
    const QStringList mimeTypes = desktopValue(entry, "MimeType").split(u';', Qt::SkipEmptyParts);
    EXPECT_EQ(QSet<QString>(mimeTypes.begin(), mimeTypes.end()), QSet<QString>(globs.cbegin(), globs.cend()));
    EXPECT_EQ(str(desktopValue(entry, "Exec")), "quillbox %F");
    EXPECT_EQ(str(desktopValue(entry, "Type")), "Application");

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils) is in cmake/packages.txt";
    EXPECT_TRUE(toolkit::Shell::execute(xmllint, {QStringLiteral("--noout"), packagingFile(QStringLiteral("quillbox-clips.xml"))})
                    .succeeded());
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validate.isEmpty()) << "desktop-file-validate (desktop-file-utils) is in cmake/packages.txt";
    const toolkit::ShellResult result = toolkit::Shell::execute(validate, {packagingFile(QStringLiteral("quillbox.desktop"))});
    EXPECT_TRUE(result.succeeded()) << result.outputText().toStdString();
}

TEST(ClipFileTypesTest, TheInstallScriptRegistersTheTypesForTheUser)
{
    const qbtest::TempHome home;
    // A program path with the characters a desktop entry has to escape.
    const QString programDir = home.file("build $dir \"x\" 100%");
    QDir().mkpath(programDir);
    const QString program = programDir + QStringLiteral("/quillbox");
    writeBytes(program, "#!/bin/sh\n");

    const toolkit::ShellResult result =
        toolkit::Shell::execute(packagingFile(QStringLiteral("install-desktop.sh")), {program});
    ASSERT_TRUE(result.succeeded()) << result.standardError.toStdString();

    const QString data = home.file(".local/share");
    EXPECT_EQ(qbtest::readFile(data + QStringLiteral("/mime/packages/quillbox-clips.xml")),
              qbtest::readFile(packagingFile(QStringLiteral("quillbox-clips.xml"))));
    const QByteArray entry = qbtest::readFile(data + QStringLiteral("/applications/quillbox.desktop"));
    EXPECT_EQ(str(desktopValue(entry, "Exec")),
              str(QStringLiteral("\"") + home.file("build \\\\$dir \\\\\"x\\\\\" 100%%") + QStringLiteral("/quillbox\" %F")));
    EXPECT_EQ(desktopValue(entry, "MimeType"),
              desktopValue(qbtest::readFile(packagingFile(QStringLiteral("quillbox.desktop"))), "MimeType"));
    // The icons of the program and of its clip files, as they are.
    for (const QString &icon : {QStringLiteral("hicolor/48x48/apps/quillbox.png"),
                               QStringLiteral("hicolor/128x128/mimetypes/application-x-quillbox-script.png")}) {
        const QByteArray source = qbtest::readFile(packagingFile(QStringLiteral("icons/") + icon));
        EXPECT_FALSE(source.isEmpty()) << str(icon);
        EXPECT_EQ(qbtest::readFile(data + QStringLiteral("/icons/") + icon), source) << str(icon);
    }
    // No half-written files are left behind (each is written under a hidden name first).
    for (const QString &folder : {QStringLiteral("/applications"), QStringLiteral("/mime/packages"),
                                 QStringLiteral("/icons/hicolor/48x48/apps")}) {
        const QStringList hidden = QDir(data + folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(hidden.isEmpty()) << str(folder) << ": " << str(hidden.join(u' '));
    }
    // The desktop's databases know the extensions and the program (update-mime-database and
    // update-desktop-database, which the script runs, are in cmake/packages.txt).
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty());
    EXPECT_TRUE(qbtest::readFile(data + QStringLiteral("/mime/globs2")).contains("*.xmfd"));
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty());
    EXPECT_TRUE(qbtest::readFile(data + QStringLiteral("/applications/mimeinfo.cache"))
                    .contains("application/x-quillbox-field=quillbox.desktop;"));

    // Without an argument it says how to call it.
    EXPECT_EQ(toolkit::Shell::execute(packagingFile(QStringLiteral("install-desktop.sh")), {}).exitCode, 2);
}
