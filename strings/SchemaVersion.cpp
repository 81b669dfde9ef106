#include "strings/SchemaVersion.h"

#include "toolkit/Database.h"

#include <cmath>
#include <limits>

QString SchemaVersion::writeStatement(qint64 version)
{
    return QStringLiteral("PRAGMA user_version=") + QString::number(version);
}

SchemaVersion::Reading SchemaVersion::compare(toolkit::Database &db, qint64 expected)
{
    Reading reading;
    toolkit::Statement query = db.prepare(queryText());
    if (!query.isValid() || !query.next()) {
        reading.error = db.error();
        reading.errorCode = db.errorCode();
        return reading;
    }
    // Read as text and truncated, as the version has always been read: a file whose version
    // somebody wrote as a real still compares by its whole part.
    const double number = query.text(0).toDouble();
    reading.fileVersion = std::isfinite(number) ? qint64(std::trunc(number)) : 0;
    if (reading.fileVersion == expected)
        reading.comparison = Comparison::Current;
    else if (expected < reading.fileVersion)
        reading.comparison = Comparison::Newer;
    else
        reading.comparison = Comparison::Older;
    return reading;
}

bool SchemaVersion::write(toolkit::Database &db, qint64 version)
{
    if (version < std::numeric_limits<qint32>::min() || version > std::numeric_limits<qint32>::max())
        return false;
    // PRAGMA takes no bound parameters; a number formatted here carries no SQL.
    return db.execute(writeStatement(version));
}
