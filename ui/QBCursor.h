// QBCursor: the cursor that tells the user what a drop will do while a drag passes over the
// browser and the clip lists. Drag actions are the toolkit's: 1 copy, 2 move, 3 link (alias);
// any other action leaves the cursor as it is. Shown through UIMacCursors' theme cursors, so
// during a drag each becomes the drag's answer (copy, move, link or refused).
#pragma once

namespace QBCursor {

void copyIcon();        // the copy arrow
void notAllowedIcon();  // not allowed
// 1 the copy arrow, 2 the plain arrow, 3 the alias arrow.
void standardDragIcon(int action);
// 1 the copy arrow, 2 the plain arrow, 3 not allowed (no aliases here).
void standardDragNoAliasIcon(int action);

} // namespace QBCursor
