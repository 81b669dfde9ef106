#include "clips/XMSSAnalyzer.h"

#include "clips/QBClip.h"
#include "clips/QBScriptStepsObject.h"

#include <algorithm>
#include <memory>

void XMSSAnalyzer::analyse()
{
    QBClip *const target = clip();
    const toolkit::XmlDocument document = target->clipBoard(); // alive until this run ends
    target->clipObjects.clear();
    // First pass: levels only. No step is rendered before every step has its level. The list of
    // the step elements ends with this pass (each step holds its own element), so its megabyte
    // for a large script is free before the texts are made.
    {
        // The steps directly under the root fmxmlsnippet (the XPath /fmxmlsnippet/Step).
        const toolkit::XmlNodeList nodes = document.childElements("fmxmlsnippet").first().childElements("Step");
        target->clipObjects.reserve(nodes.size());
        int running = 0; // at most one level a step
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
    }

    // Second pass: render every step; then join the texts into one text of their exact size
    // (a large script's summary is megabytes: grown by appending, it would hold up to twice that
    // while every step's own text is alive).
    const qsizetype count = target->clipObjects.size();
    qsizetype length = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QBClipObjectPtr object = target->clipObjects.at(i); // a copy: rendering yields, and the list may change meanwhile
        object->refresh();
        length += object->clipInfo.size();
        toolkit::Thread::yield();
    }
    QString summary;
    summary.reserve(length + std::max<qsizetype>(count - 1, 0) * QBClip::kLineEnding.size());
    for (qsizetype i = 0; i < count && i < target->clipObjects.size(); ++i) {
        summary += target->clipObjects.at(i)->clipInfo;
        if (i < count - 1)
            summary += QBClip::kLineEnding;
    }
    target->clipInfo = summary;
}
