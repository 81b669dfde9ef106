/*
 * Builds the rows of a tree out of the flat list of entries in the pane's clip. A row carries only
 * an id, which getClipObject turns back into an entry through findScript, so a row whose entry has
 * gone is skipped rather than drawn. addNewRow makes the bare row and SetRowItems fills the last
 * one in the list, so the filling has to follow its own add before another row is added. Opening a
 * group makes models for its members one level deeper, and pathIds relies on those levels to find
 * the enclosing groups.
 */
#include "viewer/QBScriptObjectListbox.h"

#include "clips/QBClip.h"
#include "clips/QBScriptDefinitionObject.h"
#include "strings/DBEngineDictionary.h"
#include "toolkit/Appearance.h"
#include "toolkit/Graphics.h"
#include "toolkit/Picture.h"
#include "toolkit/RuntimeException.h"
#include "ui/QBTheme.h"
#include "ui/UIPictureCellWithInvert.h"
#include "ui/UITheme.h"
#include "viewer/QBViewerControls.h"

#include <array>

namespace {

const QColor kGrey(0x76, 0x7F, 0x8B);
const QColor kWhite(0xFF, 0xFF, 0xFF);

enum Glyph { AccessGlyph, GroupGlyph, ScriptGlyph, GlyphCount };
// Indexed by Glyph, so the names must stay in the order of the enumerators.
constexpr const char *kGlyphs[GlyphCount] = {"fullAccessIcon", "scriptFolderIcon", "scriptSourceIcon"};

// The colour seen through the glyph, stretched into its box (in points): 2, 2, 18 x 20 for the
// key, 3, 3, 16 x 16 for the others. Kept in the slot before anything is drawn.
toolkit::PicturePtr glyphIcon(Glyph glyph, bool inverted)
{
    static std::array<toolkit::PicturePtr, 2 * GlyphCount> icons;
    // Each glyph has two neighbouring slots, grey then white: the white script glyph is at 2 * 2 +
    // 1 = 5, the last of the six.
    toolkit::PicturePtr &slot = icons.at(2 * glyph + (inverted ? 1 : 0));
    if (slot)
        return slot;
    const QRect box = glyph == AccessGlyph ? QRect(2, 2, 18, 20) : QRect(3, 3, 16, 16);
    return QBViewerControls::makeGlyphIcon(slot, QLatin1String(kGlyphs[glyph]), QBScriptObjectListbox::iconSize(), box,
                                           inverted ? kWhite : kGrey);
}

} // namespace

QBScriptObjectListbox::QBScriptObjectListbox(QWidget *parent)
    : QBObjectListbox(parent)
{
}

QBScriptObjectListbox::~QBScriptObjectListbox() = default;

toolkit::PicturePtr QBScriptObjectListbox::accessIcon() { return glyphIcon(AccessGlyph, false); }
toolkit::PicturePtr QBScriptObjectListbox::accessIconInverted() { return glyphIcon(AccessGlyph, true); }
toolkit::PicturePtr QBScriptObjectListbox::groupIcon() { return glyphIcon(GroupGlyph, false); }
toolkit::PicturePtr QBScriptObjectListbox::groupIconInverted() { return glyphIcon(GroupGlyph, true); }
toolkit::PicturePtr QBScriptObjectListbox::scriptIcon() { return glyphIcon(ScriptGlyph, false); }
toolkit::PicturePtr QBScriptObjectListbox::scriptIconInverted() { return glyphIcon(ScriptGlyph, true); }

// Grey under a mask filled with white, which leaves the whole picture clear. Unlike the glyphs it
// has one fixed size and one variant, so a single static holds it.
toolkit::PicturePtr QBScriptObjectListbox::transIcon()
{
    static toolkit::PicturePtr icon;
    if (!icon) {
        icon = std::make_shared<toolkit::Picture>(22, 22, 32);
        icon->graphics().setForeColor(kGrey);
        icon->graphics().FillRect(0, 0, 22, 22);
        icon->Mask().graphics().setForeColor(Qt::white);
        icon->Mask().graphics().FillRect(0, 0, 22, 22);
    }
    return icon;
}

std::shared_ptr<QBScriptDefinitionObject> QBScriptObjectListbox::findScript(const QBClipObjectList &objects, qint64 id)
{
    if (id == -1)
        return nullptr;
    // A walk from the start for each lookup; objects of another class fail the cast and are passed
    // over, and of two entries sharing an id the earlier one wins.
    for (const QBClipObjectPtr &object : objects) {
        auto entry = std::dynamic_pointer_cast<QBScriptDefinitionObject>(object);
        if (entry && entry->scriptID() == id)
            return entry;
    }
    return nullptr;
}

QBClipObjectPtr QBScriptObjectListbox::getClipObject(qint64 id) const
{
    const std::shared_ptr<QBClip> clip = paneClip();
    return clip ? findScript(clip->clipObjects, id) : nullptr;
}

void QBScriptObjectListbox::customOpen()
{
    if (openHandler)
        openHandler(*this);
}

// Adds the row with empty text, as a folder for a group so that it can be opened; the name comes
// later from SetRowItems. False means that no row was added.
bool QBScriptObjectListbox::addNewRow(const UIListBoxSourcePtr &source)
{
    if (!source || source->id == -1)
        return false;
    auto entry = std::dynamic_pointer_cast<QBScriptDefinitionObject>(getClipObject(source->id));
    if (!entry)
        return false;
    if (entry->type() == QBScriptDefinitionObject::ScriptType::Group)
        AddFolder(QString());
    else
        AddRow(QString());
    return true;
}

// Walks upwards and takes a row only when it is shallower than the last one taken. With ids 5, 7,
// 8, 9 at levels 0, 1, 1, 2, starting from 9 gives 9, 8, 5: 7 is a sibling of 8 and is skipped.
QList<qint64> QBScriptObjectListbox::pathIds(int row) const
{
    QList<qint64> ids;
    int level = INT_MAX;
    for (int r = row; r >= 0; --r) {
        const UIListBoxSourcePtr source = getListBoxSource(r);
        if (!source || source->level >= level)
            continue;
        ids.append(source->id);
        level = source->level;
    }
    return ids;
}

// The result points into the row's own source and is not a copy. Null means that there is nothing
// to open from, while a group without members gives an empty array.
UIListBoxSourceArray *QBScriptObjectListbox::getChildrenForExpandRow(int row)
{
    const std::shared_ptr<QBClip> clip = paneClip();
    if (!clip || clip->clipObjects.isEmpty())
        return nullptr;
    const UIListBoxSourcePtr source = getListBoxSource(row);
    if (!source || source->id == -1)
        return nullptr;
    // The members live in the row's own model, which the list keeps while it holds the row.
    source->values.clear();
    if (source->id == 0)
        return &source->values; // a group without an id: its members are top-level entries
    const QList<qint64> path = pathIds(row);
    for (const QBClipObjectPtr &object : clip->clipObjects) {
        auto entry = std::dynamic_pointer_cast<QBScriptDefinitionObject>(object);
        // The path test ends cycles: if group 5 holds 7 and 7 holds 5, opening 7 beneath 5 leaves
        // 5 out.
        if (!entry || entry->parentScriptID != source->id || path.contains(entry->scriptID()))
            continue;
        auto member = std::make_shared<UIListBoxSource>(entry->name());
        member->id = entry->scriptID();
        member->level = source->level + 1;
        source->values.append(std::move(member));
    }
    return &source->values;
}

void QBScriptObjectListbox::SetHeaders()
{
    setHeading(0, DBEngineDictionary::GetString(97));
    // SetRowItems ticks this same column, so the two indexes must change together.
    setColumnType(2, TypeCheckbox);
    setChecksTakeClicks(false); // the "M" box shows the menu setting; the list writes none back
}

void QBScriptObjectListbox::SetRowItems(const UIListBoxSourcePtr &source)
{
    if (!source || source->id == -1)
        return;
    auto entry = std::dynamic_pointer_cast<QBScriptDefinitionObject>(getClipObject(source->id));
    if (!entry)
        return;
    const int row = LastIndex();
    const bool dark = toolkit::IsDarkMode();
    using Type = QBScriptDefinitionObject::ScriptType;
    setCell(row, 0, entry->name());
    setRowPicture(row, transIcon());
    // A separator gets no glyph cell, only its name and the clear spacer.
    if (entry->type() != Type::Separator) {
        const bool group = entry->type() == Type::Group;
        const toolkit::PicturePtr inverted = group ? groupIconInverted() : scriptIconInverted();
        const toolkit::PicturePtr ordinary = group ? groupIcon() : scriptIcon();
        // In dark mode the white glyph serves both as the ordinary picture and as the inverted
        // one; otherwise the ordinary picture is grey.
        auto cell = std::make_shared<UIPictureCellWithInvert>(QString(), 0, 0, dark ? inverted : ordinary, row, inverted);
        cell->isTransparent = true;
        cell->level = source->level;
        cell->levelCorrection = 12;
        customCell(row, 0, cell);
    }
    if (entry->type() == Type::Script && entry->runFullAccess()) {
        auto cell = std::make_shared<UIPictureCellWithInvert>(QString(), 0, 0, dark ? accessIconInverted() : accessIcon(),
                                                              row, accessIconInverted());
        cell->isTransparent = true;
        customCell(row, 1, cell);
    }
    // Outside the type tests above, so a group or separator shown in the menu is ticked too.
    if (entry->includeInMenu())
        setCellCheck(row, 2, true);
}
