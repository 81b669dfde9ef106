#include "clips/XMSCAnalyzer.h"

#include "clips/QBClip.h"
#include "clips/QBScriptDefinitionObject.h"

#include <memory>
#include <vector>

using toolkit::ThreadKilled;
using toolkit::XmlNode;

namespace {

// One element whose children are being walked: the root or a group.
struct Level {
    XmlNode parent;
    int count;     // its number of child nodes, taken once
    int next;      // the index of the next child to visit
    qint64 parentID; // the id its children get as parentScriptID
};

} // namespace

QBClipObjectPtr XMSCAnalyzer::appendNode(const XmlNode &node, qint64 parentID)
{
    if (node.isNull() || !node.isElement())
        return nullptr;
    auto entry = std::make_shared<QBScriptDefinitionObject>(node, parentID);
    clip()->clipObjects.append(entry);
    return entry;
}

void XMSCAnalyzer::analyse()
{
    QBClip *const target = clip();
    const toolkit::XmlDocument document = target->clipBoard(); // alive until this run ends
    target->clipObjects.clear();
    const XmlNode root = document.documentElement();
    if (root.isNull())
        return; // no root element: no entries, and the summary stays as it was
    target->clipInfo.clear();

    std::vector<Level> stack;
    stack.push_back({root, root.childCount(), 0, 0});
    while (!stack.empty()) {
        Level &level = stack.back();
        if (level.next >= level.count) {
            stack.pop_back();
            continue;
        }
        const XmlNode child = level.parent.child(level.next++);
        const qint64 parentID = level.parentID;
        try {
            const QBClipObjectPtr entry = appendNode(child, parentID);
            const auto *definition = dynamic_cast<const QBScriptDefinitionObject *>(entry.get());
            if (definition && definition->type() == QBScriptDefinitionObject::ScriptType::Group) {
                auto *group = static_cast<QBScriptDefinitionObject *>(entry.get());
                // `level` may dangle after this push; it is not used again in this turn.
                stack.push_back({child, child.childCount(), 0, group->scriptID()});
            }
        } catch (const ThreadKilled &) {
            throw;
        } catch (...) {
            // This entry (and, if it was appended, its members) is left out; its siblings are not.
        }
        toolkit::Thread::yield();
    }
}
