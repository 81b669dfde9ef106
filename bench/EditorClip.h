// The big clip of the editor benchmarks, shared by them: the first 100,000 lines of the ~10 MB
// script document, and the two editors that show it fully coloured (the field as the XML view
// sets it up, QScintilla with its XML lexer), each made once per run at 900 x 700; and clips of
// one line of five million characters (letters alone, and short words), shown the same ways.
#pragma once

#include <QString>

#include <memory>

class CodeEditField;
#ifdef QB_HAVE_QSCINTILLA
class QsciScintilla;
#endif

namespace editorclip {

constexpr int Width = 900;
constexpr int Height = 700;
constexpr int Lines = 100000;

// The first 100,000 lines of the script document (without the last line's ending).
const QString &clipText();
// The first `lines` lines of the script document, the same way (made anew at each call).
QString firstLines(int lines);
// The field with the clip, every line coloured and indented.
CodeEditField &colouredField();
// A step whose text is one line of 5,000,000 characters (data written as text: no blank in it),
// on the middle of five lines, with the markers "MARK0" to "MARK9" spread along it.
const QString &longLineText();
// The field with that text as the XML view shows it, every line coloured and indented.
CodeEditField &colouredLongLineField();
// The same step whose text is one line of 5,000,000 characters of short words (a long comment
// or a pasted text), and the field that shows it so, in the XML view's fixed-pitch font or in a
// proportional one a user may pick (proportionalFont: the desktop's).
const QString &longLineOfWordsText();
CodeEditField &colouredLongLineOfWordsField(bool proportional = false);
QString proportionalFont();
#ifdef QB_HAVE_QSCINTILLA
// QScintilla with the same text, font size and line numbers, every line coloured by its lexer.
QsciScintilla &colouredScintilla();
// QScintilla with the long-line text, coloured; and with the line of words.
QsciScintilla &colouredLongLineScintilla();
QsciScintilla &colouredLongLineOfWordsScintilla();
// A new QScintilla set up the same way (its XML lexer, font, line numbers, folding), no text yet.
std::unique_ptr<QsciScintilla> newScintilla();
#endif

} // namespace editorclip
