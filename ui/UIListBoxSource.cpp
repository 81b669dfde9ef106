/*
 * Builds list rows from the common combinations of title, subtitle, count and kind, and looks up
 * their optional details.
 */
#include "ui/UIListBoxSource.h"

UIListBoxSource::UIListBoxSource(const QString &title)
    : title(title), extendedInfo(std::make_shared<toolkit::Dictionary>())
{
}

UIListBoxSource::UIListBoxSource(const QString &title, int type) : title(title), type(type)
{
}

UIListBoxSource::UIListBoxSource(const QString &title, int counter, int type)
    : title(title), type(type), counter(counter)
{
}

UIListBoxSource::UIListBoxSource(const QString &title, const QString &subTitle, int type)
    : title(title), subTitle(subTitle), type(type)
{
}

UIListBoxSource::UIListBoxSource(const QString &title, const QString &subTitle, int counter, int type)
    : title(title), subTitle(subTitle), type(type), counter(counter)
{
}

QVariant UIListBoxSource::info(const QString &key) const
{
    // Rows made by any constructor but the title-only one end here until a dictionary is assigned.
    if (!extendedInfo)
        return {};
    return extendedInfo->lookup(key);
}
