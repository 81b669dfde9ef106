#include "clips/XMSSAnalyzer.h"

#include "clips/QBClip.h"
#include "clips/QBScriptStepsObject.h"

#include <memory>

void XMSSAnalyzer::analyse()
{
    QBClip *const target = clip();
    const toolkit::XmlDocument document = target->clipBoard(); // alive until this run ends
    target->clipObjects.clear();
    // The steps directly under the root fmxmlsnippet (the XPath /fmxmlsnippet/Step).
    const toolkit::XmlNodeList nodes = document.childElements("fmxmlsnippet").first().childElements("Step");

    // First pass: levels only. No step is rendered before every step has its level.
    target->clipObjects.reserve(nodes.size());
    qint64 running = 0;
    for (const toolkit::XmlNode &node : nodes) {
        const auto step = std::make_shared<QBScriptStepsObject>(node);
        step->level = running;
        switch (step->levelAction()) {
        case 1:
            ++running;
            break;
        case -1:
            if (running > 0) {
                --step->level;
                --running;
            }
            break;
        case -2:
            if (running > 0)
                --step->level;
            break;
        default:
            break;
        }
        target->clipObjects.append(step);
        toolkit::Thread::yield();
    }

    // Second pass: render every step and join the texts.
    QString summary;
    const qsizetype count = target->clipObjects.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QBClipObjectPtr object = target->clipObjects.at(i); // a copy: rendering yields, and the list may change meanwhile
        object->refresh();
        summary += object->clipInfo;
        if (i < count - 1)
            summary += QBClip::kLineEnding;
        toolkit::Thread::yield();
    }
    target->clipInfo = summary;
}
