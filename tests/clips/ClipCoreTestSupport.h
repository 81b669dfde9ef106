// Helpers of the clip-model tests: running analyses to their end on the event loop, step XML,
// and the corpus index.
#pragma once

#include "clips/QBClip.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

namespace cliptest {

inline std::string str(const QString &text)
{
    return text.toStdString();
}

// Runs the event loop until `done` holds or the iteration cap is reached.
using qbtest::spinUntil;

// A fixed number of event-loop passes (lets running analyzers take a few turns).
inline void spinFor(int iterations)
{
    spinUntil([] { return false; }, iterations);
}

// Starts the clip's analysis and drives the event loop until the clip reports it finished.
inline bool analyse(QBClip &clip)
{
    clip.updateClipObjects();
    return spinUntil([&clip] { return clip.isFinished; });
}

// One Step element in FileMaker's own form.
inline QString step(int id, bool enabled = true, const QString &name = QStringLiteral("Step"))
{
    return QStringLiteral("<Step enable=\"%1\" id=\"%2\" name=\"%3\"></Step>")
        .arg(enabled ? QStringLiteral("True") : QStringLiteral("False"))
        .arg(id)
        .arg(name);
}

inline QString snippet(const QString &children)
{
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">") + children + QStringLiteral("</fmxmlsnippet>");
}

// One row of the corpus index.
struct CorpusFile {
    QString path;     // absolute
    QString kind;     // "XMSS steps", "XMFN custom functions", ...
    int topLevelObjects = 0;
};

inline QList<CorpusFile> corpusFiles()
{
    QList<CorpusFile> files;
    for (const qbtest::CorpusEntry &entry : qbtest::corpusIndex()) {
        if (entry.columns.size() >= 6)
            files.append({entry.path, entry.columns.at(4), entry.columns.at(5).toInt()});
    }
    return files;
}

} // namespace cliptest
