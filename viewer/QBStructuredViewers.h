// QBStructuredViewers: plugs the structured viewers of this folder into the clip viewer pane's
// slots (script steps, fields, layout objects, tables) and the inspector into the main window.
// Called once at start-up; a slot not installed here keeps the pane's stand-in.
#pragma once

namespace QBStructuredViewers {

void install();

} // namespace QBStructuredViewers
