#include "browser/ClipListRows.h"

#include "app/Debugger.h"
#include "browser/FileManager.h"
#include "clips/QBClipExtends.h"
#include "clips/QBFileClip.h"
#include "clips/QBFileHandler.h"
#include "clipboard/GetSetController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/QBClipListBox.h"
#include "stores/QBDataSource.h"
#include "strings/FileManagerLocalization.h"
#include "toolkit/Dictionary.h"
#include "toolkit/Graphics.h"
#include "toolkit/MadeFile.h"
#include "toolkit/SpecialFolder.h"
#include "ui/QBTheme.h"
#include "ui/UIMsgBox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLocale>

namespace ClipListRows {

namespace {

// The fields of a history or snippet row whose details are not made yet: a list of 100,000
// clips draws its rows from them, and the dictionaries are made only for the rows something
// reads further. A field the store does not read (a snippet's flag and unread) keeps its
// default, which is what the missing key reads as.
const QBDataSource::ClipRowFields *pendingRow(const UIListBoxSourcePtr &row, QDateTime *when = nullptr)
{
    return row ? QBDataSource::pendingClipRow(row->extendedInfo, when) : nullptr;
}

// The user's short date and time of a time stamp, as a list formats one per row: the locale's
// two forms are read once, the text of the day is kept while the rows (in time order) stay on
// it, and the texts of the times of day met are kept (a long history repeats them day after day).
QString shortDateTime(const QDateTime &when)
{
    struct Forms {
        QLocale locale = QLocale::system();
        QString date = locale.dateFormat(QLocale::ShortFormat);
        QString time = locale.timeFormat(QLocale::ShortFormat);
        QDate lastDate;
        QString lastDateText;
        QHash<int, QString> times; // second of the day -> its text
    };
    static Forms forms;
    const QDate date = when.date();
    if (date != forms.lastDate || forms.lastDateText.isNull()) {
        forms.lastDate = date;
        forms.lastDateText = forms.locale.toString(date, forms.date);
    }
    const QTime time = when.time();
    const int second = time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
    auto known = forms.times.constFind(second);
    if (known == forms.times.cend())
        known = forms.times.insert(second, forms.locale.toString(time, forms.time));
    return forms.lastDateText + QStringLiteral(", ") + known.value();
}

} // namespace

std::optional<qint64> recordId(const UIListBoxSourcePtr &row)
{
    if (const QBDataSource::ClipRowFields *fields = pendingRow(row))
        return fields->id;
    if (!row || !row->extendedInfo || !row->extendedInfo->hasKey(QStringLiteral("id")))
        return std::nullopt;
    return row->extendedInfo->value(QStringLiteral("id")).toLongLong();
}

bool isTrue(const UIListBoxSourcePtr &row, const char *key)
{
    if (const QBDataSource::ClipRowFields *fields = pendingRow(row)) {
        if (qstricmp(key, "flag") == 0)
            return fields->flag;
        if (qstricmp(key, "unread") == 0)
            return fields->unread;
    }
    const QString name = QString::fromLatin1(key);
    return row && row->extendedInfo && row->extendedInfo->hasKey(name) && row->extendedInfo->value(name).toBool();
}

QString subtitle(const UIListBoxSourcePtr &row)
{
    QDateTime when;
    if (const QBDataSource::ClipRowFields *fields = pendingRow(row, &when))
        return shortDateTime(when) + u' ' + fields->window();
    return row && row->extendedInfo ? subtitle(*row->extendedInfo) : QString();
}

QString subtitle(const toolkit::Dictionary &info)
{
    QString text;
    if (info.hasKey(QStringLiteral("timestamp")))
        text = shortDateTime(info.value(QStringLiteral("timestamp")).toDateTime());
    if (info.hasKey(QStringLiteral("window")))
        text += u' ' + info.value(QStringLiteral("window")).toString();
    return text;
}

QString infoText(const UIListBoxSourcePtr &row)
{
    if (const QBDataSource::ClipRowFields *fields = pendingRow(row)) {
        QString text = fields->comment();
        if (!text.isEmpty())
            text += QChar(10);
        return text + fields->plainText();
    }
    return row && row->extendedInfo ? infoText(*row->extendedInfo) : QString();
}

QString infoText(const toolkit::Dictionary &info)
{
    QString text;
    if (info.hasKey(QStringLiteral("comment")))
        text = info.value(QStringLiteral("comment")).toString();
    if (info.hasKey(QStringLiteral("info"))) {
        if (!text.isEmpty())
            text += QChar(10);
        text += info.value(QStringLiteral("info")).toString();
    }
    return text;
}

QString classCode(const UIListBoxSourcePtr &row)
{
    if (const QBDataSource::ClipRowFields *fields = pendingRow(row))
        return fields->classCode();
    return row && row->extendedInfo ? row->extendedInfo->value(QStringLiteral("class")).toString() : QString();
}

toolkit::PicturePtr icon(const UIListBoxSourcePtr &row, bool withMenus)
{
    if (toolkit::PicturePtr picture = iconOfCode(classCode(row), withMenus))
        return picture;
    return std::make_shared<toolkit::Picture>(1, 1, 1);
}

toolkit::PicturePtr iconOfCode(const QString &anyCase, bool withMenus)
{
    const QString code = anyCase.toUpper();
    if (code == QLatin1String("XMLO") || code == QLatin1String("XML2"))
        return QBTheme::ClipListXML2();
    const struct {
        const char *code;
        toolkit::PicturePtr (*picture)();
        bool menu;
    } icons[] = {
        {"XMSS", QBTheme::ClipListXMSS, false}, {"XMSC", QBTheme::ClipListXMSC, false},
        {"XMFN", QBTheme::ClipListXMFN, false}, {"XMTB", QBTheme::ClipListXMTB, false},
        {"XMFD", QBTheme::ClipListXMFD, false}, {"XMTH", QBTheme::ClipListXMTH, false},
        {"XMVL", QBTheme::ClipListXMVL, false}, {"XMME", QBTheme::ClipListXMME, true},
        {"XMMS", QBTheme::ClipListXMMS, true},
    };
    for (const auto &entry : icons) {
        if (code == QLatin1String(entry.code) && (withMenus || !entry.menu))
            return entry.picture();
    }
    return nullptr;
}

void setUpList(QBClipListBox &list, int rowHeight, bool columnsResizable)
{
    list.setHierarchical(false);
    list.setColumnsResizable(columnsResizable);
    list.setHasHeading(false);
    list.setColumnSortDirection(0, 0);
    list.setDefaultRowHeight(rowHeight);
    list.setScrollBarVertical(true);
    list.setAttribute(Qt::WA_MacShowFocusRect, false);
    list.setEnableDrag(true);
    list.setSelectionType(toolkit::Listbox::SelectionType::Multiple);
    list.doSort = false;
    list.createIcons();
    list.SetHeaders();
    list.AcceptRawDataDrop(QStringLiteral("furl"));
}

bool isGone(const std::shared_ptr<QBClip> &clip)
{
    return !clip || clip->clipBoard().documentElement().isNull();
}

std::shared_ptr<QBFileClip> fileCopy(const std::shared_ptr<QBClip> &clip)
{
    return QBClipExtends::Copy(static_cast<const QBClip *>(clip.get()), static_cast<const QBFileClip *>(nullptr));
}

toolkit::FolderItem writeClipFile(const std::shared_ptr<QBClip> &clip, const toolkit::FolderItem &folder,
                                  const QString &extension, toolkit::MadeFolder *record)
{
    if (folder.isNull() || !folder.exists())
        return {};
    const std::shared_ptr<QBFileClip> file = fileCopy(clip);
    file->theFile = FileManager::getNextNewFolderItem(folder, FileManagerLocalization::kdefaultClipName, extension, QString());
    if (file->theFile.isNull())
        return {};
    // Named in the folder's record before it is there, so that a run ending meanwhile leaves it
    // listed; its node once it is.
    if (record)
        record->recordFile(toolkit::FolderItem::encodeName(file->theFile.name()));
    const bool saved = file->saveClip(true);
    if (record)
        record->recordFile(toolkit::FolderItem::encodeName(file->theFile.name()));
    return saved ? file->theFile : toolkit::FolderItem();
}

void exportRows(const QList<UIListBoxSourcePtr> &rows, const ClipLoader &load)
{
    if (rows.isEmpty())
        return;
    QStringList failed; // the clips that found no file, by their names
    if (rows.size() == 1) {
        const std::optional<qint64> id = recordId(rows.first());
        if (!id)
            return;
        const std::shared_ptr<QBClip> clip = load(*id);
        if (isGone(clip))
            return;
        const std::shared_ptr<QBFileClip> file = fileCopy(clip);
        // saveAsClip answers false for a cancelled dialog too; a chosen file tells them apart.
        if (!QBFileHandler::saveAsClip(file, toolkit::FolderItem()) && !file->theFile.isNull())
            failed << file->theFile.nativePath();
    } else {
        const toolkit::FolderItem folder = QBFileHandler::saveAsMultiple(toolkit::FolderItem());
        if (folder.isNull())
            return;
        for (const UIListBoxSourcePtr &row : rows) {
            const std::optional<qint64> id = recordId(row);
            if (!id)
                continue;
            const std::shared_ptr<QBClip> clip = load(*id);
            if (isGone(clip))
                continue;
            // Each file is written before the next name is chosen, so later rows count it.
            if (writeClipFile(clip, folder, clip->clipClass().toLower()).isNull())
                failed << row->title;
        }
    }
    if (failed.isEmpty())
        return;
    const QString message = FileManagerLocalization::kErrFileNotSaved.text() + QStringLiteral("\n\n") + failed.join(u'\n');
    Debugger::SUPERLOG(message);
    UIMsgBox::ShowMessageBox(message);
}

namespace {

// The drag files' folder, its owner's alone, in the program's record with every file a drag put
// there; invalid until the first drag and after the quit.
toolkit::MadeFolder &madeDragFolder()
{
    static toolkit::MadeFolder folder;
    return folder;
}

} // namespace

toolkit::FolderItem dragFolder()
{
    toolkit::MadeFolder &folder = madeDragFolder();
    if (!folder.isValid()) {
        int error = 0;
        folder = toolkit::MadeFolder::create(toolkit::SpecialFolder::Temporary().encodedPath(),
                                             QByteArrayLiteral("quillbox-drag-"), &error);
        if (!folder.isValid())
            return {};
        // The files a drop target may still read stay while the program runs; they go at the
        // quit, and a run that ends abruptly leaves them to the next start's sweep.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { madeDragFolder().remove(); });
    }
    return toolkit::FolderItem::fromEncodedPath(folder.path());
}

toolkit::FolderItem writeDragFile(const std::shared_ptr<QBClip> &clip)
{
    if (isGone(clip))
        return {};
    const toolkit::FolderItem folder = dragFolder();
    return folder.isNull() ? folder : writeClipFile(clip, folder, clip->clipClass(), &madeDragFolder());
}

void putOnPasteboard(QWidget *list, const std::shared_ptr<QBClip> &clip)
{
    MainWindow::putOnPasteboard(list, clip);
}

} // namespace ClipListRows
