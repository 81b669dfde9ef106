#include "strings/dataSourceClass.h"

#include "strings/DataSourceFolder.h"
#include "strings/LocStrings.h"
#include "strings/SchemaRepair.h"
#include "strings/SchemaVersion.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/RuntimeException.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <sqlite3.h>

namespace {

std::function<void()> &quitHandler()
{
    static std::function<void()> handler;
    return handler;
}

void defaultQuit()
{
    // Queued, so the request also holds when the database opens before the event loop runs.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// "^1" in a text replaced by a value (every occurrence).
QString fill(QString text, const QString &value)
{
    return text.replace(QStringLiteral("^1"), value);
}

} // namespace

dataSourceClass::Texts dataSourceClass::locDataSourceTexts()
{
    return Texts{locDataSource::kErr_CouldNotCreateBrandFolder,
                 locDataSource::kErr_CouldNotCreateProductFolder,
                 locDataSource::kFolderStructureMissing,
                 locDataSource::kErrInternalDatabaseError,
                 locDataSource::kSQLErrorString,
                 locDataSource::kErr_dbCouldNotBeCreated2,
                 locDataSource::kErr_dbCouldNotBeCreated3,
                 locDataSource::kErr_DatabaseError,
                 locDataSource::kNewVersion};
}

dataSourceClass::dataSourceClass(const QString &brandName, const QString &applicationName,
                                 const QString &dbName, qint64 dbVersion, const QString &dbType,
                                 const QString &dbSQL)
    : dataSourceClass(brandName, applicationName, dbName, dbVersion, dbType, dbSQL, locDataSourceTexts())
{
}

dataSourceClass::dataSourceClass(const QString &brandName, const QString &applicationName,
                                 const QString &dbName, qint64 dbVersion, const QString &dbType,
                                 const QString &dbSQL, const Texts &texts)
    : dataSourceClass(brandName, applicationName, dbName, dbVersion, dbType, ScriptSource([dbSQL] { return dbSQL; }), texts)
{
}

dataSourceClass::dataSourceClass(const QString &brandName, const QString &applicationName,
                                 const QString &dbName, qint64 dbVersion, const QString &dbType,
                                 ScriptSource dbSQL, const Texts &texts)
    : kApplicationName(applicationName), kBrandName(brandName), kDBName(dbName), kDBSQL(std::move(dbSQL)),
      kDBType(dbType), kDBVersion(dbVersion), m_texts(texts)
{
}

dataSourceClass::~dataSourceClass()
{
    if (db.inTransaction())
        db.commit();
    db.close();
}

bool dataSourceClass::isScriptMode() const
{
    return kDBType.compare(QStringLiteral("custom"), Qt::CaseInsensitive) == 0;
}

std::function<void()> dataSourceClass::setQuitHandler(std::function<void()> handler)
{
    std::function<void()> previous = quitHandler();
    quitHandler() = std::move(handler);
    return previous;
}

void dataSourceClass::quitApplication()
{
    m_state = State::Quitting;
    db.close();
    if (quitHandler())
        quitHandler()();
    else
        defaultQuit();
}

void dataSourceClass::showMessage(const QString &text)
{
    toolkit::MessageBoxRequest request;
    request.icon = toolkit::MessageBoxIcon::None;
    request.message = text;
    toolkit::MessageBoxService::instance().show(request);
}

void dataSourceClass::start()
{
    if (m_state != State::NotStarted)
        return;
    if (!CheckDatabaseFolder()) {
        showMessage(fill(m_texts.folderStructureMissing.text(), kApplicationName));
        quitApplication();
        return;
    }
    m_state = State::Open;
    OpenDatabaseFile();
}

bool dataSourceClass::CheckDatabaseFolder()
{
    const DataSourceFolder::Result result = DataSourceFolder::prepare(kBrandName, kApplicationName, kDBName);
    switch (result.failure) {
    case DataSourceFolder::Failure::BrandFolder:
        showMessage(fill(m_texts.couldNotCreateBrandFolder.text(), kBrandName));
        return false;
    case DataSourceFolder::Failure::ProductFolder:
        showMessage(fill(m_texts.couldNotCreateProductFolder.text(), kApplicationName));
        return false;
    case DataSourceFolder::Failure::None:
        break;
    }
    m_path = result.databasePath;
    return true;
}

void dataSourceClass::OpenDatabaseFile()
{
    if (!QFileInfo::exists(m_path)) {
        CreateDatabaseFile();
        if (m_state == State::Open)
            UpgradeDatabase();
        return;
    }
    if (!db.open(m_path)) {
        showMessage(m_texts.internalDatabaseError.text() + QString::number(db.errorCode())
                    + QStringLiteral("\n\n") + db.error());
        quitApplication();
        return;
    }
    CheckTableStructure(); // the file stays open and in use whatever the check found
}

void dataSourceClass::CreateDatabaseFile()
{
    if (!db.create(m_path)) {
        showMessage(m_texts.sqlErrorString.text() + QStringLiteral("\n\n")
                    + m_texts.dbCouldNotBeCreated2.text() + kDBName
                    + m_texts.dbCouldNotBeCreated3.text());
        quitApplication();
        return;
    }
    // SQLite makes the file readable by all under the usual umask; its journals take its mode.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    keepCommitsOffTheDisk(); // before the first write: the new file is made in the log
    if (isScriptMode()) {
        populateAndStamp();
        return;
    }
    const toolkit::Dictionary definition = GetTableDefinition();
    if (!SchemaRepair::hasTables(definition))
        showMessage(m_texts.databaseError.text());
    // A definition without "tables" raises here, to the caller of start(). No version is
    // written in this mode: the next open checks the new file and stamps it.
    SchemaRepair(db).createAll(definition);
}

bool dataSourceClass::populateAndStamp()
{
    int errorCode = 0;
    QString errorMessage;
    if (PopulateDatabase(kDBSQL ? kDBSQL() : QString(), errorCode, errorMessage)) {
        // A script that failed half-way leaves its transaction open; committing that later (the
        // destructor commits) would keep half a database under the old version. Roll it back so
        // the file is as it was, and the next open runs the script again.
        if (db.inTransaction())
            db.rollback();
        showMessage(QStringLiteral("Error ") + QString::number(errorCode) + u'\n' + errorMessage);
        return false;
    }
    if (!SchemaVersion::write(db, kDBVersion)) {
        showMessage(m_texts.sqlErrorString.text() + u'\n' + SchemaVersion::writeStatement(kDBVersion)
                    + u'\n' + db.error());
        return false;
    }
    if (db.inTransaction())
        db.commit();
    return true;
}

bool dataSourceClass::CheckTableStructure()
{
    const SchemaVersion::Reading reading = SchemaVersion::compare(db, kDBVersion);
    switch (reading.comparison) {
    case SchemaVersion::Comparison::Unreadable:
        if (const int primary = reading.errorCode & 0xff; primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
            DatabaseDamaged(reading.error);
            return false;
        }
        showMessage(m_texts.sqlErrorString.text() + u'\n' + SchemaVersion::queryText() + u'\n'
                    + reading.error);
        return false;
    case SchemaVersion::Comparison::Current:
        keepCommitsOffTheDisk();
        return true;
    case SchemaVersion::Comparison::Newer:
        showMessage(m_texts.newVersion.text().replace(QStringLiteral("%1"), kDBName));
        return false;
    case SchemaVersion::Comparison::Older:
        keepCommitsOffTheDisk();
        break;
    }

    if (isScriptMode())
        return populateAndStamp(); // the script replaces the old content by itself

    const toolkit::Dictionary definition = GetTableDefinition();
    if (!SchemaRepair::hasTables(definition)) {
        showMessage(m_texts.databaseError.text());
        return false;
    }
    // Stamped only when every repair statement succeeded: a repair that failed is tried again
    // at the next open instead of being forgotten under the new version.
    if (!SchemaRepair(db).repair(definition))
        return false;
    if (!SchemaVersion::write(db, kDBVersion))
        return false;
    if (db.inTransaction())
        db.commit();
    return true;
}

void dataSourceClass::keepCommitsOffTheDisk()
{
    // The stores commit on the main thread: none of their commits may wait for the disk. A file
    // that cannot keep the log is used as it is (its commits are synced).
    (void)db.useWriteAheadLog();
}

void dataSourceClass::DatabaseDamaged(const QString &error)
{
    showMessage(m_texts.sqlErrorString.text() + u'\n' + SchemaVersion::queryText() + u'\n' + error);
}

QString dataSourceClass::ReplaceDamagedFile()
{
    const QFileInfo file(m_path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString kept;
    for (int n = 1; n < 1000; ++n) {
        const QString name = file.fileName() + QStringLiteral(" (damaged ") + stamp
                             + (n > 1 ? QStringLiteral(" ") + QString::number(n) : QString()) + u')';
        kept = file.dir().filePath(name);
        if (!QFileInfo::exists(kept))
            break;
    }
    db.close();
    if (QFileInfo::exists(kept) || !QFile::rename(m_path, kept)) {
        db.open(m_path);
        return {};
    }
    // A journal left beside the damaged file belongs to it: left in place, SQLite would play it
    // into the new file.
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString sidecar = m_path + QLatin1String(suffix);
        if (QFileInfo::exists(sidecar) && !QFile::rename(sidecar, kept + QLatin1String(suffix)))
            QFile::remove(sidecar);
    }
    // The new file starts empty: the previous major version's import (UpgradeDatabase) belongs
    // to the first run, not to a file put in place of a damaged one.
    CreateDatabaseFile();
    return kept;
}

bool dataSourceClass::CreateTable(const QString &table, const toolkit::Dictionary &columns)
{
    return SchemaRepair(db).createTable(table, columns);
}

bool dataSourceClass::CreateIndex(const QString &table, const toolkit::Dictionary &indexColumns)
{
    return SchemaRepair(db).createIndex(table, indexColumns);
}

qint64 dataSourceClass::GetLastInsertID()
{
    return db.lastInsertId();
}

toolkit::Dictionary dataSourceClass::GetTableDefinition()
{
    return {};
}

bool dataSourceClass::PopulateDatabase(const QString &script, int &errorCode, QString &errorMessage)
{
    return true;
}

void dataSourceClass::UpgradeDatabase()
{
}
