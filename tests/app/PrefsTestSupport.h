// Shared fixture of the preferences tests: a fresh home, scripted message boxes, a recorded
// quit, and helpers that play application runs (start = load, quit = save) and read the
// preferences file directly.
#pragma once

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "common/TestSupport.h"
#include "toolkit/Database.h"
#include "toolkit/MessageBoxService.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

namespace prefstest {

struct Row {
    QString key;
    QVariant value; // text or NULL, as stored
    QVariant type;
    QVariant comment;
    bool operator==(const Row &o) const
    {
        return key == o.key && value == o.value && type == o.type && comment == o.comment;
    }
};

inline std::ostream &operator<<(std::ostream &os, const Row &r)
{
    return os << "{" << r.key.toStdString() << ", " << r.value.toString().toStdString() << ", "
              << r.type.toString().toStdString() << ", " << r.comment.toString().toStdString() << "}";
}

// Every row of the table prefs in a file, in row order.
inline QList<Row> readRows(const QString &path)
{
    QList<Row> out;
    toolkit::Database db;
    if (!db.open(path, true))
        return out;
    toolkit::Statement st = db.prepare("select prefskey, prefsvalue, prefsType, comment from prefs order by K1_ID");
    while (st.next())
        out.append({st.text(0), st.value(1), st.value(2), st.value(3)});
    return out;
}

// Writes a previous-version style preferences file with the given rows.
inline void writePrefsFile(const QString &path, const QList<Row> &rows)
{
    QDir().mkpath(QFileInfo(path).path());
    toolkit::Database db;
    ASSERT_TRUE(db.create(path));
    ASSERT_TRUE(db.execute("CREATE TABLE prefs (K1_ID INTEGER PRIMARY KEY, prefskey TEXT, prefsvalue TEXT, "
                           "prefsType TEXT, comment TEXT)"));
    for (const Row &r : rows)
        ASSERT_TRUE(db.execute("INSERT INTO prefs (prefskey, prefsvalue, prefsType, comment) VALUES (?, ?, ?, ?)",
                               {r.key, r.value, r.type, r.comment}));
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Prefs::DiscardStore();
        m_previousQuit = Prefs::setQuitHandler([this] { ++quits; });
    }
    void TearDown() override
    {
        Prefs::DiscardStore();
        Prefs::setQuitHandler(m_previousQuit);
    }

    // One start of the application: a new store over new defaults, loaded from the file.
    void start()
    {
        Prefs::DiscardStore();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
    }
    // The application's quit: the save of the changed preferences.
    void quit() { Prefs::SavePrefs(); }

    QString prefsPath() const { return home.file(".local/share/Orvenna/Quillbox 6/prefs"); }
    QString previousPrefsPath() const { return home.file(".local/share/Orvenna/Quillbox 5/prefs"); }
    QList<Row> rows() const { return readRows(prefsPath()); }
    toolkit::MessageBoxServiceDouble &boxes() const { return *m_boxes->box; }
    QStringList shownMessages() const
    {
        QStringList out;
        for (const auto &r : boxes().shown)
            out.append(r.message);
        return out;
    }

    qbtest::TempHome home;
    int quits = 0;

private:
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> m_boxes = toolkit::MessageBoxServiceDouble::installNew();
    Prefs::QuitHandler m_previousQuit;
};

} // namespace prefstest
