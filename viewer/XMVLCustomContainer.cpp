/*
 * Edits the name and the values of a value list as two plain texts. reload fills both controls
 * from the value list, and their change handlers go the other way, writing the whole text into the
 * object and then reporting the change to the clip view. The loading flag marks the span in which
 * reload itself changes the texts.
 */
#include "viewer/XMVLCustomContainer.h"

#include "clips/QBValueListObject.h"
#include "toolkit/Label.h"
#include "toolkit/Separator.h"
#include "viewer/QBViewerControls.h"

XMVLCustomContainer::XMVLCustomContainer(QWidget *parent)
    : QBValueListEditor(parent, 433, 329)
{
    m_name = textField<QBTextField>(30, 24);
    m_name->setName(QStringLiteral("valuelistName"));
    m_name->textChangeHandler = [this] { valuelistName_TextChange(); };

    m_detail = new QBTextArea(this);
    m_detail->setName(QStringLiteral("Detail"));
    // It ends at the editor's right edge, where its scroll bar shows whole.
    m_detail->setBounds(0, 58, 433, 270);
    m_detail->setLocks(true, true, true, true);
    m_detail->setFrameShape(QFrame::NoFrame);
    m_detail->setTabChangesFocus(false);
    m_detail->textChangeHandler = [this] { Detail_TextChange(); };
    m_detail->openHandler = [this] { Detail_Open(); };

    m_labelName = label(30, 2, 379, QStringLiteral("Name"));
    m_labelName->setName(QStringLiteral("labelName"));
    m_line = separator(56);
}

void XMVLCustomContainer::reload()
{
    const std::shared_ptr<QBValueListObject> valueList = ValueList();
    loading = true;
    // Without a value list both texts are emptied, so nothing of the former one stays.
    QBViewerControls::showText(*m_name, valueList ? valueList->name() : QString());
    QBViewerControls::showText(*m_detail, valueList ? valueList->customValues() : QString());
    loading = false;
}

void XMVLCustomContainer::SetFont(const QString &name)
{
    QBViewerControls::setSourceFont(*m_detail, name);
}

void XMVLCustomContainer::SetFontSize(int size)
{
    QBViewerControls::setSourceFontSize(*m_detail, size);
}

void XMVLCustomContainer::valuelistName_TextChange()
{
    // The guard comes before ValueList() is dereferenced; when it fails, nothing is written or
    // reported.
    if (!editable())
        return;
    ValueList()->setName(m_name->Text());
    clipViewDirty(false);
}

void XMVLCustomContainer::Detail_TextChange()
{
    if (!editable())
        return;
    ValueList()->setCustomValues(m_detail->Text());
    clipViewDirty(false);
}

void XMVLCustomContainer::Detail_Open()
{
    QBViewerControls::applySourceFontPrefs(*m_detail);
    // A plain-text area types quotes and hyphens as they are: no substitution to switch off here.
}
