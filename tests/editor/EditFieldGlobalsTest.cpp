// The editor's colour shades and the common prefix used by autocompletion.
#include "editor/EditFieldGlobals.h"

#include <QList>
#include <gtest/gtest.h>

TEST(EditFieldGlobals, ShadesAreOpaqueAndClamped)
{
    struct Case {
        const char *name;
        QRgb result;
        QRgb expected;
    };
    const QList<Case> cases = {
        {"darker floors at 0", EditFieldGlobals::DarkerColor(0x0AC8FF, 30), 0x00AAE1},
        {"lighter caps at 255", EditFieldGlobals::LighterColor(0xFA0080, 10), 0xFF0A8A},
        {"inverted", EditFieldGlobals::InvertColor(0x0080FF), 0xFF7F00},
        {"darker drops the transparency byte", EditFieldGlobals::DarkerColor(0x7F102030, 0), 0x102030},
        {"lighter drops it too", EditFieldGlobals::LighterColor(0xFF000000, 0), 0x000000},
        {"inverted drops it too", EditFieldGlobals::InvertColor(0x80FFFFFF), 0x000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(EditFieldGlobals, CommonPrefixIgnoresLetterCase)
{
    struct Case {
        QString a;
        QString b;
        TextPos expected;
    };
    const QList<Case> cases = {
        {"Apple", "apricot", 2},
        {"abc", "ABCD", 3},
        {"Key", "keyword", 3},
        {"", "anything", 0},
        {QString::fromUcs4(U"\U0001F600x"), QString::fromUcs4(U"\U0001F600y"), 1}, // an astral character counts one
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditFieldGlobals::LongestCommonPrefixIndex(c.a, c.b), c.expected) << c.a.toStdString();
    EXPECT_EQ(EditFieldGlobals::InternalEncoding(), QStringConverter::Utf8);
}
