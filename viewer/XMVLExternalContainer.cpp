/*
 * Edits a value list's name, its file reference, the value list named in that file and the paths.
 * The constructor builds the controls first and then makes their change handlers with one factory,
 * writeThrough, which checks editable(), passes the text to a setter and reports the change.
 * reload goes the other way, from object to controls, with loading raised around each fill.
 */
#include "viewer/XMVLExternalContainer.h"

#include "clips/QBValueListObject.h"
#include "toolkit/Label.h"
#include "toolkit/Separator.h"

XMVLExternalContainer::XMVLExternalContainer(QWidget *parent)
    : QBValueListEditor(parent, 433, 271)
{
    m_name = nameHeader();
    m_titleValues = label(30, 62, 192, QStringLiteral("Values from"), 2);
    m_titleValues->setName(QStringLiteral("labelTitelValues"));
    label(30, 84, 192, QStringLiteral("Another file"))->setName(QStringLiteral("labelFileReference"));
    m_fileReference = textField<QBTextField>(30, 106);
    m_fileReference->setName(QStringLiteral("valuelistFileReference"));
    label(30, 128, 86, QStringLiteral("Valuelist"))->setName(QStringLiteral("labelVL"));
    m_vlName = textField<QBTextField>(30, 150);
    m_vlName->setName(QStringLiteral("valuelistVLName"));
    separator(185)->setName(QStringLiteral("Separator2"));
    m_titlePaths = label(30, 193, 192, QStringLiteral("File Path list"), 2);
    m_titlePaths->setName(QStringLiteral("labelTitelFilePathList"));
    m_paths = new QBTextArea(this);
    m_paths->setName(QStringLiteral("valuelistPaths"));
    m_paths->setBounds(30, 217, 379, 34);
    m_paths->setLocks(true, true, true, true);
    m_paths->setTabChangesFocus(true);

    // Each text writes its property whole; an empty text or one equal but for letter case is
    // ignored by the value list, and the pane is told all the same.
    const auto writeThrough = [this](void (QBValueListObject::*setter)(const QString &), auto text) {
        // setter and text are captured by value because the handler outlives this constructor;
        // text() reads its control when the change comes, not now.
        return [this, setter, text] {
            if (!editable())
                return;
            (ValueList().get()->*setter)(text());
            setClipViewDirty();
        };
    };
    m_name->textChangeHandler = writeThrough(&QBValueListObject::setName, [this] { return m_name->Text(); });
    m_fileReference->textChangeHandler =
        writeThrough(&QBValueListObject::setFilereference, [this] { return m_fileReference->Text(); });
    m_paths->textChangeHandler = writeThrough(&QBValueListObject::setPaths, [this] { return m_paths->Text(); });
    const auto writeName = writeThrough(&QBValueListObject::setExternalvaluelist, [this] { return m_vlName->Text(); });
    m_vlName->textChangeHandler = [this, writeName] {
        // editable() is asked here as well: when writeName declines it just returns, and the line
        // after it dereferences ValueList().
        if (!editable())
            return;
        writeName();
        // Puts back a path list that was emptied in the area (an empty list is never stored).
        m_paths->setText(ValueList()->paths());
    };
}

void XMVLExternalContainer::reload()
{
    loading = true;
    // Without a value list this is all that happens: the name is cleared and the other three
    // controls keep their texts.
    m_name->setText(QString());
    loading = false;
    const std::shared_ptr<QBValueListObject> valueList = ValueList();
    if (!valueList)
        return;
    loading = true;
    m_name->setText(valueList->name());
    m_fileReference->setText(valueList->filereference());
    m_vlName->setText(valueList->externalvaluelist());
    m_paths->setText(valueList->paths());
    loading = false;
}
