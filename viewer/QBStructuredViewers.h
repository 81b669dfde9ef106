// QBStructuredViewers: plugs the structured viewers of this folder into the clip viewer pane's
// slots (script steps, scripts, fields, layout objects, tables, themes, custom functions, value lists) and the inspector into the main window.
// Called once at start-up; a slot not installed here keeps the pane's stand-in.
#pragma once

namespace QBStructuredViewers {

void install();

} // namespace QBStructuredViewers
