/*
 * Common ground for editors of a value list that can disappear while they are shown: the list is
 * held weakly and asked for again through a callback once it has expired. Edits reach the pane
 * only as flags set by clipViewDirty. The helpers create their controls on controlHost, so a
 * subclass that uses another panel must set it before calling them.
 */
#include "viewer/QBValueListEditor.h"

#include "clips/QBClip.h"
#include "clips/QBValueListObject.h"
#include "toolkit/Appearance.h"
#include "toolkit/Label.h"
#include "toolkit/Separator.h"
#include "viewer/clipContainer.h"

QBValueListEditor::QBValueListEditor(QWidget *parent, int width, int height)
    : toolkit::ContainerControl(parent)
{
    setBounds(0, 0, width, height);
    setLocks(true, true, true, true);
    setBackColor(QColor(0xEF, 0xEF, 0xEF));
    setVisible(false);
}

QBValueListEditor::~QBValueListEditor() = default;

std::shared_ptr<QBValueListObject> QBValueListEditor::ValueList() const
{
    // The lock gives a strong reference, so the list cannot vanish between the test and the
    // return. The callback's answer is not stored, so it is asked again on each call until
    // setValueList supplies a live list.
    if (std::shared_ptr<QBValueListObject> valueList = mValueList.lock())
        return valueList;
    return currentValueList ? currentValueList() : nullptr;
}

void QBValueListEditor::setValueList(const std::shared_ptr<QBValueListObject> &valueList)
{
    if (valueList)
        mValueList = valueList;
}

void QBValueListEditor::Event_Open()
{
    // The background panel's colour is chosen once, when it opens.
    if (toolkit::IsDarkMode())
        setBackColor(QColor(0x31, 0x31, 0x31));
}

void QBValueListEditor::clipViewDirty(bool markClipView)
{
    if (markClipView) {
        const std::shared_ptr<QBValueListObject> valueList = ValueList();
        const std::shared_ptr<QBClip> clip = valueList ? valueList->clip.lock() : nullptr;
        // Returning here also skips the source view flag below, so without a list or clip neither
        // flag changes.
        if (!clip)
            return;
        if (clip->isDirty() && parentContainer)
            parentContainer->isDirtyClipView = true;
    }
    if (parentContainer)
        parentContainer->sourceViewHasRendered = false;
}

toolkit::Label *QBValueListEditor::label(int left, int top, int width, const QString &text, int extraSize)
{
    auto *label = new toolkit::Label(controlHost, text);
    label->setBounds(left, top, width, 20);
    // Left and top only: locked right too, a label shrank with a narrow editor (beside the
    // inspector) until its text had gone; it keeps its width, cut at the editor's edge at most.
    label->setLocks(true, true, false, false);
    QFont font = label->font();
    // The extra size is added to the 11 points, so 2 gives 13, while the label's height stays 20.
    font.setPointSize(11 + extraSize);
    label->setFont(font);
    return label;
}

QBTextField *QBValueListEditor::nameHeader()
{
    label(30, 2, 394, QStringLiteral("Name"))->setName(QStringLiteral("labelName"));
    // With the default height of 22 the field spans 24 to 46, leaving 10 above the separator at
    // 56.
    auto *name = textField<QBTextField>(30, 24);
    name->setName(QStringLiteral("valuelistName"));
    separator(56)->setName(QStringLiteral("Separator1"));
    return name;
}

toolkit::Separator *QBValueListEditor::separator(int top)
{
    auto *line = new toolkit::Separator(controlHost);
    line->setBounds(0, top, 436, 4);
    line->setLocks(true, true, true, false);
    line->setEnabled(false);
    return line;
}
