// Shared fixture of the store tests: a fresh data home per test, scripted message boxes, a
// recorded quit, a pinned time zone, and helpers that make and read database files directly.
#pragma once

#include "common/TestSupport.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "toolkit/Database.h"
#include "toolkit/MessageBoxService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>
#include <ctime>
#include <functional>
#include <memory>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace storestest {

// A field clip and a script-step clip as FileMaker puts them on the pasteboard.
inline const QString kFieldXml = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" "
    "name=\"Surname\"><Comment>O'Brien's field</Comment></Field></fmxmlsnippet>");
inline const QString kStepXml = QStringLiteral(
    "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"Comment\"/></fmxmlsnippet>");

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<qbtest::TempHome>();
        boxes = toolkit::MessageBoxServiceDouble::installNew();
        previousQuit = dataSourceClass::setQuitHandler([this] { ++quits; });
        // The smart folders compare local times; a fixed zone (with summer time) makes the
        // tests the same everywhere. Rows are made relative to now by SQLite itself.
        previousTZ = qgetenv("TZ");
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
        ClipStoreRegistration::install(); // as the application does at start-up
    }

    void TearDown() override
    {
        QBHistory::shutdown();
        QBSnippets::shutdown();
        dataSourceClass::setQuitHandler(previousQuit);
        boxes.reset();
        home.reset();
        if (previousTZ.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", previousTZ);
        tzset();
    }

    QString dataFolder() const { return home->file(QStringLiteral(".local/share/Orvenna/Quillbox 6")); }
    QString previousFolder() const { return home->file(QStringLiteral(".local/share/Orvenna/Quillbox 5")); }
    QString historyPath() const { return dataFolder() + QStringLiteral("/QuillboxClipDB"); }
    QString snippetsPath() const { return dataFolder() + QStringLiteral("/snippetsDB"); }

    // Opens a database file for the test's own statements.
    static std::unique_ptr<toolkit::Database> open(const QString &path)
    {
        auto db = std::make_unique<toolkit::Database>();
        EXPECT_TRUE(db->open(path)) << db->error().toStdString();
        return db;
    }

    // Makes a database file from a script and a version (a file of an earlier or later run).
    static void makeFile(const QString &path, const QString &script, int version)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        toolkit::Database db;
        ASSERT_TRUE(db.create(path));
        ASSERT_TRUE(db.executeScript(script)) << db.error().toStdString();
        ASSERT_TRUE(db.setUserVersion(version));
    }

    // "name TYPE" per column of a table, in order.
    static QStringList columns(toolkit::Database &db, const QString &table)
    {
        QStringList out;
        toolkit::Statement st = db.prepare(QStringLiteral("PRAGMA table_info(") + table + u')');
        while (st.next())
            out << st.text(1) + u' ' + st.text(2);
        return out;
    }

    static QStringList indexColumns(toolkit::Database &db, const QString &index)
    {
        QStringList out;
        toolkit::Statement st = db.prepare(QStringLiteral("PRAGMA index_info(") + index + u')');
        while (st.next())
            out << st.text(2);
        return out;
    }

    // The texts of the message boxes shown so far.
    QStringList messages() const
    {
        QStringList out;
        for (const toolkit::MessageBoxRequest &request : boxes->box->shown)
            out << request.message;
        return out;
    }

    // A folder or smart-folder row with the given extendedInfo.
    static UIListBoxSourcePtr row(std::initializer_list<std::pair<QVariant, QVariant>> info)
    {
        auto r = std::make_shared<UIListBoxSource>(QStringLiteral("row"), 0);
        r->extendedInfo = std::make_shared<toolkit::Dictionary>(info);
        return r;
    }

    static toolkit::DictionaryPtr search(const QString &text, int field = 1, const QString &classCode = {})
    {
        return std::make_shared<toolkit::Dictionary>(toolkit::Dictionary{
            {QStringLiteral("searchString"), text}, {QStringLiteral("field"), field}, {QStringLiteral("class"), classCode}});
    }

    static QList<qint64> ids(const QList<UIListBoxSourcePtr> &rows)
    {
        QList<qint64> out;
        for (const UIListBoxSourcePtr &r : rows)
            out << r->info(QStringLiteral("id")).toLongLong();
        return out;
    }

    static QStringList titles(const QList<UIListBoxSourcePtr> &rows)
    {
        QStringList out;
        for (const UIListBoxSourcePtr &r : rows)
            out << r->title;
        return out;
    }

    std::unique_ptr<qbtest::TempHome> home;
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> boxes;
    std::function<void()> previousQuit;
    QByteArray previousTZ;
    int quits = 0;
};

} // namespace storestest
