// XMSCAnalyzer: the analyzer of script clips (XMSC): scripts, script groups (folders) and
// separators out of FileMaker's script workspace. Makes one flat list of
// QBScriptDefinitionObject entries in pre-order (a group right before its members, a group's
// members with their own members before the next entry of the group's level); every entry
// records in parentScriptID the scriptID of the group whose element holds it, 0 at the top.
// Only the children of Group entries are visited (a script's steps are its own objects).
//
// The walk uses an explicit stack, so a deeply nested document cannot overflow the thread's
// stack. Elements only become entries: comments and other text between the elements are
// skipped. An entry that cannot be built is left out and the walk goes on with its next
// sibling. A script clip has no summary: clipInfo is always empty after an analysis.
#pragma once

#include "clips/QBAnalyzer.h"

class XMSCAnalyzer : public QBAnalyzer {
protected:
    void analyse() override;
    // One entry: builds the object for the node with the parent id and appends it to the
    // clip's objects; returns it (null when the node is not an element). Raises what building
    // raises.
    virtual QBClipObjectPtr appendNode(const toolkit::XmlNode &node, qint64 parentID);
};
