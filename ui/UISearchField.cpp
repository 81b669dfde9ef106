/*
 * Ties a native search field to a stored list of recent searches and to its owner's delegates.
 * loadMenu or updatePrefName sets the key in m_prefName, and savePrefs later writes the field's
 * list under it. The native events arrive in the Event_ overrides, which call a delegate only when
 * one is set. Only the two should-edit questions let a delegate decide the answer.
 */
#include "ui/UISearchField.h"

#include "strings/LocStrings.h"
#include "ui/UIPrefs.h"

#include <QMetaType>
#include <optional>

namespace {

// An empty title makes a separator, which still gets its tag; loadMenu uses this to give the
// separator and the title below it the same tag.
std::shared_ptr<platform::NativeMenuItem> templateItem(const QString &title, qint64 tag)
{
    auto item = std::make_shared<platform::NativeMenuItem>();
    if (title.isEmpty())
        item->CreateSeparator();
    else
        item->CreateMenuItem(title, QString());
    item->setTag(tag);
    return item;
}

// The stored list when the value under key is one, else nothing.
std::optional<QStringList> storedList(const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    const QVariant value = UIPrefs::GetPref(key);
    const int type = value.metaType().id();
    // The type is checked first because toStringList would turn a plain stored string such as
    // "abc" into a one-entry list.
    if (type != QMetaType::QStringList && type != QMetaType::QVariantList)
        return std::nullopt;
    return value.toStringList();
}

} // namespace

UISearchField::UISearchField(QWidget *parent)
    : platform::NativeSearchField(parent)
{
}

UISearchField::~UISearchField() = default;

void UISearchField::loadMenu(const QString &key)
{
    m_prefName = key;
    auto menu = std::make_shared<platform::NativeMenu>(QStringLiteral("Search Menu"));
    menu->addItem(templateItem(locMenu::kEditClear.text(), kClearRecentsTag));
    menu->addItem(templateItem(QString(), kRecentsTitleTag));
    menu->addItem(templateItem(QStringLiteral("Recent Searches"), kRecentsTitleTag));
    menu->addItem(templateItem(QStringLiteral("Recent Searches"), kRecentsTag));
    m_searchFieldMenu = menu;
    setSearchMenuTemplate(menu);
    // The limit is set before the stored list goes in, so the field already has it when the list
    // arrives.
    setMaximumRecents(kMaximumRecents);
    if (const std::optional<QStringList> list = storedList(key))
        setRecentSearches(*list);
}

void UISearchField::savePrefs()
{
    if (!m_prefName.isEmpty())
        UIPrefs::SetPref(m_prefName, recentSearches());
}

void UISearchField::updatePrefName(const QString &key)
{
    // Must run before m_prefName changes, or the old key's searches would be written under the new
    // key.
    if (!m_prefName.isEmpty())
        savePrefs();
    m_prefName = key;
    // Unlike loadMenu, a missing list empties the field here; otherwise the old key's searches
    // would be stored under the new key at the next save.
    setRecentSearches(storedList(key).value_or(QStringList()));
}

void UISearchField::Clear()
{
    if (!StringValue().isEmpty())
        setStringValue(QString());
}

void UISearchField::SetFocus()
{
    selectText();
}

void UISearchField::Event_Action()
{
    savePrefs();
    if (actionHandle)
        actionHandle(StringValue());
}

bool UISearchField::Event_KeyDown(const QString &key)
{
    if (m_keyDownHandle)
        m_keyDownHandle(key, StringValue());
    // The key delegate returns nothing, so it can watch keys but not change this answer.
    return false;
}

bool UISearchField::Event_textShouldBeginEditing(QLineEdit &text)
{
    return textShouldBeginEditingHandle ? textShouldBeginEditingHandle(text) : true;
}

void UISearchField::Event_TextDidBeginEditing(QLineEdit &text)
{
    // textDelegate returns a bool, but the answer is ignored here and in the other two
    // notifications.
    if (textDidBeginEditingHandle)
        textDidBeginEditingHandle(text);
}

void UISearchField::Event_TextDidChange(QLineEdit &text)
{
    if (textDidChangeHandle)
        textDidChangeHandle(text);
}

bool UISearchField::Event_textShouldEndEditing(QLineEdit &text)
{
    return textShouldEndEditingHandle ? textShouldEndEditingHandle(text) : true;
}

void UISearchField::Event_TextDidEndEditing(QLineEdit &text)
{
    if (textDidEndEditingHandle)
        textDidEndEditingHandle(text);
}

void UISearchField::Event_RecentSearchesCleared()
{
    savePrefs();
}
