// The times of list rows: the zone is asked once an hour, and every row still gets the instant
// and the wall-clock time that reading it on its own gives, also in the hours a daylight-saving
// change makes short or long.
#include "stores/QBDataSource.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <ctime>

namespace {

// The process's zone for the length of a test.
class ZoneGuard {
public:
    explicit ZoneGuard(const char *zone) : m_previous(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneGuard()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_had;
};

TEST(ListTimesTest, SameInstantAndWallTimeAsReadingEachRowAlone)
{
    for (const char *zone : {"Europe/Berlin", "Australia/Lord_Howe", "UTC"}) {
        SCOPED_TRACE(zone);
        ZoneGuard guard(zone);
        QBDataSource::ListTimes times;
        const char *const rows[] = {
            "2024-03-31 01:59:59", "2024-03-31 02:30:00", "2024-03-31 03:00:00", "2024-03-31 03:15:00", // spring gap
            "2024-10-27 02:10:00", "2024-10-27 02:50:00", "2024-10-27 03:00:01",                       // repeated hour
            "2024-04-07 01:45:00", "2024-04-07 02:15:00", "2024-10-06 02:15:00",                       // Lord Howe's half hours
            "2023-07-01 12:00:00", "2023-07-01 12:59:59", "2023-12-24 18:00:00", "2024-03-31 01:00:00",
            "2024-02-30 10:00:00", "not a time", "", "2024-05-06", "2024-05-06T07:08"};
        for (const char *row : rows) {
            SCOPED_TRACE(row);
            const QDateTime alone = QBDataSource::dateTimeFromSql(QString::fromLatin1(row));
            const QDateTime listed = times(QByteArrayView(row));
            ASSERT_EQ(listed.isValid(), alone.isValid());
            if (!alone.isValid())
                continue;
            EXPECT_EQ(listed.toMSecsSinceEpoch(), alone.toMSecsSinceEpoch());
            EXPECT_EQ(listed.date(), alone.date());
            EXPECT_EQ(listed.time(), alone.time());
        }
    }
}

} // namespace
