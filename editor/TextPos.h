// Positions in the code editor's text model.
//
// Every offset, index and length of the editor's text counts characters, one per Unicode code
// point (an astral character such as U+1F600 counts one, although QString holds it in two
// UTF-16 units); line indices start at 0. A search that finds nothing gives -1.
#pragma once

#include <QtGlobal>

using TextPos = qint64;   // a character offset or a length in characters
using LineIndex = qint64; // a line index, or a number of lines
