// QBScriptDefinitionObject: one entry of a scripts clip: a script, a script group (folder) or
// a separator, from one `Script` or `Group` element.
//
// Promises
// - refresh reads every kind of element, also one without child nodes (separators, empty
//   scripts). A script gets one QBScriptStepsObject per child node of its LIVE element, in
//   document order; groups and separators have no steps (a group's members are separate
//   entries of the clip).
// - Kind: a `name` of "-" is a Separator whatever the element; otherwise a `Group` element
//   (any case) is a Group; anything else a Script.
// - `scriptID` is read from `id` (decimal, fraction cut toward zero, 0 when missing) and read
//   again only while it holds the marker -1; `name` re-reads while empty.
// - Write-through setters: a changed name, groupCollapsed (groups only), runFullAccess
//   (scripts only) or includeInMenu is stored, written into the clip's own element and the
//   clip marked changed; an empty name and a name equal to the current one without regard to
//   case are ignored. write() sets `name`, then `groupCollapsed` (group) or `runFullAccess`
//   (script), then `includeInMenu`, as "True"/"False".
#pragma once

#include "clips/QBClipObject.h"

class QBScriptDefinitionObject : public QBClipObject {
public:
    enum class ScriptType { Script = 0, Group = 1, Separator = 2 };

    // Stores the node, reads it at once, then keeps the id of the group that holds the entry
    // (0 at the top level).
    explicit QBScriptDefinitionObject(const toolkit::XmlNode &node, qint64 parentScriptID = 0);

    QString name();
    void setName(const QString &value);
    ScriptType type() const { return mtype; }
    qint64 scriptID();
    bool groupCollapsed() const { return mgroupCollapsed; }
    void setGroupCollapsed(bool value);
    bool runFullAccess() const { return mrunFullAccess; }
    void setRunFullAccess(bool value);
    bool includeInMenu() const { return mincludeInMenu; }
    void setIncludeInMenu(bool value);

    void refresh() override;

    // The snippet form of QBClipObject::snippetDocument (a group with everything inside it,
    // a script with all its steps).
    [[nodiscard]] static std::optional<toolkit::XmlDocument> getAsClipBoard(const QBClipObjectList &objects);

    QBClipObjectList scriptsteps; // scripts only: one QBScriptStepsObject per child node
    qint64 parentScriptID = 0;    // id of the enclosing group; 0 at the top level

protected:
    virtual void write();

private:
    QString mname;
    ScriptType mtype = ScriptType::Script;
    bool mgroupCollapsed = false;
    bool mincludeInMenu = false;
    bool mrunFullAccess = false;
    qint64 mscriptID = -1; // -1: not read yet
};
