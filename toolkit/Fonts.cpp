#include "toolkit/Fonts.h"

#include "toolkit/Text.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace toolkit {

bool isSystemFontName(const QString &name)
{
    return name.isEmpty() || sameText(name, QLatin1StringView("System"));
}

bool isSmallSystemFontName(const QString &name)
{
    return sameText(name, QLatin1StringView("SmallSystem"));
}

QFont fontNamed(const QString &name)
{
    // Without a GUI application (a command-line tool) there is no desktop font: Qt's default.
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (sameText(name, QLatin1StringView("Monaco"))) {
        if (gui)
            return QFontDatabase::systemFont(QFontDatabase::FixedFont);
        QFont fixed(QStringLiteral("monospace"));
        fixed.setStyleHint(QFont::TypeWriter);
        return fixed;
    }
    QFont f = gui ? QGuiApplication::font() : QFont();
    if (!isSystemFontName(name) && !isSmallSystemFontName(name))
        f.setFamilies({name});
    return f;
}

QString familyOf(const QString &databaseEntry)
{
    const QString entry = databaseEntry.trimmed();
    if (entry.endsWith(u']')) {
        const qsizetype open = entry.lastIndexOf(QStringLiteral(" ["));
        if (open > 0)
            return entry.left(open).trimmed();
    }
    return entry;
}

QStringList fontFamilies()
{
    QStringList families;
    for (const QString &entry : QFontDatabase::families()) {
        const QString family = familyOf(entry);
        if (!families.contains(family, Qt::CaseInsensitive))
            families.append(family);
    }
    return families;
}

} // namespace toolkit
