/*
 * Reads, marks and deletes the rows of the clip history and tells the lists what became stale.
 * Operations on the table go through store(), which opens the single instance on demand. A listing
 * runs in one direction: queryBuilder turns a folder row and a search into clause parts with their
 * bound values, the callers append id bounds, a statement is made around the condition, and
 * getClipsAsUIListBoxSource binds the values and makes the rows. Parts and values must be appended
 * in the same order, since the values are bound by position. Writes leave their trace in counters
 * that lists compare with what they saw last.
 */
#include "stores/QBHistory.h"

#include "app/Debugger.h"
#include "toolkit/RuntimeException.h"

#include <utility>

std::unique_ptr<QBHistory> QBHistory::QBHistoryInstance;

// The counters belong to the process, not to the instance: shutdown() leaves them as they are, so
// a number a list remembered stays comparable after the store is opened again.
qint64 QBHistory::s_wholeClipLoads = 0;
qint64 QBHistory::s_rowChanges = 0;
qint64 QBHistory::s_rowsUndone = 0;

QBHistory::QBHistory() : QBDataSource(kFileName, kVersion, QString(), QString())
{
}

// ---------------------------------------------------------------------------------------------
// The singleton

void QBHistory::initialize()
{
    // The instance is made only while the pointer is empty, so after shutdown(), or a start that
    // left nothing here, the next call tries again.
    if (!QBHistoryInstance)
        QBHistoryInstance = started(std::unique_ptr<QBHistory>(new QBHistory()));
}

QBHistory &QBHistory::store()
{
    initialize();
    return existing(QBHistoryInstance, "history");
}

void QBHistory::shutdown()
{
    QBHistoryInstance.reset();
}

// Opens the store if need be. When holdCommits answers false, m_held stays false and both commit()
// and the destructor leave the transaction alone.
QBHistory::HeldCommit::HeldCommit() : m_held(store().holdCommits())
{
}

QBHistory::HeldCommit::~HeldCommit()
{
    // After an explicit commit(), whether it succeeded or not, m_held is already false, so this
    // call answers true and a failure the caller was told of is not logged again.
    QString why;
    if (!commit(&why))
        Debugger::SUPERLOG(QStringLiteral("QBHistory: held writes were undone: ") + why);
}

bool QBHistory::HeldCommit::commit(QString *why)
{
    // The flag is cleared before the attempt, so the hold is given up once only: a second call, or
    // the destructor, finds nothing held.
    if (!std::exchange(m_held, false))
        return true;
    // The pointer is tested directly because store() would open the file again just to commit
    // nothing.
    if (!QBHistoryInstance)
        return true; // shut down meanwhile: the store committed as it closed
    if (QBHistoryInstance->commitHeld(why))
        return true;
    // Both counters move: rowChanges because stored rows may differ from what was shown,
    // rowsUndone because the lost ids will be given to other clips.
    ++s_rowChanges; // rows the lists may show are gone
    ++s_rowsUndone;
    return false;
}

// ---------------------------------------------------------------------------------------------
// The table definition

toolkit::Dictionary QBHistory::GetTableDefinition()
{
    const QString integer = QStringLiteral("INTEGER");
    // The last list holds the index's columns. getMarks and the IdsFromIndex pages count on
    // finding there the columns a folder's condition names; taking flag, class or timestamp out
    // would send those queries to the table's large rows.
    return tableDefinition({{QStringLiteral("cliphistory"),
                             clipTableColumns({{QStringLiteral("flag"), integer}, {QStringLiteral("unread"), integer}},
                                              {{QStringLiteral("name"), QStringLiteral("TEXT")}}),
                             {QStringLiteral("_K1_ID"), QStringLiteral("flag"), QStringLiteral("unread"),
                              QStringLiteral("window"), QStringLiteral("timestamp"), QStringLiteral("class"),
                              QStringLiteral("comment"), QStringLiteral("version"), QStringLiteral("name")}}});
}

// ---------------------------------------------------------------------------------------------
// Clip records (the clips themselves are saved and loaded in QBHistoryClips.cpp)

qint64 QBHistory::rowChanges()
{
    return s_rowChanges;
}

qint64 QBHistory::rowsUndone()
{
    return s_rowsUndone;
}

qint64 QBHistory::newestClipId()
{
    // On an empty table max() still yields one row, holding NULL, which reads as 0; the other 0
    // stands for a query that failed.
    toolkit::Statement query = store().db.prepare(QStringLiteral("SELECT max(_K1_ID) FROM cliphistory"));
    return query.isValid() && query.next() ? query.integer(0) : 0;
}

qint64 QBHistory::oldestClipId()
{
    toolkit::Statement query = store().db.prepare(QStringLiteral("SELECT min(_K1_ID) FROM cliphistory"));
    return query.isValid() && query.next() ? query.integer(0) : 0;
}

bool QBHistory::Delete(const QBHistoryClip *clip)
{
    // Counted before the outcome is known, so a delete that fails or finds no row counts too. That
    // costs a list one needless reading, whereas a missed count would leave a stale row on show.
    ++s_rowChanges;
    return store().deleteClip(clip);
}

namespace {
// A text's place in this list is its number in the count, so ids are only ever appended; removing
// or sorting them would shift what clipTextsSavedSince answers.
QList<qint64> &savedTextIds() // the rows of saveClipText's texts, in the order they were stored
{
    static QList<qint64> ids;
    return ids;
}
} // namespace

bool QBHistory::saveClipText(qint64 id, const QString &text)
{
    if (!store().setColumn("clipboardAsText", id, text))
        return false;
    // Reached only when a row was really updated. A row whose text is stored twice appears twice.
    savedTextIds().append(id);
    return true;
}

qint64 QBHistory::clipTextsSaved()
{
    return savedTextIds().size();
}

QList<qint64> QBHistory::clipTextsSavedSince(qint64 seen)
{
    const QList<qint64> &ids = savedTextIds();
    // With five texts stored, a `seen` of 3 gives the ids of the fourth and fifth; 5 or more, or a
    // negative number, gives an empty list.
    return seen >= 0 && seen < ids.size() ? ids.mid(seen) : QList<qint64>();
}

bool QBHistory::markAsFavorite(const QBHistoryClip *clip, bool favourite)
{
    return store().ExecuteMarkAsFavorite(clip, favourite);
}

bool QBHistory::markAsUnread(const QBHistoryClip *clip, bool unread)
{
    return store().ExecuteMarkAsUnread(clip, unread);
}

void QBHistory::markAsUnreadAll()
{
    store().ExecuteMarkAsUnreadAll();
}

bool QBHistory::ResetCaptureHistory()
{
    ++s_rowChanges;
    QBHistory &history = store();
    // The rows go but the table stays, and with it SQLite's AUTOINCREMENT sequence, so the next
    // clip's id follows the last one given.
    if (!history.db.execute(QStringLiteral("DELETE FROM cliphistory")))
        return false;
    return history.commit();
}

bool QBHistory::deleteClip(const QBHistoryClip *clip)
{
    return clip && deleteClipRow(QStringLiteral("cliphistory"), clip->id);
}

bool QBHistory::setColumn(const char *column, qint64 id, const QVariant &value)
{
    // Id 0 marks a clip that has no row yet, so there is nothing to update.
    if (id == 0)
        return false;
    // Counted ahead of the statement, so a failed update counts as well.
    if (qstrcmp(column, "clipboardAsText") != 0)
        ++s_rowChanges; // the texts are told apart: clipTextsSavedSince
    // The column name is one of the fixed names of the callers below.
    if (!db.execute(QStringLiteral("update cliphistory SET %1=? where _K1_ID = ?").arg(QLatin1String(column)), {value, id}))
        return false;
    commit();
    // The commit does not disturb changes(), which still tells of the update. SQLite counts a
    // matched row even when the value is the same, so marking a favourite as favourite again
    // answers true.
    return db.changes() > 0; // no row of that id: nothing was set
}

bool QBHistory::ExecuteMarkAsFavorite(const QBHistoryClip *clip, bool favourite)
{
    return clip && setColumn("flag", clip->id, favourite ? 1 : 0);
}

bool QBHistory::ExecuteMarkAsUnread(const QBHistoryClip *clip, bool unread)
{
    return clip && setColumn("unread", clip->id, unread ? 1 : 0);
}

void QBHistory::ExecuteMarkAsUnreadAll()
{
    ++s_rowChanges;
    // The where clause spares rows already read from being rewritten.
    db.execute(QStringLiteral("update cliphistory SET unread=0 where unread= 1"));
    commit();
}

// ---------------------------------------------------------------------------------------------
// Smart-folder queries

QBDataSource::Condition QBHistory::queryBuilder(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search)
{
    // Each "?" in the parts needs its value at the same position in the values. A row with
    // "favorites" true and a class gives the parts "flag=1" and "class=?" with one value, the
    // class code.
    Condition condition;
    if (!row)
        return condition; // no row: no condition, and the search is not read either
    // May be null for a row without extendedInfo; the row then adds nothing itself, but the search
    // is still applied below.
    const toolkit::Dictionary *info = row->extendedInfo.get();
    const QString kClass = QStringLiteral("class");
    if (info) {
        // The value counts here, so "favorites" set to false selects nothing special, while for
        // "class" the presence of the key is enough.
        if (info->hasKey(QStringLiteral("favorites")) && info->value(QStringLiteral("favorites")).toBool())
            condition.parts << QStringLiteral("flag=1");
        if (info->hasKey(kClass)) {
            if (info->hasKey(QStringLiteral("class2"))) {
                // The brackets are needed because more conditions follow: without them,
                // getCountUnread's " and unread=1" would bind to the second class alone, and read
                // clips of the first would be counted.
                condition.parts << QStringLiteral("(class=? OR class=?)");
                condition.values << info->value(kClass).toString() << info->value(QStringLiteral("class2")).toString();
            } else {
                condition.parts << QStringLiteral("class=?");
                condition.values << info->value(kClass).toString();
            }
        }
    }
    addTimeAndSearch(condition, info, search);
    return condition;
}

QList<UIListBoxSourcePtr> QBHistory::getClips(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search)
{
    QBHistory &history = store();
    const Condition condition = queryBuilder(row, search);
    // Only the presence of the key is tested, not its value.
    const bool recent = row && row->extendedInfo && row->extendedInfo->hasKey(QStringLiteral("recent"));
    const QString statement =
        QStringLiteral("SELECT class, timestamp, window, comment, version, unread,  flag, clipboardAsText, author, "
                       "name, _K1_ID from cliphistory")
        + u' ' + condition.clause() + u' ' + QStringLiteral("order by _K1_ID desc") + u' '
        + (recent ? QStringLiteral("LIMIT 10") : QString());
    return history.getClipsAsUIListBoxSource(statement, condition.values);
}

QString QBHistory::pageStatement(const Condition &condition, PageLimit limit)
{
    // The shortened text keeps the name clipboardAsText, because getClipsAsUIListBoxSource finds
    // its columns by name.
    const QString columns = QStringLiteral("SELECT class, timestamp, window, comment, version, unread, flag, "
                                           "substr(clipboardAsText, 1, %1) AS clipboardAsText, author, name, _K1_ID "
                                           "from cliphistory")
                                .arg(kListTextLength);
    const QString order = QStringLiteral(" order by _K1_ID desc");
    switch (limit) {
    case PageLimit::None:
        break;
    // In both limited forms the "limit ?" is the last parameter, so the caller appends the number
    // of rows after the condition's values.
    case PageLimit::Rows:
        return columns + u' ' + condition.clause() + order + QStringLiteral(" limit ?");
    // The order is given twice: inside, it decides which ids the limit keeps; outside, it sorts
    // the rows, since "in" promises no order.
    case PageLimit::IdsFromIndex:
        // The page's ids first, then their rows: a folder's condition reads the columns of the
        // history's index alone, so the ids come from the index, and only the page's rows are
        // read from the table (whose rows hold whole clips). Read in id order down the table
        // instead, a rare kind's first page went through tens of thousands of clips.
        return columns + QStringLiteral(" where _K1_ID in (select _K1_ID from cliphistory ") + condition.clause()
               + order + QStringLiteral(" limit ?)") + order;
    }
    return columns + u' ' + condition.clause() + order;
}

QList<UIListBoxSourcePtr> QBHistory::getClipsPage(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search,
                                                  qint64 below, int limit, qint64 from)
{
    QBHistory &history = store();
    Condition condition = queryBuilder(row, search);
    // Whether the folder's rows are all the history's (bounds on the ids aside).
    const bool everyRow = condition.parts.isEmpty();
    const bool recent = row && row->extendedInfo && row->extendedInfo->hasKey(QStringLiteral("recent"));
    if (recent) {
        // The recent folder holds the 10 newest clips: one page, nothing below it.
        if (below > 0)
            return {};
        // A limit of 25 becomes 10, 5 stays 5, and 0, which otherwise means no limit, becomes 10
        // as well.
        limit = limit > 0 ? qMin(limit, 10) : 10;
    }
    // The bounds come after everyRow is taken, or a page of the whole history would look like a
    // filtered one. With below 500, from 401 and limit 50 the page holds at most 50 clips, from id
    // 499 downwards and none under 401.
    if (below > 0) {
        condition.parts << QStringLiteral("_K1_ID<?");
        condition.values << below;
    }
    if (from > 0) {
        condition.parts << QStringLiteral("_K1_ID>=?");
        condition.values << from;
    }
    // A search reads the clips' texts anyway, and goes faster down the table alone; so does a
    // page of every row, whose ids are the table's own order.
    const bool searching = !searchText(search).isEmpty();
    // No limit is decided first, since that statement has no parameter for the number. A folder of
    // favourites with a limit takes its ids from the index; the same folder with a search text
    // reads down the table.
    const PageLimit pageLimit = limit <= 0                ? PageLimit::None
                                : searching || everyRow ? PageLimit::Rows
                                                        : PageLimit::IdsFromIndex;
    const QString statement = pageStatement(condition, pageLimit);
    // Must agree with pageLimit: the value is added exactly when the statement ends in a limit
    // parameter.
    if (limit > 0)
        condition.values << limit;
    // Only a page with `below` set goes on from the page before; any other starts a new form.
    return history.getClipsAsUIListBoxSource(statement, condition.values, below > 0);
}

QList<UIListBoxSourcePtr> QBHistory::getClipsAbove(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search,
                                                   qint64 above)
{
    QBHistory &history = store();
    Condition condition = queryBuilder(row, search);
    condition.parts << QStringLiteral("_K1_ID>?");
    condition.values << above;
    return history.getClipsAsUIListBoxSource(pageStatement(condition), condition.values);
}

QList<QBHistory::RowMarks> QBHistory::getMarks(const UIListBoxSourcePtr &row, const toolkit::DictionaryPtr &search,
                                               qint64 lowest, qint64 highest, bool *ok)
{
    QBHistory &history = store();
    Condition condition = queryBuilder(row, search);
    // Both ends are included: 5 to 9 covers the ids 5, 6, 7, 8 and 9.
    condition.parts << QStringLiteral("_K1_ID>=?") << QStringLiteral("_K1_ID<=?");
    condition.values << lowest << highest;
    // The index holds every column a folder's condition names, and the ids: the rows' pages,
    // with their XML and text, are never read.
    toolkit::Statement query = history.db.prepare(QStringLiteral("SELECT _K1_ID, unread, flag FROM cliphistory INDEXED BY "
                                                                 "cliphistoryINDEX ")
                                                  + condition.clause() + QStringLiteral(" order by _K1_ID desc"));
    QList<RowMarks> marks;
    // Lets the caller tell a statement that could not be prepared, for one because INDEXED BY
    // fails when SQLite cannot use that index, from a range in which no clip matches; both give an
    // empty list.
    if (ok)
        *ok = query.isValid();
    if (!query.isValid())
        return marks;
    query.bindAll(condition.values);
    while (query.next())
        marks.append({query.integer(0), query.integer(1) == 1, query.integer(2) == 1});
    return marks;
}

qint64 QBHistory::wholeClipLoads()
{
    return s_wholeClipLoads;
}

qint64 QBHistory::countUnread(const UIListBoxSourcePtr &row)
{
    return store().getCountUnread(row);
}

qint64 QBHistory::getCountUnread(const UIListBoxSourcePtr &row)
{
    const Condition condition = queryBuilder(row, nullptr);
    // Without parts there is no condition for " and unread=1" to follow, so that case has its own
    // where clause.
    const QString statement = condition.parts.isEmpty()
                                  ? QStringLiteral("SELECT _K1_ID from cliphistory where unread=1")
                                  : QStringLiteral("SELECT _K1_ID from cliphistory ") + condition.clause()
                                        + QStringLiteral(" and unread=1");
    toolkit::Statement query = db.prepare(statement);
    if (!query.isValid())
        return 0;
    query.bindAll(condition.values);
    qint64 count = 0;
    while (query.next())
        ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------
// List rows

QList<UIListBoxSourcePtr> QBHistory::getClipsAsUIListBoxSource(const QString &statement, const QVariantList &values,
                                                                bool nextPage)
{
    QList<UIListBoxSourcePtr> rows;
    toolkit::Statement query = db.prepare(statement);
    if (!query.isValid())
        return rows;
    query.bindAll(values);

    const ColumnIndex column(query); // the statement names the columns, in any order
    const int cName = column("name"), cClass = column("class"), cId = column("_K1_ID"), cFlag = column("flag"),
              cUnread = column("unread"), cTime = column("timestamp"), cComment = column("comment"),
              cVersion = column("version"), cWindow = column("window"), cText = column("clipboardAsText");

    // The rows' details are made when first read, in the order of these keys.
    static constexpr auto rowValues = [](const ClipRowFields &r, const QDateTime &when) {
        // The values must stand in the order of the keys given to clipListForm below. The plain
        // text appears twice, once for "tooltip" and once for "info".
        const QString plainText = r.plainText();
        return QList<QVariant>{r.id,      r.classCode(), r.flag,    r.unread,  when,     r.comment(),
                               r.version(), r.window(),  plainText, plainText, r.name()};
    };
    // A first page reads the zone afresh (it may have changed since the last list).
    std::shared_ptr<ClipListForm> form = nextPage ? m_pageForm.lock() : nullptr;
    // The form is held weakly, so a later page finds it only while something else, such as the
    // earlier page's rows, keeps it alive; otherwise the page begins like a first one.
    const bool goesOn = form != nullptr;
    if (!form) {
        form = clipListForm({"id", "class", "flag", "unread", "timestamp", "comment", "version", "window",
                             "tooltip", "info", "name"},
                            rowValues);
        m_pageForm = form;
    }

    QHash<QString, QString> classNames; // an unnamed clip's title: its kind's name
    ClipRowMaker maker(form);
    // The saved place belongs to the form just found again, so it is not used with a new one.
    if (goesOn)
        maker.resume(m_pagePlace);
    while (query.next()) {
        ClipRowFields fields;
        fields.id = query.integer(cId);
        // The texts go in by position, and must be set before the title is chosen, which reads the
        // name and class code from these fields.
        form->setTexts(fields, {query.utf8(cClass), query.utf8(cVersion), query.utf8(cWindow), query.utf8(cName),
                                query.utf8(cComment), query.utf8(cText), {}});
        const QString *title = &fields.name();
        // Rows imported from the previous version have no name and come this way too. The kind's
        // name is looked up once per class code in a call: 200 unnamed clips of two kinds need two
        // lookups.
        if (title->isEmpty()) {
            auto known = classNames.constFind(fields.classCode());
            if (known == classNames.cend())
                known = classNames.insert(fields.classCode(), QBClip::GetClipClassName(fields.classCode()));
            title = &known.value();
        }
        fields.flag = query.integer(cFlag) == 1;
        fields.unread = query.integer(cUnread) == 1;
        // An unreadable time gives an invalid date rather than losing the whole list.
        fields.readTime(query.utf8(cTime));
        rows.append(maker.make(*title, 2, std::move(fields)));
    }
    // Kept together with m_pageForm for a following page to resume from.
    m_pagePlace = maker.place();
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Import from the previous major version

void QBHistory::UpgradeDatabase()
{
    importPreviousVersion(kFileName, QStringLiteral("QBHistory"), [this](toolkit::Database &old, QList<ImportTally> &tallies) {
        // The tally has to be in the list first, as tallies.last() below needs an element to hand
        // over.
        tallies.append({QStringLiteral("clip"), QStringLiteral("clips"), 0, {}});
        // The ids are copied with the rows, so imported clips keep theirs.
        return copyRowsFrom(old, QStringLiteral("cliphistory"), {"_K1_ID", "flag", "unread"},
                            {"preview", "window", "class", "data", "comment", "version", "clipboardAsText",
                             "listprefs", "author"},
                            true, tallies.last());
    });
}
