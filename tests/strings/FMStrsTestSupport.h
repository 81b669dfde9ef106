// Shared fixture of the FileMaker strings tests: a fresh home, scripted message boxes, a recorded
// quit, the preference `language` and the current FileMaker's language as plain variables, and a
// strings database that is built once per run and copied into each home that wants it ready.
#pragma once

#include "common/TestSupport.h"
#include "strings/DBEngineDictionary.h"
#include "strings/FMStringsDictionary.h"
#include "strings/QBXLAT.h"
#include "strings/ScriptStepRowsDictionary.h"
#include "toolkit/Database.h"
#include "toolkit/MessageBoxService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace fmstrstest {

inline QString dataFolder(const qbtest::TempHome &home)
{
    return home.file(QStringLiteral(".local/share/Orvenna/Quillbox 6"));
}

inline QString fmstrsPath(const qbtest::TempHome &home)
{
    return dataFolder(home) + QStringLiteral("/FMStrs");
}

// Everything a strings test changes, put back when it ends.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAll();
        box = toolkit::MessageBoxServiceDouble::installNew();
        previousQuit = dataSourceClass::setQuitHandler([this] { ++quits; });
        previousLanguage = QBXLAT::setLanguageSource([this] { return language; });
        previousAppLanguage = QBXLAT::setCurrentAppLanguageSource([this] { return appLanguage; });
    }

    void TearDown() override
    {
        resetAll();
        dataSourceClass::setQuitHandler(previousQuit);
        QBXLAT::setLanguageSource(previousLanguage);
        QBXLAT::setCurrentAppLanguageSource(previousAppLanguage);
        QBXLAT::xlatVersion = 5;
        box.reset();
    }

    static void resetAll()
    {
        QBXLAT::shutdown();
        FMStringsDictionary::Reset();
        DBEngineDictionary::Reset();
        ScriptStepRowsDictionary::Reset();
    }

    // Puts a database built by the program into this home (built once per run, then copied).
    void installBuiltDatabase()
    {
        static std::unique_ptr<QTemporaryDir> store;
        if (!store) {
            store = std::make_unique<QTemporaryDir>();
            {
                qbtest::TempHome buildHome;
                QBXLAT::initialize();
                ASSERT_NE(QBXLAT::QBXLATInstance(), nullptr);
                QBXLAT::shutdown();
                ASSERT_TRUE(QFile::copy(fmstrsPath(buildHome), store->filePath("FMStrs")));
            }
        }
        QDir().mkpath(dataFolder(home));
        QFile::remove(fmstrsPath(home));
        ASSERT_TRUE(QFile::copy(store->filePath("FMStrs"), fmstrsPath(home)));
        QFile::setPermissions(fmstrsPath(home), QFile::ReadOwner | QFile::WriteOwner);
    }

    // The texts of the message boxes shown so far.
    QStringList messages() const
    {
        QStringList texts;
        for (const toolkit::MessageBoxRequest &r : box->box->shown)
            texts << r.message;
        return texts;
    }

    qbtest::TempHome home;
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> box;
    int quits = 0;
    QString language = QStringLiteral("en");            // the preference `language`
    std::optional<QString> appLanguage = QStringLiteral("en"); // the current FileMaker's language

private:
    std::function<void()> previousQuit;
    QBXLAT::LanguageSource previousLanguage;
    QBXLAT::AppLanguageSource previousAppLanguage;
};

// A connection of the test's own to a database file.
inline std::unique_ptr<toolkit::Database> openFile(const QString &path)
{
    auto db = std::make_unique<toolkit::Database>();
    EXPECT_TRUE(db->open(path)) << db->error().toStdString();
    return db;
}

inline qint64 count(toolkit::Database &db, const QString &sql, const QVariantList &values = {})
{
    return db.scalar(sql, values).toLongLong();
}

} // namespace fmstrstest
