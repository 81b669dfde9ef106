/*
 * Fills a list of fields row by row: SetRowItems turns a row model into a clip object, checks that
 * it is a field and hands it to fillRow, which writes the pictures and texts into the last row.
 * The pictures come from one cache shared by all lists, filled slot by slot through fieldTypeIcon,
 * and the public icon getters read the same cache. customOpen prepares the columns and then calls
 * Open, so a subclass has its say last.
 */
#include "viewer/QBFieldDefinitionObjectListbox.h"

#include "clips/QBClip.h"
#include "clips/QBFieldDefinitionObject.h"
#include "toolkit/Appearance.h"
#include "toolkit/RuntimeException.h"
#include "ui/QBTheme.h"
#include "ui/UIPictureCellWithInvert.h"
#include "ui/UITheme.h"
#include "viewer/QBViewerControls.h"
#include "viewer/clipContainer.h"

#include <QRegularExpression>
#include <array>

namespace {

const QColor kOrdinaryFill(0x76, 0x7F, 0x8B);
const QColor kInvertedFill(0xFF, 0xFF, 0xFF);

// The eight kinds in the order of their cache slots (ordinary and inverted side by side).
enum IconKind { Calculation, Summary, Text, Number, Date, Time, Timestamp, Container, KindCount };
// Indexed by IconKind, so the names must stand in the order of the enum; a new kind goes before
// KindCount and needs its name at the same place here.
constexpr const char *kArtwork[KindCount] = {"typeCalculation", "typeSummary", "dataText", "dataNumber",
                                              "dataDate", "dataTime", "dataTimestamp", "dataContainer"};

std::array<toolkit::PicturePtr, 2 * KindCount> &iconSlots()
{
    static std::array<toolkit::PicturePtr, 2 * KindCount> cache;
    return cache;
}

toolkit::PicturePtr fieldTypeIcon(IconKind kind, bool inverted)
{
    // Two slots per kind: Date is 4, so its ordinary picture is in slot 8 and its inverted one in
    // slot 9; inverted Container takes slot 15, the last. The reference lets the picture made
    // below stay in the cache.
    toolkit::PicturePtr &slot = iconSlots().at(2 * kind + (inverted ? 1 : 0));
    if (slot)
        return slot;
    const int size = QBFieldDefinitionObjectListbox::iconSize();
    return QBViewerControls::makeGlyphIcon(slot, QLatin1String(kArtwork[kind]), size, QRect(2, 2, size - 4, size - 2),
                                           inverted ? kInvertedFill : kOrdinaryFill);
}

// The ordinary and inverted picture of a data type.
IconKind kindOf(QBFieldDefinitionObject::DataTypes type)
{
    using T = QBFieldDefinitionObject::DataTypes;
    // There is no default label, so a compiler can warn when a data type is added without a case.
    // Text, Other and a value outside the enum all end at the Text picture.
    switch (type) {
    case T::Number: return Number;
    case T::Date: return Date;
    case T::Time: return Time;
    case T::TimeStamp: return Timestamp;
    case T::Binary: return Container;
    case T::Text:
    case T::Other: break;
    }
    return Text;
}

} // namespace

toolkit::PicturePtr QBFieldDefinitionObjectListbox::calculationIcon() { return fieldTypeIcon(Calculation, false); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::calculationIconInverted() { return fieldTypeIcon(Calculation, true); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::summaryIcon() { return fieldTypeIcon(Summary, false); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::summaryIconInverted() { return fieldTypeIcon(Summary, true); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::textIcon() { return fieldTypeIcon(Text, false); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::textIconInverted() { return fieldTypeIcon(Text, true); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::numberIcon() { return fieldTypeIcon(Number, false); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::numberIconInverted() { return fieldTypeIcon(Number, true); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::DateIcon() { return fieldTypeIcon(Date, false); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::DateIconInverted() { return fieldTypeIcon(Date, true); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::timeIcon() { return fieldTypeIcon(Time, false); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::timeIconInverted() { return fieldTypeIcon(Time, true); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::TimestampIcon() { return fieldTypeIcon(Timestamp, false); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::TimestampIconInverted() { return fieldTypeIcon(Timestamp, true); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::ContainerIcon() { return fieldTypeIcon(Container, false); }
toolkit::PicturePtr QBFieldDefinitionObjectListbox::ContainerIconInverted() { return fieldTypeIcon(Container, true); }

void QBFieldDefinitionObjectListbox::clearIconsForTesting()
{
    // After this each getter builds its picture again at its next call.
    iconSlots().fill(nullptr);
}

QBFieldDefinitionObjectListbox::QBFieldDefinitionObjectListbox(QWidget *parent)
    : QBObjectListbox(parent)
{
}

void QBFieldDefinitionObjectListbox::customOpen()
{
    static const char *const headings[] = {" ", " ", "Field Name", "Comment"};
    // The second bound covers a list set up with fewer than four columns; columns past the fourth
    // keep their own settings.
    for (int column = 0; column < 4 && column < ColumnCount(); ++column) {
        setHeading(column, QLatin1String(headings[column]));
        setColumnResizable(column, column >= 2);
    }
    // Runs last, so that an override can change the headings and widths set above.
    Open();
}

// The model's id picks the object, but the cells go to the last row, so the caller must just have
// added the row this model belongs to.
void QBFieldDefinitionObjectListbox::SetRowItems(const UIListBoxSourcePtr &source)
{
    const QBClipObjectPtr object = rowObject(source);
    if (!object)
        return;
    auto *field = dynamic_cast<QBFieldDefinitionObject *>(object.get());
    // The source is not null here, since rowObject found an object through it; the id in the
    // message is the object's position in the clip.
    if (!field)
        throw toolkit::RuntimeException(QStringLiteral("The object of row %1 is not a field.").arg(source->id));
    fillRow(*field, true);
}

void QBFieldDefinitionObjectListbox::fillRow(QBFieldDefinitionObject &field, bool dataTypeCellOpaque)
{
    const int row = LastIndex();
    const bool dark = toolkit::IsDarkMode();

    using F = QBFieldDefinitionObject::FieldTypes;
    const F kind = field.FieldType();
    // A calculated field with a number result gets the calculation picture here and the number
    // picture in column 0 below.
    if (kind == F::Calculated || kind == F::Summary) {
        const IconKind k = kind == F::Calculated ? Calculation : Summary;
        const toolkit::PicturePtr inverted = fieldTypeIcon(k, true);
        // In the dark appearance the white picture is passed for both states, so selecting the row
        // does not change it.
        auto cell = std::make_shared<UIPictureCellWithInvert>(QString(), 0, 0, dark ? inverted : fieldTypeIcon(k, false),
                                                              row, inverted);
        cell->isTransparent = true;
        customCell(row, 1, cell);
    }

    const IconKind k = kindOf(field.DataType());
    const toolkit::PicturePtr inverted = fieldTypeIcon(k, true);
    auto cell = std::make_shared<UIPictureCellWithInvert>(QString(), 0, 0, dark ? inverted : fieldTypeIcon(k, false), row,
                                                          inverted);
    // The dark appearance overrides dataTypeCellOpaque, because its white picture would vanish on
    // a white ground.
    if (dark || !dataTypeCellOpaque)
        cell->isTransparent = true;
    else
        cell->setBackgroundColor(QColor(0xFF, 0xFF, 0xFF));
    customCell(row, 0, cell);

    setCell(row, 2, field.name());
    const QString comment = field.Comment();
    // Cuts at the first CR or LF: "a\r\nb" shows "a", a comment that starts with a line break
    // shows nothing, and one without a break shows whole.
    setCell(row, 3, comment.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0));
}
