#include "clips/QBAnalyzer.h"

#include "clips/QBClip.h"

#include <memory>

using toolkit::ThreadKilled;

QBAnalyzer::QBAnalyzer()
{
    setPriority(kPriority);
}

QBAnalyzer::~QBAnalyzer() = default;

void QBAnalyzer::analyse()
{
}

void QBAnalyzer::Event_Run()
{
    QBClip *const target = m_clip;
    if (!target)
        return;
    // The counted reference lives on this thread's stack, not in a member: it keeps the clip,
    // and through it this analyzer, alive until the run has ended, and a clip whose analysis
    // never got its first turn is not kept alive by a reference cycle. Declared first, so it
    // is released last; nothing of this object is touched after that.
    const std::shared_ptr<QBClip> keepAlive = target->clipRef();

    try {
        analyse();
        target->summaryMade();
    } catch (const ThreadKilled &) {
        throw;
    } catch (...) {
        // An object that could not be built ends the analysis here; the views show what was
        // built so far.
    }
    try {
        target->postAnalyse();
    } catch (const ThreadKilled &) {
        throw;
    } catch (...) {
        // Still marked finished below: a viewer polling isFinished must never wait forever.
    }
    target->isFinished = true;
}

void QBAnalyzer::analyseNodes(const QString &query, const ObjectFactory &make)
{
    QBClip *const target = m_clip;
    // Our own handle: the clip may be given a new document while this analysis runs, and the
    // tree read here must stay alive until the analysis has stopped.
    const toolkit::XmlDocument document = target->clipBoard();
    target->clipObjects.clear();
    const toolkit::XmlNodeList nodes = document.xpath(query);
    QString summary;
    const int count = nodes.size();
    for (int i = 0; i < count; ++i) {
        const QBClipObjectPtr object = make(nodes.item(i));
        target->clipObjects.append(object);
        summary += object ? object->clipInfo : QString();
        if (i < count - 1)
            summary += QBClip::kLineEnding;
        toolkit::Thread::yield();
    }
    target->clipInfo = summary;
}
