// A long step list made of the corpus's own script steps, for the tests and the benchmarks that
// open a big script-step clip as a user has one: FileMaker's one-line XML of a script-step clip
// (one step list, every step directly under the root) holding the steps of the corpus's script
// and script-step clips, in the index's order, repeated until the clip has the size asked for.
// About 10 MB of them are some 57,000 steps of every kind the corpus has, comments with long
// texts, calculations and nested If and Loop blocks.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>

namespace qbcorpus {

// The Step elements of a document that no other Step holds, as written there.
inline QByteArrayList topLevelSteps(const QByteArray &xml)
{
    QByteArrayList steps;
    qsizetype depth = 0;
    qsizetype start = -1;
    for (qsizetype at = xml.indexOf('<'); at >= 0; at = xml.indexOf('<', at + 1)) {
        const bool closing = xml.mid(at, 7) == "</Step>";
        const bool opening = xml.mid(at, 5) == "<Step" && at + 5 < xml.size()
                             && (xml.at(at + 5) == ' ' || xml.at(at + 5) == '>' || xml.at(at + 5) == '/');
        if (opening) {
            const qsizetype end = xml.indexOf('>', at);
            if (end < 0)
                break;
            if (xml.at(end - 1) == '/') { // <Step ... />
                if (depth == 0)
                    steps.append(xml.mid(at, end + 1 - at));
                continue;
            }
            if (depth++ == 0)
                start = at;
        } else if (closing && depth > 0 && --depth == 0) {
            steps.append(xml.mid(start, at + 7 - start));
        }
    }
    return steps;
}

// The clip, of at least `bytes`, from the corpus in that folder (qbcorpus::folder(), as the
// tests and the benchmarks find it); empty when the corpus is not there or holds no steps.
inline QByteArray longStepList(const QString &dir, qsizetype bytes)
{
    if (dir.isEmpty())
        return {};
    QFile index(dir + QStringLiteral("/INDEX.tsv"));
    if (!index.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList steps;
    const QByteArrayList lines = index.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayList columns = lines.at(i).split('\t');
        const QByteArray kind = columns.value(4);
        if (!kind.startsWith("XMSS") && !kind.startsWith("XMSC"))
            continue;
        QFile file(dir + u'/' + QString::fromUtf8(columns.first()));
        if (file.open(QIODevice::ReadOnly))
            steps += topLevelSteps(file.readAll());
    }
    if (steps.isEmpty())
        return {};
    const QByteArray head = "<fmxmlsnippet type=\"FMObjectList\">";
    const QByteArray tail = "</fmxmlsnippet>";
    QByteArray xml = head;
    xml.reserve(bytes + 64 * 1024);
    for (qsizetype i = 0; xml.size() + tail.size() < bytes; ++i)
        xml += steps.at(i % steps.size());
    return xml + tail;
}

} // namespace qbcorpus
