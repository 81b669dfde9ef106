#include "stores/QBDataSource.h"

#include "app/Debugger.h"
#include "strings/LocStrings.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/SpecialFolder.h"

#include <QRegularExpression>

QBDataSource::QBDataSource(const QString &name, qint64 version, const QString &type, const QString &sql)
    : dataSourceClass(kBrandFolder, kProductFolder, name, version, type, sql, locQBHistTexts())
{
}

dataSourceClass::Texts QBDataSource::locQBHistTexts()
{
    // The folder texts name their folders themselves ('Orvenna', 'Quillbox') and hold no "^1".
    return Texts{locQBHist::kErr_CouldNotCreateOrvennaFolder,
                 locQBHist::kErr_CouldNotCreateQuillboxFolder,
                 locQBHist::kFolderStructureMissing,
                 locQBHist::kErrInternalDatabaseError,
                 locQBHist::kSQLErrorString,
                 locQBHist::kErr_dbCouldNotBeCreated2,
                 locQBHist::kErr_dbCouldNotBeCreated3,
                 locQBHist::kErr_DatabaseError,
                 locQBHist::kNewVersion};
}

QBDataSource::ColumnIndex::ColumnIndex(const toolkit::Statement &query)
{
    for (int i = 0; i < query.columnCount(); ++i)
        m_at.insert(query.columnName(i).toLower(), i);
}

int QBDataSource::ColumnIndex::operator()(const char *name) const
{
    return m_at.value(QString::fromLatin1(name).toLower(), -1);
}

QString QBDataSource::Condition::clause() const
{
    if (parts.isEmpty())
        return {};
    return QStringLiteral("where ") + parts.join(QStringLiteral(" and "));
}

toolkit::FolderItem QBDataSource::previousVersionFile(const QString &fileName)
{
    const toolkit::FolderItem data = toolkit::SpecialFolder::ApplicationData();
    if (data.isNull())
        return {};
    return data.child(kBrandFolder).child(kPreviousProductFolder).child(fileName);
}

QString QBDataSource::sqlDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime QBDataSource::dateTimeFromSql(const QString &text)
{
    // The form the stores write, read without a regular expression: list rows parse one per clip.
    if (text.size() == 19 && text[4] == u'-' && text[7] == u'-' && text[10] == u' ' && text[13] == u':'
        && text[16] == u':') {
        const auto number = [&](int from, int length) {
            int value = 0;
            for (int i = from; i < from + length; ++i) {
                const char16_t c = text[i].unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                value = value * 10 + (c - u'0');
            }
            return value;
        };
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::LocalTime);
        return {};
    }
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?)?\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int msec = 0;
    if (m.hasCaptured(7))
        msec = m.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time = m.hasCaptured(4)
                           ? QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                   m.hasCaptured(6) ? m.captured(6).toInt() : 0, msec)
                           : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::LocalTime);
}

QString QBDataSource::timeCondition(qint64 timefilter)
{
    switch (timefilter) {
    case 1:
        return QStringLiteral("timestamp >= datetime ('now','localtime','start of day') ");
    case 2:
        return QStringLiteral("timestamp >= datetime ('now','localtime', 'start of day', '-1 days') and "
                              "timestamp < datetime ('now','localtime','start of day')");
    case 3:
        return QStringLiteral("timestamp >= datetime ('now','localtime', 'start of day', '-7 days')");
    default:
        return {};
    }
}

void QBDataSource::addTextSearch(Condition &condition, qint64 field, const QString &text)
{
    // `data` is a BLOB after an insert and TEXT after an update; SQLite's LIKE never matches a
    // BLOB, so without the cast a freshly recorded clip could not be found by its contents.
    const QString pattern = u'%' + text + u'%';
    switch (field) {
    case 2:
        condition.parts << QStringLiteral("window LIKE ?");
        condition.values << pattern;
        break;
    case 4:
        condition.parts << QStringLiteral("comment LIKE ?");
        condition.values << pattern;
        break;
    case 3:
        condition.parts << QStringLiteral("CAST(data AS TEXT) LIKE ?");
        condition.values << pattern;
        break;
    default:
        condition.parts << QStringLiteral("(window LIKE ? or comment LIKE ? or CAST(data AS TEXT) LIKE ?)");
        condition.values << pattern << pattern << pattern;
        break;
    }
}

QString QBDataSource::columnText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

bool QBDataSource::commit()
{
    return db.inTransaction() ? db.commit() : true;
}

bool QBDataSource::importPreviousVersion(const QString &fileName, const QString &className,
                                         const std::function<bool(toolkit::Database &old)> &copy)
{
    const toolkit::FolderItem source = previousVersionFile(fileName);
    if (source.isNull() || !source.exists() || source.isFolder())
        return false;
    toolkit::Database old;
    if (!old.open(source.nativePath(), /*readOnly=*/true))
        return false;

    const auto logFailure = [&](const QString &why) {
        Debugger::SUPERLOG(className + QStringLiteral(": the import of ") + source.nativePath()
                           + QStringLiteral(" failed and was undone: ") + why);
    };
    try {
        toolkit::Transaction transaction(db);
        if (!transaction.isActive()) {
            logFailure(db.error());
            return false;
        }
        if (!copy(old)) {
            // The failing connection's message: the new file's when it refused a row, else the
            // old file's.
            logFailure(db.hasError() ? db.error() : old.error());
            return false; // the transaction rolls back
        }
        if (!transaction.commit()) {
            logFailure(db.error());
            return false;
        }
        return true;
    } catch (const toolkit::RuntimeException &e) {
        Debugger::SUPERLOG(e, className, QStringLiteral("UpgradeDatabase"));
        return false;
    }
}
