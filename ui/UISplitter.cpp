#include "ui/UISplitter.h"

#include "ui/UIPrefs.h"

UISplitter::UISplitter(QWidget *parent)
    : SmartSplitter(parent)
{
}

UISplitter::~UISplitter() = default;

void UISplitter::RestoreSplitterPosition()
{
    if (prefsName.isEmpty())
        return;
    const QVariant stored = UIPrefs::GetPref(prefsName);
    if (!stored.isValid() || stored.isNull()) {
        UIPrefs::SetPref(prefsName, position());
        return;
    }
    setPosition(UIPrefs::GetPref(prefsName).toLongLong());
    behave();
}

void UISplitter::SaveSplitterPosition()
{
    if (!prefsName.isEmpty())
        UIPrefs::SetPref(prefsName, position());
}

void UISplitter::Close()
{
    SaveSplitterPosition();
}
