#include "stores/QBDataSource.h"

#include "app/Debugger.h"
#include "toolkit/HugeBlocks.h"
#include "strings/LocStrings.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/SpecialFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <sqlite3.h>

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

void QBDataSource::DatabaseDamaged(const QString &error)
{
    const QString kept = ReplaceDamagedFile();
    if (kept.isEmpty()) {
        dataSourceClass::DatabaseDamaged(error);
        return;
    }
    const QFileInfo keptFile(kept);
    Debugger::SUPERLOG(QStringLiteral("The %1 file \"%2\" could not be read (%3); it was kept as \"%4\" and a new one was made.")
                           .arg(storeName(), databasePath(), error, kept));
    showMessage(QStringLiteral("Your %1 file \u201C%2\u201D is damaged and could not be read.\n\n"
                               "It was kept unchanged as \u201C%3\u201D in the folder \u201C%4\u201D, and a new, "
                               "empty %1 was started. Quillbox goes on recording into the new one.")
                    .arg(storeName(), kDBName, keptFile.fileName(), QDir::toNativeSeparators(keptFile.path())));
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

namespace {

// "YYYY-MM-DD HH:MM:SS", the form the stores write, read without a regular expression: list
// rows parse one per clip, from SQLite's UTF-8 or from a text. False for any other text.
char16_t codeUnit(QChar c)
{
    return c.unicode();
}
char16_t codeUnit(char c)
{
    return char16_t(uchar(c));
}

template <typename Text>
bool readStoredForm(const Text &text, QDate &date, QTime &time)
{
    const auto at = [&text](qsizetype i) { return codeUnit(text[i]); };
    if (!(text.size() == 19 && at(4) == u'-' && at(7) == u'-' && at(10) == u' ' && at(13) == u':' && at(16) == u':'))
        return false;
    const auto number = [&](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = at(i);
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    date = QDate(number(0, 4), number(5, 2), number(8, 2));
    time = QTime(number(11, 2), number(14, 2), number(17, 2));
    return true;
}

} // namespace

QDateTime QBDataSource::dateTimeFromSql(const QString &text)
{
    {
        QDate date;
        QTime time;
        if (readStoredForm(text, date, time))
            return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::LocalTime) : QDateTime();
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

bool QBDataSource::ListTimes::readStoredTime(QByteArrayView utf8, QDate &date, QTime &time)
{
    QDate d;
    QTime t;
    if (!readStoredForm(utf8, d, t) || !d.isValid() || !t.isValid())
        return false;
    date = d;
    time = t;
    return true;
}

QDateTime QBDataSource::ListTimes::operator()(QByteArrayView utf8)
{
    QDate date;
    QTime time;
    if (!readStoredTime(utf8, date, time))
        return dateTimeFromSql(QString::fromUtf8(utf8));
    return at(date, time);
}

QDateTime QBDataSource::ListTimes::at(QDate date, QTime time)
{
    const qint64 hour = date.toJulianDay() * 24 + time.hour();
    if (hour != m_lastHour) {
        auto found = m_offsets.constFind(hour);
        if (found == m_offsets.cend()) {
            // The offset holds for the whole hour when its first and last second have it and
            // both exist as written (no gap, no repeated hour).
            const QTime first(time.hour(), 0, 0);
            const QTime last(time.hour(), 59, 59);
            const QDateTime a(date, first, Qt::LocalTime);
            const QDateTime b(date, last, Qt::LocalTime);
            const bool fixed = a.isValid() && b.isValid() && a.time() == first && b.time() == last
                               && a.offsetFromUtc() == b.offsetFromUtc() && a.secsTo(b) == 3599;
            found = m_offsets.insert(hour, fixed ? a.offsetFromUtc() : kNoFixedOffset);
        }
        m_lastHour = hour;
        m_lastOffset = found.value();
    }
    if (m_lastOffset == kNoFixedOffset)
        return QDateTime(date, time, Qt::LocalTime);
    return QDateTime(date, time, Qt::OffsetFromUTC, m_lastOffset);
}

const QString QBDataSource::ClipRowFields::kNone;

void QBDataSource::ClipRowFields::readTime(QByteArrayView utf8)
{
    QDate date;
    QTime time;
    m_otherForm = !ListTimes::readStoredTime(utf8, date, time);
    if (m_otherForm) {
        const QDateTime other = dateTimeFromSql(QString::fromUtf8(utf8));
        date = other.date();
        time = other.time();
    }
    m_wall = date.isValid() && time.isValid() ? date.toJulianDay() * kMsecsPerDay + time.msecsSinceStartOfDay() : kNoTime;
}

QDate QBDataSource::ClipRowFields::date() const
{
    return m_wall == kNoTime ? QDate() : QDate::fromJulianDay(m_wall / kMsecsPerDay);
}

QTime QBDataSource::ClipRowFields::time() const
{
    return m_wall == kNoTime ? QTime() : QTime::fromMSecsSinceStartOfDay(int(m_wall % kMsecsPerDay));
}

QString QBDataSource::ClipRowFields::text(int which) const
{
    const int from = which == 0 ? 0 : m_end[which - 1];
    return QString::fromUtf8(m_utf8 + from, m_end[which] - from);
}

const QString *QBDataSource::ClipListForm::repeated(Repeated column, QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return &ClipRowFields::kNone;
    QHash<QByteArray, const QString *> &held = m_repeatedAt[column];
    const auto found = held.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
    if (found != held.cend())
        return found.value();
    const QString *text = &m_repeated.emplace_back(QString::fromUtf8(utf8));
    // A column of many different texts starts its look-up over, so the texts the rows repeat
    // from then on are shared again (the rows keep the texts already held).
    if (held.size() >= kSharedLimit)
        held.clear();
    held.insert(utf8.toByteArray(), text);
    return text;
}

QBDataSource::ClipListForm::~ClipListForm()
{
    for (char *block : m_hugeBlocks)
        toolkit::giveHugeBlock(block);
}

char *QBDataSource::ClipListForm::room(qsizetype size)
{
    if (size > kBlockSize / 4) {
        // A block of its own; the room left in the last block stays in use.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size_t(size)));
        m_blockBytes += size;
        return m_blocks.back().get();
    }
    if (size > m_left) {
        char *huge = m_blockBytes >= kHugeTextsAfter ? toolkit::takeHugeBlock() : nullptr;
        if (huge) {
            m_hugeBlocks.push_back(huge);
            m_next = huge;
            m_left = qsizetype(toolkit::kHugeBlockBytes);
        } else {
            const qsizetype block = qMax(m_nextBlock, size);
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size_t(block)));
            m_blockBytes += block;
            m_next = m_blocks.back().get();
            m_left = block;
            m_nextBlock = qMin(2 * m_nextBlock, kBlockSize);
        }
    }
    char *at = m_next;
    m_next += size;
    m_left -= size;
    return at;
}

void QBDataSource::ClipListForm::setTexts(ClipRowFields &row, const ClipRowTexts &texts)
{
    row.m_classCode = repeated(ClassCodes, texts.classCode);
    row.m_version = repeated(Versions, texts.version);
    row.m_window = repeated(Windows, texts.window);
    row.m_name = repeated(Names, texts.name);
    const QByteArrayView own[] = {texts.comment, texts.plainText, texts.author};
    qsizetype size = 0;
    for (const QByteArrayView &t : own)
        size += t.size();
    char *out = size > 0 ? room(size) : nullptr;
    row.m_utf8 = out;
    for (int i = 0; i < 3; ++i) {
        if (!own[i].isEmpty())
            std::memcpy(out, own[i].data(), size_t(own[i].size()));
        out += own[i].size();
        row.m_end[i] = int(out - row.m_utf8);
    }
}

namespace {

// A row's details as a deferred dictionary: the fields until something reads them. Told from
// other dictionaries by its filler, which only it has. It lies in a ClipRowMaker's block,
// which holds the form (with the texts the fields point to) as long as the details live.
class ClipRowDetails final : public toolkit::Dictionary {
public:
    ClipRowDetails(QBDataSource::ClipListForm *form, QBDataSource::ClipRowFields &&row)
        : Dictionary(&ClipRowDetails::make), m_form(form), m_row(row)
    {
    }
    ClipRowDetails(const ClipRowDetails &) = delete;
    ClipRowDetails &operator=(const ClipRowDetails &) = delete;

    // The details of a row while their entries are not made yet (nor cleared or replaced).
    static const ClipRowDetails *pending(const toolkit::DictionaryPtr &details)
    {
        if (!details || !deferredBy(*details, &ClipRowDetails::make))
            return nullptr;
        return static_cast<const ClipRowDetails *>(details.get());
    }
    [[nodiscard]] const QBDataSource::ClipRowFields &row() const { return m_row; }
    [[nodiscard]] QDateTime when() const
    {
        const QDate date = m_row.date();
        if (!date.isValid())
            return {};
        // Another form reads as dateTimeFromSql reads it, in local time.
        return m_row.otherForm() ? QDateTime(date, m_row.time(), Qt::LocalTime)
                                 : m_form->times.at(date, m_row.time());
    }

private:
    static void make(Dictionary &self)
    {
        auto &details = static_cast<ClipRowDetails &>(self);
        const QBDataSource::ClipListForm &form = *details.m_form;
        self = form.keys.withValues(form.values(details.m_row, details.when()));
        details.m_row = {}; // the dictionary holds what it needs now
        details.m_form = nullptr;
    }

    QBDataSource::ClipListForm *m_form; // holds the texts m_row points to
    QBDataSource::ClipRowFields m_row;
};

} // namespace

std::shared_ptr<QBDataSource::ClipListForm>
QBDataSource::clipListForm(std::initializer_list<const char *> keys,
                           QList<QVariant> (*values)(const ClipRowFields &row, const QDateTime &when))
{
    auto form = std::make_shared<ClipListForm>();
    for (const char *key : keys)
        form->keys.setValue(QString::fromLatin1(key), QVariant());
    form->values = values;
    return form;
}

// A block's rows and details lie side by side, a slot a row, the row first.
namespace {

constexpr std::size_t roundUp(std::size_t bytes, std::size_t to)
{
    return (bytes + to - 1) / to * to;
}
constexpr std::size_t kSlotAlign = std::max(alignof(UIListBoxSource), alignof(ClipRowDetails));
constexpr std::size_t kDetailsAt = roundUp(sizeof(UIListBoxSource), alignof(ClipRowDetails));
constexpr std::size_t kSlotBytes = roundUp(kDetailsAt + sizeof(ClipRowDetails), kSlotAlign);
static_assert(kSlotAlign <= alignof(std::max_align_t), "a block from malloc or a mapping holds slots aligned");
// The rows of the blocks from malloc, from the first to the last before the huge blocks: a list
// of a screen's rows takes one small block, a list of thousands a few before its huge ones.
constexpr qsizetype kFirstBlockRows = 16;
constexpr qsizetype kLastMallocBlockRows = 1024;
constexpr qsizetype kHugeBlockRows = qsizetype(toolkit::kHugeBlockBytes / kSlotBytes);

} // namespace

struct QBDataSource::ClipRowMaker::Block {
    std::shared_ptr<ClipListForm> form;
    char *memory = nullptr;
    qsizetype capacity = 0;
    qsizetype made = 0; // slots with a row and its details
    bool huge = false;

    Block(std::shared_ptr<ClipListForm> listForm, qsizetype rows) : form(std::move(listForm))
    {
        if (rows >= kHugeBlockRows)
            memory = toolkit::takeHugeBlock();
        huge = memory != nullptr;
        capacity = huge ? kHugeBlockRows : std::min(rows, kLastMallocBlockRows);
        if (!memory)
            memory = static_cast<char *>(::operator new(std::size_t(capacity) * kSlotBytes));
    }
    ~Block()
    {
        for (qsizetype i = 0; i < made; ++i)
            details(i)->~ClipRowDetails();
        if (huge)
            toolkit::giveHugeBlock(memory);
        else
            ::operator delete(memory);
    }
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;
    [[nodiscard]] UIListBoxSource *row(qsizetype i) const
    {
        return reinterpret_cast<UIListBoxSource *>(memory + std::size_t(i) * kSlotBytes);
    }
    [[nodiscard]] ClipRowDetails *details(qsizetype i) const
    {
        return reinterpret_cast<ClipRowDetails *>(memory + std::size_t(i) * kSlotBytes + kDetailsAt);
    }
};

struct QBDataSource::ClipRowMaker::BlockRows {
    std::shared_ptr<Block> block;

    explicit BlockRows(std::shared_ptr<Block> rowsBlock) : block(std::move(rowsBlock)) {}
    ~BlockRows()
    {
        for (qsizetype i = 0; i < block->made; ++i)
            block->row(i)->~UIListBoxSource(); // each lets its details' block go
    }
    BlockRows(const BlockRows &) = delete;
    BlockRows &operator=(const BlockRows &) = delete;
};

QBDataSource::ClipRowMaker::ClipRowMaker(std::shared_ptr<ClipListForm> form)
    : m_form(std::move(form)), m_nextRows(kFirstBlockRows)
{
}

QBDataSource::ClipRowMaker::~ClipRowMaker() = default;

void QBDataSource::ClipRowMaker::startBlock()
{
    m_rows.reset();
    m_block = std::make_shared<Block>(m_form, m_nextRows);
    m_rows = std::make_shared<BlockRows>(m_block);
    m_nextRows = m_block->huge ? kHugeBlockRows : (m_nextRows >= kLastMallocBlockRows ? kHugeBlockRows : 4 * m_nextRows);
}

QBDataSource::ClipRowMaker::Place QBDataSource::ClipRowMaker::place() const
{
    return Place{m_block, m_rows, m_nextRows};
}

void QBDataSource::ClipRowMaker::resume(const Place &place)
{
    std::shared_ptr<Block> block = place.block.lock();
    std::shared_ptr<BlockRows> rows = place.rows.lock();
    if (!block || !rows || rows->block != block || block->form != m_form)
        return;
    m_block = std::move(block);
    m_rows = std::move(rows);
    m_nextRows = place.nextRows;
}

UIListBoxSourcePtr QBDataSource::ClipRowMaker::make(const QString &title, int type, ClipRowFields &&fields)
{
    if (!m_block || m_block->made == m_block->capacity)
        startBlock();
    const qsizetype i = m_block->made;
    UIListBoxSource *row = new (m_block->row(i)) UIListBoxSource(title, type);
    ClipRowDetails *details = new (m_block->details(i)) ClipRowDetails(m_form.get(), std::move(fields));
    ++m_block->made;
    // Both share the counts of their block: no allocation of their own.
    row->extendedInfo = toolkit::DictionaryPtr(m_block, details);
    return UIListBoxSourcePtr(m_rows, row);
}

const QBDataSource::ClipRowFields *QBDataSource::pendingClipRow(const toolkit::DictionaryPtr &details, QDateTime *when)
{
    const ClipRowDetails *pending = ClipRowDetails::pending(details);
    if (!pending)
        return nullptr;
    if (when)
        *when = pending->when();
    return &pending->row();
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

QBDataSource::Columns QBDataSource::clipTableColumns(const Columns &leading, const Columns &trailing)
{
    const QString text = QStringLiteral("TEXT");
    Columns columns{{QStringLiteral("_K1_ID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")}};
    columns << leading;
    columns << Columns{{QStringLiteral("preview"), text},
                       {QStringLiteral("window"), text},
                       {QStringLiteral("timestamp"), QStringLiteral("DATETIME")},
                       {QStringLiteral("class"), text},
                       {QStringLiteral("data"), text},
                       {QStringLiteral("comment"), text},
                       {QStringLiteral("version"), text},
                       {QStringLiteral("clipboardAsText"), text},
                       {QStringLiteral("listprefs"), text},
                       {QStringLiteral("author"), text}};
    columns << trailing;
    return columns;
}

toolkit::Dictionary QBDataSource::tableDefinition(std::initializer_list<TableSpec> tables)
{
    toolkit::Dictionary definition;
    QVariantList names;
    for (const TableSpec &table : tables)
        names << table.name;
    definition.setValue(QStringLiteral("tables"), names);
    for (const TableSpec &table : tables) {
        toolkit::Dictionary columns;
        for (const auto &[name, type] : table.columns)
            columns.setValue(name, type);
        toolkit::Dictionary index;
        for (const QString &column : table.index)
            index.setValue(column, true);
        definition.setValue(table.name, QVariant::fromValue(columns));
        definition.setValue(table.name + QStringLiteral("_index"), QVariant::fromValue(index));
    }
    return definition;
}

bool QBDataSource::deleteClipRow(const QString &table, qint64 id)
{
    if (id == 0)
        return false;
    if (!db.execute(QStringLiteral("delete from ") + table + QStringLiteral(" where _K1_ID = ?"), {id}))
        return false;
    commit();
    return true;
}

QString QBDataSource::searchText(const toolkit::DictionaryPtr &search)
{
    return search ? search->lookup(QStringLiteral("searchString")).toString() : QString();
}

void QBDataSource::addTimeAndSearch(Condition &condition, const toolkit::Dictionary *info,
                                    const toolkit::DictionaryPtr &search)
{
    const QString kClass = QStringLiteral("class");
    if (info && info->hasKey(QStringLiteral("timefilter"))) {
        const QString time = timeCondition(info->value(QStringLiteral("timefilter")).toLongLong());
        if (!time.isEmpty())
            condition.parts << time;
    }
    const QString text = searchText(search);
    if (text.isEmpty())
        return; // the type chosen in the search bar has no effect without text
    addTextSearch(condition, search->lookup(QStringLiteral("field"), 1).toLongLong(), text);
    if (info && info->hasKey(kClass))
        return; // the folder's own class wins over the search bar's
    const QString searchedClass = search->lookup(kClass).toString();
    if (!searchedClass.isEmpty()) {
        condition.parts << QStringLiteral("class=?");
        condition.values << searchedClass;
    }
}

bool QBDataSource::commit()
{
    if (m_commitsHeld)
        return true;
    return db.inTransaction() ? db.commit() : true;
}

bool QBDataSource::holdCommits()
{
    if (m_commitsHeld || db.inTransaction() || !db.beginTransaction())
        return false;
    m_commitsHeld = true;
    return true;
}

bool QBDataSource::commitHeld(QString *why)
{
    if (!std::exchange(m_commitsHeld, false))
        return true;
    // SQLite ends a transaction itself after some failures (a full disk, an I/O error): its
    // writes are gone then, whether or not a later statement ran.
    if (db.inTransaction() && db.commit())
        return true;
    const QString reason = db.hasError() ? db.error() : QStringLiteral("the transaction was ended by a failed write");
    // A commit that failed part-way leaves its transaction open: undone, the file is as it was
    // before the hold (SQLite plays its journal back).
    if (db.inTransaction())
        db.rollback();
    if (why)
        *why = reason;
    return false;
}

namespace {

// The new file refused the row itself (a constraint such as an id taken twice, a value it cannot
// hold), not the copy as a whole (a full disk, a file it cannot write).
bool refusedRow(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG;
}

// Which row of an old table it was, for the user: its id and its name, else its type and time.
QString describeRow(const QBDataSource::ImportTally &tally, const toolkit::Statement &row,
                    const QBDataSource::ColumnIndex &column)
{
    QString text = tally.rowName + u' ' + QString::number(row.integer(column("_K1_ID")));
    const QString name = row.text(column("name"));
    if (!name.isEmpty())
        return text + QStringLiteral(" \u201C%1\u201D").arg(name.left(80));
    QStringList details;
    for (const char *detail : {"class", "timestamp"}) {
        if (const QString value = row.text(column(detail)); !value.isEmpty())
            details << value.left(40);
    }
    return details.isEmpty() ? text : text + QStringLiteral(" (%1)").arg(details.join(QStringLiteral(", ")));
}

// Why the new file refused a row, in the user's words where SQLite's are about its id.
QString refusalReason(const QBDataSource::ImportTally &tally, const QString &error)
{
    if (error.startsWith(QLatin1String("UNIQUE constraint failed")) && error.endsWith(QLatin1String("._K1_ID")))
        return QStringLiteral("an earlier %1 has the same id").arg(tally.rowName);
    return error;
}

// What the user is told of an import that did not take everything; empty when it did.
QString leftOutText(const QList<QBDataSource::ImportTally> &tallies, const QString &stopped, const QString &source)
{
    constexpr int kRowsNamed = 10;
    QStringList counts;
    QStringList rows;
    int refused = 0;
    for (const QBDataSource::ImportTally &tally : tallies) {
        // A copy that stopped early does not know how many rows it did not reach.
        const int all = tally.copied + int(tally.refused.size());
        if (stopped.isEmpty())
            counts << QStringLiteral("%1 of %2 %3").arg(tally.copied).arg(all).arg(all == 1 ? tally.rowName : tally.rowsName);
        else
            counts << QStringLiteral("%1 %2").arg(tally.copied).arg(tally.copied == 1 ? tally.rowName : tally.rowsName);
        for (const QString &row : tally.refused) {
            if (refused++ < kRowsNamed)
                rows << QStringLiteral("\u2022 ") + row;
        }
    }
    if (refused == 0 && stopped.isEmpty())
        return {};
    QString text = QStringLiteral("Taken over: %1.").arg(counts.join(QStringLiteral(", ")));
    if (refused > 0) {
        text += QStringLiteral("\n\nLeft out, because this version's file refused them:\n") + rows.join(u'\n');
        if (refused > kRowsNamed)
            text += QStringLiteral("\n\u2026 and %1 more (the log lists them all).").arg(refused - kRowsNamed);
    }
    if (!stopped.isEmpty())
        text += QStringLiteral("\n\nThe import stopped before the end: %1").arg(stopped);
    return text + QStringLiteral("\n\nEverything is still in the file \u201C%1\u201D of %2, which was only read, not changed.")
                      .arg(QDir::toNativeSeparators(source), QBDataSource::kPreviousProductFolder);
}

} // namespace

bool QBDataSource::importPreviousVersion(const QString &fileName, const QString &className,
                                         const std::function<bool(toolkit::Database &old, QList<ImportTally> &tallies)> &copy)
{
    const toolkit::FolderItem source = previousVersionFile(fileName);
    if (source.isNull() || !source.exists() || source.isFolder())
        return false;
    toolkit::Database old;
    if (!old.open(source.nativePath(), /*readOnly=*/true))
        return false;

    QList<ImportTally> tallies;
    QString stopped; // why the copy ended before its end
    bool done = false;
    try {
        toolkit::Transaction transaction(db);
        if (!transaction.isActive()) {
            stopped = db.error();
        } else {
            const bool ranToItsEnd = copy(old, tallies);
            if (!ranToItsEnd)
                // The failing connection's message: the new file's when it could not write, else
                // the old file's.
                stopped = db.hasError() ? db.error() : old.error();
            // What was taken before a failure stays: the copy is not tried again at the next
            // start. SQLite ends the transaction itself after some failed writes (a full disk),
            // and a commit that fails is rolled back: nothing is kept then.
            if (!db.inTransaction() || !transaction.commit()) {
                if (stopped.isEmpty())
                    stopped = db.error();
                for (ImportTally &tally : tallies)
                    tally.copied = 0;
            }
            done = ranToItsEnd && stopped.isEmpty();
        }
    } catch (const toolkit::RuntimeException &e) {
        Debugger::SUPERLOG(e, className, QStringLiteral("UpgradeDatabase"));
        stopped = e.message();
        for (ImportTally &tally : tallies)
            tally.copied = 0; // the transaction was rolled back as the failure left it
    }

    const QString leftOut = leftOutText(tallies, stopped, source.displayPath());
    if (leftOut.isEmpty())
        return done;
    QStringList refused;
    for (const ImportTally &tally : std::as_const(tallies))
        refused << tally.refused;
    Debugger::SUPERLOG(QStringLiteral("%1: the import of %2 did not take everything. %3")
                           .arg(className, source.nativePath(), QString(leftOut).replace(u'\n', u' ')));
    if (!refused.isEmpty())
        Debugger::SUPERLOG(QStringLiteral("%1: every row left out: %2").arg(className, refused.join(QStringLiteral("; "))));
    toolkit::MessageBoxRequest request;
    request.icon = toolkit::MessageBoxIcon::Caution;
    request.message = QStringLiteral("Not all of your %1 %2 could be taken over.").arg(kPreviousProductFolder, storeName());
    request.explanation = leftOut;
    toolkit::MessageBoxService::instance().show(request);
    return done;
}

bool QBDataSource::copyRowsFrom(toolkit::Database &old, const QString &table,
                                std::initializer_list<const char *> integerColumns,
                                std::initializer_list<const char *> textColumns, bool timeStamp, ImportTally &tally)
{
    toolkit::Statement rows = old.prepare(QStringLiteral("SELECT * FROM ") + table);
    if (!rows.isValid())
        return true; // no such table in the old file: nothing to import
    QStringList names;
    QStringList marks;
    for (const auto &group : {integerColumns, textColumns})
        for (const char *name : group)
            names << QString::fromLatin1(name);
    if (timeStamp)
        names << QStringLiteral("timestamp");
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    toolkit::Statement insert = db.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (")
                                           + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                           + marks.join(QStringLiteral(", ")) + u')');
    if (!insert.isValid())
        return false;
    const ColumnIndex column(rows); // a column the old table lacks reads as NULL: 0, or ""
    const int cTime = column("timestamp");
    while (rows.next()) {
        int parameter = 1;
        for (const char *name : integerColumns)
            insert.bindInt(parameter++, rows.integer(column(name)));
        for (const char *name : textColumns)
            insert.bindText(parameter++, columnText(rows.value(column(name))));
        if (timeStamp) {
            // A time that cannot be read becomes the time of the import; the row is kept.
            QDateTime stamp = dateTimeFromSql(rows.text(cTime));
            if (!stamp.isValid())
                stamp = QDateTime::currentDateTime();
            insert.bindText(parameter, sqlDateTime(stamp));
        }
        if (insert.exec()) {
            ++tally.copied;
        } else if (refusedRow(db.errorCode())) {
            // This row alone is left out; the copy goes on with the next one.
            tally.refused << describeRow(tally, rows, column) + QStringLiteral(": ") + refusalReason(tally, db.error());
        } else {
            return false;
        }
        insert.reset();
    }
    return !rows.hasError();
}
