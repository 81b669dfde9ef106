// Small hostile documents in the shape of FileMaker script-step clips, for the tests of every
// road a clip takes (parser, clip text, analysis and rendering, indentation, clip files, the
// recorder). FileMaker never declares an entity; a document that does, or that refers to one
// it does not declare, is refused; so is nesting deeper than the parser allows.
#pragma once

#include <QList>
#include <QString>

namespace qbtest {

struct HostileXml {
    const char *name;
    QString xml;
    bool taken;        // read as an ordinary clip
    bool entityRefusal; // refused for an entity declaration or reference
};

inline QString hostileStep(const QString &name, const QString &text)
{
    return QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"%1\"><Text>%2</Text></Step>").arg(name, text);
}

inline QList<HostileXml> hostileXmlTable()
{
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const QString open = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
    const QString close = QStringLiteral("</fmxmlsnippet>");

    // An entity of 1,000 characters used 40 times in each of 60 attributes: the clip that
    // took seconds when every attribute read expanded it again.
    QString manyUses;
    for (int i = 0; i < 40; ++i)
        manyUses += QStringLiteral("&e;");
    QString attributeSteps;
    for (int i = 0; i < 60; ++i)
        attributeSteps += hostileStep(manyUses, QStringLiteral("step %1").arg(i));
    const QString bigEntity = QStringLiteral("<!ENTITY e \"%1\">").arg(QString(1000, u'x'));

    QString nested = QStringLiteral("<!ENTITY l0 \"lol\">");
    for (int level = 1; level <= 6; ++level) {
        nested += QStringLiteral("<!ENTITY l%1 \"").arg(level);
        for (int i = 0; i < 10; ++i)
            nested += QStringLiteral("&l%1;").arg(level - 1);
        nested += QStringLiteral("\">");
    }

    QString deep = open + QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>");
    for (int i = 0; i < 10000; ++i)
        deep += QStringLiteral("<a>");
    for (int i = 0; i < 10000; ++i)
        deep += QStringLiteral("</a>");
    deep += QStringLiteral("</Text></Step>") + close;

    return {
        {"entity in attributes",
         head + QStringLiteral("<!DOCTYPE fmxmlsnippet [") + bigEntity + u']' + u'>' + open + attributeSteps + close, false,
         true},
        {"entity in text",
         head + QStringLiteral("<!DOCTYPE fmxmlsnippet [") + bigEntity + u']' + u'>' + open
             + hostileStep(QStringLiteral("# (comment)"), QStringLiteral("&e;&e;")) + close,
         false, true},
        {"nested entities",
         head + QStringLiteral("<!DOCTYPE fmxmlsnippet [") + nested + u']' + u'>' + open
             + hostileStep(QStringLiteral("# (comment)"), QStringLiteral("&l6;")) + close,
         false, true},
        {"external entity",
         head + QStringLiteral("<!DOCTYPE fmxmlsnippet [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>") + open
             + hostileStep(QStringLiteral("# (comment)"), QStringLiteral("&x;")) + close,
         false, true},
        {"parameter entity",
         head + QStringLiteral("<!DOCTYPE fmxmlsnippet [<!ENTITY % p \"<!ENTITY q 'qq'>\"> %p;]>") + open
             + hostileStep(QStringLiteral("# (comment)"), QStringLiteral("&q;")) + close,
         false, true},
        {"entity of an unread DTD",
         head + QStringLiteral("<!DOCTYPE fmxmlsnippet SYSTEM \"fmxmlsnippet.dtd\">") + open
             + hostileStep(QStringLiteral("&u;"), QStringLiteral("&u;")) + close,
         false, true},
        {"internal subset without entities",
         head + QStringLiteral("<!DOCTYPE fmxmlsnippet [<!ELEMENT fmxmlsnippet ANY><!ATTLIST Step note CDATA \"n\">]>")
             + open + hostileStep(QStringLiteral("# (comment)"), QStringLiteral("kept &amp; &#65;")) + close,
         true, false},
        {"10,000-deep nesting", deep, false, false},
    };
}

} // namespace qbtest
