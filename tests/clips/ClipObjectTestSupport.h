// Helpers of the clip-object tests: documents from text, the clip that owns a document, the
// corpus files by kind, and readable failures for texts.
#pragma once

#include "clips/ClipTools.h"
#include "clips/QBClip.h"
#include "clips/QBClipObject.h"
#include "common/TestSupport.h"
#include "toolkit/Xml.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace clipobjtest {

// The first node that the query selects in the document (fails the test when none).
inline toolkit::XmlNode select(const toolkit::XmlNode &context, const QString &query)
{
    const toolkit::XmlNode node = context.xpath(query).first();
    EXPECT_FALSE(node.isNull()) << query.toStdString();
    return node;
}

// A clip holding the text as its document (installed unchanged, so its flags start clear).
inline std::shared_ptr<QBClip> clipOf(const QString &text)
{
    auto clip = std::make_shared<QBClip>();
    EXPECT_TRUE(clip->setClipboard(text, false)) << text.left(200).toStdString();
    return clip;
}

// Links objects to their clip, as the clip does after an analysis.
inline void link(const QBClipObjectList &objects, const std::shared_ptr<QBClip> &clip)
{
    for (const QBClipObjectPtr &object : objects)
        object->clip = clip;
}

// Plain serialisation of a node, without declaration.
inline QString text(const toolkit::XmlNode &node)
{
    toolkit::XmlWriteOptions options;
    options.declaration = false;
    return node.toString(options);
}

// The plain text form of a document given as text, as a clip gives its own
// (clipBoardAsClipBoardString): so a test states the expected XML in any form.
inline QString fmText(const QString &xml)
{
    return ClipTools::XmlText(toolkit::XmlDocument(xml));
}

// The corpus files whose kind (INDEX.tsv) begins with the prefix, as absolute paths.
inline QStringList corpusFiles(const QString &kindPrefix)
{
    QStringList files;
    for (const qbtest::CorpusEntry &entry : qbtest::corpusIndex()) {
        if (entry.columns.size() > 4 && entry.columns.at(4).startsWith(kindPrefix))
            files.append(entry.path);
    }
    return files;
}

} // namespace clipobjtest
