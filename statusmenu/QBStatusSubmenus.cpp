/*
 * Fills menus with stored clips and pastes the clip the user picks. A top-level buildMenu creates
 * nested instances of its own class, sets theSource on each before building it, and so steers them
 * into the branch that lists clips. Both kinds pass their store rows to appendClipItems, which
 * ties each item to autoPaste. That loads the clip through the subclass's loadClip and hands it to
 * a controller made on the first choice. Rows hold only an id and display texts for this purpose,
 * so the clip is looked up when chosen, not when listed.
 */
#include "statusmenu/QBStatusSubmenus.h"

#include "clipboard/GetSetController.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "strings/LocStrings.h"
#include "toolkit/Dictionary.h"

#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

QBClipStatusMenu::QBClipStatusMenu() = default;

QBClipStatusMenu::~QBClipStatusMenu() = default;

void QBClipStatusMenu::appendClipItems(const QList<UIListBoxSourcePtr> &rows)
{
    // The items' callbacks hold this guarded pointer, not a bare this: it turns null when the menu
    // is destroyed, so a callback that outlives its menu does nothing.
    QPointer<QBClipStatusMenu> self(this);
    for (const UIListBoxSourcePtr &row : rows) {
        if (!row)
            continue;
        QString title = row->title;
        QString tooltip;
        if (row->extendedInfo) {
            if (row->extendedInfo->hasKey(QStringLiteral("tooltip")))
                tooltip = tooltipOf(row->info(QStringLiteral("tooltip")).toString());
            if (titleCountsAsEmpty(title) && row->extendedInfo->hasKey(QStringLiteral("class")))
                title = row->info(QStringLiteral("class")).toString();
        }
        auto item = std::make_shared<QBStatusMenuItem>(title, 0, tooltip, [self](UIStatusMenuItem &chosen) {
            if (self)
                self->autoPaste(chosen);
        }, true);
        item->clip = row;
        appendMenu(std::move(item));
    }
}

QString QBClipStatusMenu::tooltipOf(const QString &text)
{
    // The pair \r\n stands first so that a Windows line end counts as one break; otherwise it
    // would split twice and add a blank line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak);
    QStringList shown;
    // Ten lines of text give eight lines and a ninth holding only the ellipsis; a line of 130
    // characters keeps 100 plus the ellipsis.
    bool cut = lines.size() > kTooltipLines;
    for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), kTooltipLines); ++i) {
        QString line = lines.at(i);
        if (line.size() > kTooltipLineLength) {
            line = line.left(kTooltipLineLength) + QChar(0x2026);
        }
        shown.append(line);
    }
    if (cut)
        shown.append(QString(QChar(0x2026)));
    return shown.join(u'\n');
}

void QBClipStatusMenu::autoPaste(UIStatusMenuItem &item)
{
    auto *clipItem = dynamic_cast<QBStatusMenuItem *>(&item);
    if (!clipItem)
        return;
    const UIListBoxSourcePtr row = clipItem->clip;
    if (!theGetSetController) {
        theGetSetController = std::make_unique<GetSetController>();
        theGetSetController->autopaste = true;
    }
    // A row without an id cannot be looked up, so the choice ends here, though the controller
    // already exists by then.
    if (!row || !row->extendedInfo || !row->extendedInfo->hasKey(QStringLiteral("id")))
        return;
    const std::shared_ptr<QBClip> clip = loadClip(row->info(QStringLiteral("id")).toLongLong());
    // A record deleted since the menu was filled loads as an empty clip of no type: pasting it
    // would put nothing useful on the pasteboard, so the choice does nothing.
    if (!clip || clip->clipFlavor().isEmpty())
        return;
    theGetSetController->set(clip);
}

// ---------------------------------------------------------------------------------------------

void QBSnippetsStatusMenu::buildMenu()
{
    const QList<UIListBoxSourcePtr> folders = QBSnippets::getFolders();
    bool hasFolders = false;
    // Read before theSource is filled in below, since afterwards this instance would look like a
    // folder. For the same reason buildMenu must run only once per instance.
    const bool topLevel = !theSource;
    if (topLevel) {
        theSource = std::make_shared<UIListBoxSource>();
        theSource->extendedInfo = std::make_shared<toolkit::Dictionary>();
        theSource->extendedInfo->setValue(QStringLiteral("id"), 0);
        for (const UIListBoxSourcePtr &folder : folders) {
            if (!folder)
                continue;
            auto submenu = std::make_shared<QBSnippetsStatusMenu>();
            submenu->theSource = folder;
            // Built before it is appended, because its item count decides whether the folder's
            // entry is enabled.
            submenu->buildMenu();
            appendSubMenu(folder->title, submenu->count() > 0, submenu);
        }
        hasFolders = !folders.isEmpty();
    }
    const QList<UIListBoxSourcePtr> clips = QBSnippets::getClips(theSource, nullptr);
    if (clips.isEmpty())
        return;
    if (topLevel && hasFolders)
        appendSeparator();
    appendClipItems(clips);
}

bool QBSnippetsStatusMenu::titleCountsAsEmpty(const QString &title) const
{
    return title.trimmed().isEmpty();
}

std::shared_ptr<QBClip> QBSnippetsStatusMenu::loadClip(qint64 id) const
{
    return QBSnippets::getClipAsSnippetsClip(id);
}

// ---------------------------------------------------------------------------------------------

void QBHistoryStatusMenu::buildMenu()
{
    // Here theSource stays null at the top level; only the two nested lists get one, marked by the
    // key "recent" or "favorites".
    if (!theSource) {
        const auto appendList = [this](const QString &title, const QString &key) {
            auto row = std::make_shared<UIListBoxSource>(title);
            row->extendedInfo->setValue(key, true);
            auto submenu = std::make_shared<QBHistoryStatusMenu>();
            submenu->theSource = row;
            submenu->buildMenu();
            appendSubMenu(row->title, submenu->count() > 0, submenu);
        };
        appendList(locMenu::kRecentClips.text(), QStringLiteral("recent"));
        appendList(locQBBrowser::kHistLabel_Favorites.text(), QStringLiteral("favorites"));
        return;
    }
    appendClipItems(QBHistory::getClips(theSource, nullptr));
}

bool QBHistoryStatusMenu::titleCountsAsEmpty(const QString &title) const
{
    return title.isEmpty();
}

std::shared_ptr<QBClip> QBHistoryStatusMenu::loadClip(qint64 id) const
{
    return QBHistory::getClipAsHistoryClip(id);
}
