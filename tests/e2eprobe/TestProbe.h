// The test probe: an object on the session bus, built into the end-to-end tests' build of the
// program only (quillbox_e2e, QB_E2E_PROBE), never into the shipped quillbox. It answers where
// the program's widgets are on the screen, so that tests can click and read them from outside.
//
// Service org.orvenna.Quillbox6.TestProbe, object /TestProbe, interface of the same name; each
// method answers JSON text:
// - widgetRect(path): {found, x, y, width, height, visible, className, objectName, window,
//   windowX, windowY (the top-level window's place as the program knows it), matches, error,
//   and text and informativeText where the widget has them}. The path is names joined by "/": each an object name or a class name (the
//   C++ class without its namespace, or Qt's; a tool bar's button also by its action's name, a
//   button by its text without "&" or, showing only an icon, by its tooltip; a menu by its title),
//   each after the first inside the one before.
//   Visible widgets win; among several, the one highest, then leftmost on the screen.
// - cellRect(path, row, column): the same for a cell of the list or tree widget at path, with
//   the cell's text and whether its row is selected.
// - actionRect(path, action): the same for an action (by object name, or text without "&", or
//   that text up to a tab) of the menu bar, menu or tool bar at path, with {enabled, text}.
// - actionRectAt(path, index): the same for the action at the index (from 0, separators counted).
// - widgetText(path): {found, text}: the text the widget shows (a line edit's, a label's, a text
//   area's plain text), error when none is at path.
// - windows(): [{title, className, objectName, x, y, width, height, visible, active, window}]
//   for the top-level widgets (window: the X11 window, 0 while it has none).
// - focusWidget(): {className, objectName, path, text, windowActive (its window is the active
//   one)}.
// - textSelection(path): the selection of the code editor field at path: {found, start, length,
//   text (the selected text), error}.
// - clipAnalysis(): the analysis of the clip the main window shows: {found, running (not ended
//   yet), held, objects (made so far), drawn (the pane is not waiting to draw the clip view after
//   it any more)}.
// - holdClipAnalysis(objects): from now on the analysis of the clip the main window shows is held
//   (its cooperative thread suspended) as soon as it has made that many objects, as a machine too
//   busy to let it go on holds it, so that a test can act while it runs; a negative count lets a
//   held analysis go on and holds no more. Answers clipAnalysis().
// - clipOpening(): {underWay}: whether a clip asked for is still being read for the viewer.
// - fileMakerModel(): {current, pid, contextFile, tables, contextReports}: the current FileMaker
//   the program follows, its context file's name, how many table occurrences it holds for that
//   file, and how many reports have made a file the context so far.
#pragma once

namespace e2eprobe {

// Puts the probe on the session bus; called once the program is the running one.
void install();

} // namespace e2eprobe
