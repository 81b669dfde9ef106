/*
 * Lists the snippets of the selected folder: loadList hands the folder and the search filter to
 * the store and the returned rows to LoadSource, and SetRowItems dresses a row with a cell from
 * the base class. The commands run in the base class, which comes back here through loadClip,
 * deleteRecord and isOwnKind for what depends on the kind of record.
 */
#include "browser/QBSnippetsClipListBox.h"

#include "app/Debugger.h"
#include "browser/ClipListRows.h"
#include "browser/QBHistoryMenu.h"
#include "stores/QBSnippets.h"
#include "strings/LocStrings.h"
#include "toolkit/RuntimeException.h"
#include "ui/QBClipListCell.h"

#include <QDateTime>

QBSnippetsClipListBox::QBSnippetsClipListBox(QWidget *parent)
    : QBStoreClipListBox(parent)
{
}

QBSnippetsClipListBox::~QBSnippetsClipListBox() = default;

void QBSnippetsClipListBox::customOpen()
{
    setUpList(true, 4);
}

void QBSnippetsClipListBox::loadList()
{
    loadList(std::make_shared<toolkit::Dictionary>());
}

// Without a selected folder the rows stay as they are, and a null filter counts as an empty one.
// getClips finishes before LoadSource starts, so a read that throws has not touched the rows.
void QBSnippetsClipListBox::loadList(const toolkit::DictionaryPtr &filter)
{
    try {
        const UIListBoxSourcePtr folder = source();
        if (!folder)
            return;
        LoadSource(QBSnippets::getClips(folder, filter ? filter : std::make_shared<toolkit::Dictionary>()), false, false);
    } catch (const toolkit::RuntimeException &e) {
        Debugger::LOG(e, QStringLiteral("QBSnippetsClipListBox"), QStringLiteral("loadSource"));
    } catch (const std::exception &) {
        // Dropped as well: the list keeps what it showed.
    }
}

void QBSnippetsClipListBox::SetRowItems(const UIListBoxSourcePtr &model)
{
    // The cell goes to the last row, so the row must already have been added when this runs. A
    // model without extendedInfo yields no cell, and nothing is set.
    if (const std::shared_ptr<QBClipListCell> cell = newCell(model, getIcon(model)))
        customCell(LastIndex(), 0, cell);
}

toolkit::PicturePtr QBSnippetsClipListBox::getIcon(const UIListBoxSourcePtr &model)
{
    return ClipListRows::icon(model, false);
}

// The code is upper-cased before the lookup, so "xml2" matches XML2 and gives the same name as
// XMLO. A null model leaves the code empty, which matches no entry.
QString QBSnippetsClipListBox::getType(const UIListBoxSourcePtr &model)
{
    const QString code = model && model->extendedInfo
                             ? model->extendedInfo->value(QStringLiteral("class")).toString().toUpper()
                             : QString();
    const struct {
        const char *code;
        const LocString &name;
    } names[] = {
        {"XMLO", locQBClipStrings::kXMLO}, {"XML2", locQBClipStrings::kXMLO}, {"XMSS", locQBClipStrings::kXMSS},
        {"XMSC", locQBClipStrings::kXMSC}, {"XMFN", locQBClipStrings::kXMFN}, {"XMTB", locQBClipStrings::kXMTB},
        {"XMFD", locQBClipStrings::kXMFD}, {"XMTH", locQBClipStrings::kXMTH}, {"XMVL", locQBClipStrings::kXMVL},
    };
    for (const auto &entry : names) {
        if (code == QLatin1String(entry.code))
            return entry.name.text();
    }
    return QString();
}

// A false return leaves result unset, so it must not be read then. In column 4, a row stamped
// 10:05 against one stamped 10:00 gives 1.
bool QBSnippetsClipListBox::CompareRows(int row1, int row2, int column, int &result)
{
    const UIListBoxSourcePtr a = getListBoxSource(row1), b = getListBoxSource(row2);
    if (!a || !b || !a->extendedInfo || !b->extendedInfo)
        return false;
    if (column == 4) {
        if (!a->extendedInfo->hasKey(QStringLiteral("timestamp")) || !b->extendedInfo->hasKey(QStringLiteral("timestamp")))
            return false;
        result = a->extendedInfo->value(QStringLiteral("timestamp")).toDateTime()
                         > b->extendedInfo->value(QStringLiteral("timestamp")).toDateTime()
                     ? 1
                     : -1;
        return true;
    }
    if (column == 1) {
        result = getType(a) <= getType(b) ? 1 : -1;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Commands

bool QBSnippetsClipListBox::createContextualMenu(int row, toolkit::MenuItem &base)
{
    // The empty function adds nothing to the common menu, so showMarkMenu keeps its default of
    // false.
    return buildMenu(row, base, {});
}

std::shared_ptr<QBClip> QBSnippetsClipListBox::loadClip(qint64 id) const
{
    return QBSnippets::getClipAsSnippetsClip(id);
}

bool QBSnippetsClipListBox::deleteRecord(const std::shared_ptr<QBClip> &clip)
{
    // A null clip, or one of another kind, reaches Delete as a null pointer.
    return QBSnippets::Delete(std::dynamic_pointer_cast<QBSnippetsClip>(clip));
}

bool QBSnippetsClipListBox::isOwnKind(const QBClip &clip) const
{
    // The pointer form of the cast gives null for another kind instead of throwing. newCell relies
    // on this to tell a snippet from a history clip that has the same id.
    return dynamic_cast<const QBSnippetsClip *>(&clip) != nullptr;
}
