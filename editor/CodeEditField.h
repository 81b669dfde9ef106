// CodeEditField: the code editor control: a canvas that shows a text in syntax colours with a
// gutter, and keeps the text, its lines, its undo history, its highlighter thread, its folds and
// its selection and scroll state. The XML source view uses it through a subclass.
//
// The class is large; its implementation is split by job:
//   CodeEditField.cpp             construction, life cycle, plain properties, metrics, the
//                                 components made on demand, line queries
//   CodeEditFieldEditing.cpp      the replace and delete paths, the whole text, saving, undo
//   CodeEditFieldHighlighting.cpp the highlighter thread and the editor's messages
//   CodeEditFieldRepaint.cpp      repaint requests, invalidation, the caret blinker
//   CodeEditFieldSymbols.cpp      document symbols and highlighted ranges
//   CodeEditFieldIndentation.cpp  indentation, also in slices after a large load
//   CodeEditFieldFolding.cpp      bracket matching and block folding
//   CodeEditFieldMapping.cpp      offsets and pixels, selection and scrolling
//   CodeEditFieldFind.cpp         literal find and the pattern test
//   CodeEditFieldPaint.cpp        the paint pass and the scratch picture for measuring
//   CodeEditFieldCaretMotion.cpp  caret motion, the character scans, paging, whole selections
//   CodeEditFieldKeys.cpp         the key event, key handling with its undo grouping, deletion
//   CodeEditFieldMouse.cpp        presses, drags, releases, multiple clicks, wheel, block hover
//   CodeEditFieldClipboard.cpp    the Edit menu, the contextual menu, copying, drops of text
//   CodeEditFieldAutocomplete.cpp the host's completions, the grey completion, placeholders
//
// Units: offsets, lengths and columns count characters (code points, TextPos.h) from the start
// of the text; line indices count from 0; x and y are points from the field's top-left corner;
// colours are 0xRRGGBB, where 0 (black) stands for "unset" in the places that say so.
//
// Events: the host handles the field's events by setting the hooks in `events`. An event whose
// hook is empty is not raised: a Boolean answer then counts as false and an object as null.
//
// Repaints: operations mark lines (InvalidateLine) and ask for a repaint (Redraw); IgnoreRepaint
// is a nesting count that holds requests back. The constructor raises it once, so that a host's
// initial property values request nothing; the field's own opening (Event_Open) ends that level,
// so no host has to remember to, and a host that lowers it by hand as well changes nothing (the
// count never goes below 0). A request ends in one paint of the whole view, except two that
// repaint only what changed when the view shows nothing that lasts one pass only (a selection,
// a partner bracket, coloured ranges, a suggestion, a host's overlay, hidden lines) and is
// scrolled and sized as in the last pass: a typed key's or an undo step's single edit repaints
// its lines, and when it adds or removes lines it moves the pixels of the lines below and
// repaints the gutter below it (RedrawEdit); the highlighter's report of coloured lines repaints
// those lines (RedrawInvalidLines).
//
// Threads: the field lives on the main thread. Its highlighter (a cooperative thread) reports
// over the editor's message bus, from its own fiber: lines coloured, the lines on screen done,
// and (queued to the main thread) the end of its run. The lines lock (LinesLock over the line
// table) is held only for stretches without a yield, by the highlighter for one line at a time
// and by the field for one edit, one undo step, one paint or one slice of re-indentation.
//
// Ownership: the field owns its text storage, line table, undo manager, highlighter, timers and
// selections; the syntax definition is shared with the host; the scroll bars are the host's.
// Undo records and the highlighter hold the field weakly, through a small forwarding object that
// the field keeps for its whole life.
#pragma once

#include "AutocompleteOptions.h"
#include "CharSelection.h"
#include "CharSelectionManager.h"
#include "DataRange.h"
#include "DocumentSymbol.h"
#include "HighlightDefinition.h"
#include "MessageReceiver.h"
#include "TextLine.h"
#include "TextPos.h"
#include "toolkit/Canvas.h"
#include "toolkit/Dictionary.h"
#include "toolkit/TextStream.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRegion>
#include <QRgb>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QElapsedTimer;
class QInputMethodEvent;
class QScrollBar;
class DecodedText;
class GapBuffer;
class LineHighlighter;
class LineManager;
class ModifiedLineRangeManager;
class SuggestionWindow;
class UndoManager;

namespace toolkit {
class DragItem;
class FolderItem;
class Graphics;
class MenuItem;
class Picture;
class Timer;
} // namespace toolkit

class CaretBlinker;
class CodeEditFieldLink;
class CodeEditFieldPrinter;

class CodeEditField : public toolkit::Canvas, public MessageReceiver {
public:
    // The events the field raises to its host, in the order of its event table.
    struct Events {
        std::function<AutocompleteOptionsPtr(const QString &prefix)> AutocompleteOptionsForPrefix;
        // The bracket pair just matched: the opening one and its offset, the closing one and its.
        std::function<void(const QString &opening, TextPos openingOffset, const QString &closing, TextPos closingOffset)>
            BlockCharsMatched;
        std::function<void()> Close;
        std::function<bool(toolkit::MenuItem &base, int x, int y)> ConstructContextualMenu;
        std::function<void()> EnableMenuItems;
        std::function<void()> GotFocus;
        std::function<void(LineIndex line, int x, int y)> GutterClicked;
        std::function<void()> HighlightingComplete;
        std::function<void()> HorizontalScrollValueChanged;
        std::function<bool(const QString &key)> KeyDown;
        std::function<void(LineIndex lineCount)> LineCountChanged;
        std::function<void()> LostFocus;
        std::function<void(float pixels)> MaxLineLengthChanged;
        std::function<bool(int x, int y)> MouseDown;
        std::function<void()> MouseExit;
        std::function<void(int x, int y)> MouseMove;
        std::function<void(int x, int y)> MouseUp;
        std::function<void()> Open;
        std::function<void(LineIndex line, toolkit::Graphics &g, int x, int y, int width, int height)> PaintAboveLine;
        std::function<void(LineIndex line, toolkit::Graphics &g, int x, int y, int width, int height)> PaintBelowLine;
        std::function<void(toolkit::Graphics &g, int textAreaX)> PaintOver;
        std::function<void(const QString &label, LineIndex line, const TextLinePtr &textLine,
                           const TextPlaceholderPtr &placeholder, bool flag)>
            PlaceholderSelected;
        std::function<void()> ScrollValuesChanged;
        // line counts from 1, column from 0 (the start's offset within its line).
        std::function<void(LineIndex line, TextPos column, TextPos length)> SelChanged;
        std::function<bool(int &x, int &y)> ShouldDisplaySuggestionWindowAtPos;
        std::function<bool(const QString &key, bool optionsFound)> ShouldTriggerAutocomplete;
        std::function<void()> TextChanged;
        std::function<void(TextPos offset, const QString &text)> TextInserted;
        std::function<void(TextPos offset, const QString &text)> TextRemoved;
        std::function<bool(LineIndex line, QRgb &color)> UseBackgroundColorForLine;
        std::function<std::shared_ptr<toolkit::Picture>(LineIndex line)> UseBookmarkIconForLine;
        std::function<void()> VerticalScrollValueChanged;
    };
    Events events;

    // Bracket pairs: an opener and a closer pair up by their position in the two strings.
    static inline const QString BlockOpeners = QStringLiteral("([{");
    static inline const QString BlockClosers = QStringLiteral(")]}");
    // Texts of more lines than this are shown without folding.
    static constexpr LineIndex MaxLinesForFolding = 15000;

    explicit CodeEditField(QWidget *parent = nullptr);
    ~CodeEditField() override;

    // ---- text and editing -----------------------------------------------------------------------
    // The whole text. Setting it reloads storage and lines (no line-ending conversion), resets
    // the undo history (or, with disableReset, records one undoable replacement), puts the caret
    // at 0 and starts highlighting; a read-only field takes it too.
    [[nodiscard]] QString Text() const;
    void setText(const QString &text);
    // The same with the text decoded ahead of time (a very large text, decoded between events).
    void setText(DecodedText &&decoded);
    // The characters of a range; empty for an offset below 0 or a length below 1.
    [[nodiscard]] QString Text(TextPos offset, TextPos length) const;
    [[nodiscard]] TextPos TextLength() const;
    [[nodiscard]] QString SelText() const;
    // Replaces the selection as one new undo step; the caret ends behind the new text.
    void setSelText(const QString &text);
    // The replace path with the caller's range and text: one undoable step, line endings
    // converted, events raised. Refused with a beep in a read-only field.
    void Insert(TextPos offset, const QString &text);
    void Replace(TextPos offset, TextPos length, const QString &text, bool markForIndentation);
    // The line's characters with its line ending; empty outside the lines.
    [[nodiscard]] QString GetLine(LineIndex line) const;
    // Replaces the selection by the clipboard's text (nothing without text on the clipboard).
    virtual void Paste();
    [[nodiscard]] static QString LTrimLines(const QString &text);
    [[nodiscard]] static QString Reverse(const QString &text);
    // Writes the text to a temporary file beside file and puts it in place; the dirty count and
    // the changed-line marks are cleared. False only for a null file; a failure of the file
    // raises IOException and leaves them as they were. The file type name has no effect.
    bool Save(const toolkit::FolderItem &file, const QString &fileTypeName,
              std::optional<toolkit::TextStream::Encoding> encoding);
    bool Save(const toolkit::FolderItem &file, std::optional<toolkit::TextStream::Encoding> encoding);

    // -- undo
    virtual void Undo();
    virtual void Redo();
    [[nodiscard]] bool CanUndo();
    [[nodiscard]] bool CanRedo();
    void ResetUndo();
    void ResetUndoDirtyFlag();
    // Whether the text differs from its state at the last reset or save, by the undo history.
    [[nodiscard]] bool IsDirty();
    [[nodiscard]] bool IsUndoing();
    [[nodiscard]] qint64 CurrentUndoEventID() const { return CurrentEventID; }
    void DisableUndoHandling();
    // An id for a new undo group: the tick count, but never the id handed out last, so two
    // groups opened within one tick stay two groups.
    [[nodiscard]] static qint64 newUndoEventID();

    // ---- highlighting, symbols and ranges -----------------------------------------------------------
    [[nodiscard]] HighlightDefinitionPtr SyntaxDefinition() const { return mSyntaxDefinition; }
    void setSyntaxDefinition(const HighlightDefinitionPtr &definition);
    [[nodiscard]] bool HighLighterTaskBusy() const;
    // Marks every line changed and highlights again.
    void ReHighlight();
    // The symbol that applies at a line (its own, the block's, or the nearest above), with its
    // offset from the start of the text; null when none.
    [[nodiscard]] DocumentSymbolPtr SymbolAtLine(LineIndex line);
    // The first symbol of a line (its LineSymbols' first entry), or null.
    [[nodiscard]] static DocumentSymbolPtr firstSymbolOf(const TextLinePtr &line);
    [[nodiscard]] DocumentSymbolPtr CaretSymbol() { return SymbolAtLine(CaretLine()); }
    // Every symbol of the lines that hold symbols, offsets from the start of the text.
    [[nodiscard]] QList<DocumentSymbolPtr> DocumentSymbols();
    // The number of lines that hold symbols.
    [[nodiscard]] qint64 SymbolCount() const;
    // Lays a coloured range over the text (merged with touching ranges of its colour); no repaint.
    void HighlightCharacterRange(TextPos offset, TextPos length, QRgb color, bool rounded);
    void ClearHighlightedCharacterRanges();
    [[nodiscard]] AutocompleteOptionsPtr CurrentAutocompleteOptions() const { return mCurrentAutocompleteOptions; }

    // ---- repaints --------------------------------------------------------------------------------
    void Redraw(bool force);
    void InvalidateLine(LineIndex line);
    void InvalidateAllLines() { InvalidateLine(-1); }
    [[nodiscard]] bool IgnoreRepaint() const { return mIgnoreRepaintCount > 0; }
    void setIgnoreRepaint(bool on);
    void ForceHonorRepaint() { mIgnoreRepaintCount = 0; }
    // Repaints the lines of the last edit (see Repaints above); a whole repaint where it cannot.
    void RedrawEdit();
    // Repaints the marked lines (see Repaints above); a whole repaint where it cannot.
    void RedrawInvalidLines();
    // Repaints the caret's line when it is on screen (the caret blinker's tick).
    void RedrawCaret();
    void enableBlinker(bool on);
    // The field's steps on losing the focus, for a host whose container loses it.
    void loseFocus();
    void ClearDirtyLines();
    // Whether a repaint was requested since the last paint pass.
    [[nodiscard]] bool RedrawRequested() const { return mRedrawEverything; }

    // ---- indentation --------------------------------------------------------------------------------
    [[nodiscard]] QString indentStr(qint64 levels);
    void ReindentText();
    void ReindentText(LineIndex first, LineIndex last);

    // ---- brackets and folding ---------------------------------------------------------------------
    [[nodiscard]] bool IsBlockChar(const QString &text);
    // The offset of the partner bracket, or -1; the partner character goes to the out-argument.
    [[nodiscard]] TextPos NextBlockChar(const QString &opener, TextPos offset, QString &closer);
    [[nodiscard]] TextPos PreviousBlockChar(const QString &closer, TextPos offset, QString &opener);
    void HighlightClosingBlock(const QString &opener, TextPos offset);
    void HighlightOpeningBlock(const QString &closer, TextPos offset);
    [[nodiscard]] LineIndex OpeningBlockLineForLine(LineIndex line);
    void ToggleLineFold(LineIndex line);
    void FoldBlockAtCaretPos();
    void FoldAllLines();
    void UnfoldAllLines();
    [[nodiscard]] qint64 FoldingOffset();
    [[nodiscard]] bool EnableLineFoldings() const { return mEnablelinefoldings; }
    void setEnableLineFoldings(bool on);

    // ---- offsets and pixels, selection and scrolling ---------------------------------------------
    // The offset on the line nearest to x (points from the start of the line's text, visual
    // indentation included); never past the line's delimiter.
    [[nodiscard]] TextPos offsetForXPos(const TextLinePtr &line, qint64 x);
    [[nodiscard]] double XposForOffset(const TextLinePtr &line, TextPos offset);
    // The point of the offset's caret: x of the caret, y of the bottom of its row. A missing line
    // leaves x and y as they were.
    void XYAtCharPos(TextPos offset, LineIndex line, qint64 &x, qint64 &y);
    void XYAtCharPos(TextPos offset, qint64 &x, qint64 &y);
    // Scrolls so that the offset is in view: a line above the view becomes the first row, one
    // in or below the last wholly shown row becomes that row (rows by the field's height now,
    // not by the last paint); sideways only when the offset lies left of the text area or at or
    // past the right edge, which puts it RightScrollMargin points from the right edge.
    void ViewToCharPos(LineIndex line, TextPos offset);
    void ViewToCharPos(TextPos offset);
    // Scrolls so that the range lies wholly in view, for the places the program itself moves the
    // selection to (a find's match, a line gone to, a symbol's line): its lines when they fit
    // the view's wholly shown rows (else its first line), and sideways the part on its first
    // line with a margin of up to RightScrollMargin at the right (centred when the margins do
    // not fit, its start at the left edge when it is wider than the view and its start is out
    // of view). A range already in view does not scroll.
    void ViewToCharRange(TextPos start, TextPos end);
    // The field's top-left corner on the screen.
    void getFieldXY(qint64 &x, qint64 &y) const;
    // The offset under a point of the field, or -1 when no line is there.
    [[nodiscard]] TextPos CharPosAtXY(qint64 x, qint64 y);
    [[nodiscard]] TextPos CharPosAtLineNum(LineIndex line);
    [[nodiscard]] TextPos CaretColumn();
    // Sets selection and caret (a negative length selects backwards), keeping them inside the
    // text, out of line delimiters and folded blocks, with placeholders whole; scrolls the caret
    // into view and raises SelChanged.
    void changeSelection(TextPos start, TextPos length, bool flag);
    // Sets both scroll positions, clamped; drives the scroll bars and raises the scroll events.
    void changeScrollValues(qint64 x, qint64 firstRow);
    void CalculateMaxHorizontalSB();
    void CalculateMaxVerticalSB();
    // The host's scroll bars (either may be null); the field sets their ranges and values.
    void SetScrollbars(QScrollBar *horizontal, QScrollBar *vertical);
    [[nodiscard]] qint64 caretDesiredColumn();
    void updateDesiredColumn(TextPos offset);

    // ---- find --------------------------------------------------------------------------------------------
    // Finds the literal text from start (negative: behind the selection), selects it (revealing
    // folded lines) and answers its offset; -1 when not found. With wrap, a failed search beeps
    // and searches again from the start.
    virtual TextPos Find(const QString &text, bool ignoreCase, bool wrap, bool repaint, TextPos start);
    // The pattern that finds text literally: the 14 characters "\()[]{}?*+|^$." escaped.
    [[nodiscard]] static QString literalPattern(const QString &text);
    // Whether the pattern matches anywhere in the text (the scanning tests' one search).
    [[nodiscard]] static bool matchesRegex(const QString &pattern, const QString &text);

    // ---- input: caret motion, scrolling commands, keys, mouse, menus, clipboard, drops, autocomplete
    // (implemented in CodeEditFieldCaretMotion.cpp, CodeEditFieldKeys.cpp, CodeEditFieldMouse.cpp,
    // CodeEditFieldClipboard.cpp and CodeEditFieldAutocomplete.cpp)

    // -- caret motion: one step by character, word (Option), line end (Command), page (Option)
    // or to the text's ends (Command); Shift grows the selection from the caret, its anchor.
    void moveCaretLeft(bool lineBoundary);
    void moveCaretRight(bool lineBoundary);
    void moveCaretUp(bool page, bool far);
    void moveCaretDown(bool page, bool far);
    // -- character classes (one character: a word character, white space) and the scans. A
    // forward scan never looks at the character at the offset, a backward one never at the one
    // before it; forward scans answer the text length, backward ones 0, when nothing passes.
    [[nodiscard]] static bool IsAlpha(const QString &text);
    [[nodiscard]] static bool IsWhitespace(const QString &text);
    [[nodiscard]] TextPos nextAlpha(TextPos offset);
    [[nodiscard]] TextPos nextNonAlpha(TextPos offset);
    [[nodiscard]] TextPos nextCharInSet(TextPos offset, const QString &pattern);
    // Stops before limit (a negative limit: the text length).
    [[nodiscard]] TextPos nextNonWhitespace(TextPos offset, qint64 limit);
    [[nodiscard]] TextPos previousAlpha(TextPos offset);
    [[nodiscard]] TextPos previousNonAlpha(TextPos offset);
    [[nodiscard]] TextPos previousNonWhitespace(TextPos offset);
    [[nodiscard]] TextPos previousCharInSet(TextPos offset, const QString &pattern);
    [[nodiscard]] TextPos previousLineDelimiter(TextPos offset);
    // The run of word characters and full stops around the caret (length 0 when none).
    [[nodiscard]] TextSegment CurrentWord();

    // -- scrolling commands (the caret stays) and whole selections
    void PageUp();
    void PageDown();
    void ScrollHome();
    void ScrollEnd();
    void SelectAll();
    // Selects the line without its ending, unfolding what hides it; beeps outside the lines.
    void SelectLine(LineIndex line, bool redraw);

    // -- keys: the field's own handling of one key string (see toolkit::Keyboard); true when it
    // used the key. Also reached by the keys the suggestion window passes on.
    bool HandleKeyDown(const QString &key);
    // Backspace (forward false) or forward Delete: a placeholder beside the caret goes whole, a
    // selection goes, else a character, or with Option the word run beside it.
    void DeleteChars(bool forward);

    // -- the Edit menu (bound to the items of these names while the field has the focus)
    void Copy();
    bool menuEditCut();
    bool menuEditCopy();
    bool menuEditPaste();
    bool menuEditClear();
    bool menuEditSelectAll();

    // -- autocomplete
    // Asks the host for the completions of the word at the caret; true when it offered some
    // (they are then CurrentAutocompleteOptions).
    bool fetchAutocompleteOptions();
    // The grey completion after a caret at the end of its line's text.
    void AutocompleteEOL();
    // Accepts the grey completion, or opens the suggestion window below the caret.
    void AutocompleteManual();
    void AutocompleteOptionSelected(const QString &option);
    // Selects the next placeholder of the text after the caret, wrapping to the start.
    void SelectNextPlaceholder();
    [[nodiscard]] QString TrailingSuggestion() const { return trailingSuggestion; }
    [[nodiscard]] SuggestionWindow *CurrentSuggestionWindow() const;

    // ---- metrics and line queries ----------------------------------------------------------------
    [[nodiscard]] qint64 TextHeight();
    void setTextHeight(qint64 height) { mTextHeight = height; }
    [[nodiscard]] qint64 GutterWidth() { return LineNumOffset(); }
    [[nodiscard]] qint64 MaxVisibleLines();
    [[nodiscard]] qint64 RightMarginAtPixel();
    void setRightMarginAtPixel(qint64 pixels);
    [[nodiscard]] LineIndex LineCount();
    [[nodiscard]] QString LineDelimiter();
    [[nodiscard]] bool LineHasBookmark(LineIndex line);
    [[nodiscard]] std::shared_ptr<toolkit::Picture> LineIcon(LineIndex line);
    void setLineIcon(LineIndex line, const std::shared_ptr<toolkit::Picture> &icon);
    [[nodiscard]] LineIndex LineNumAtCharPos(TextPos offset);
    [[nodiscard]] TextPos LineOffset(LineIndex line);
    // The line table, for the objects that act on the field (undo records, the lines lock).
    [[nodiscard]] LineManager &private_lines() { return lines(); }

    // ---- properties --------------------------------------------------------------------------------
    [[nodiscard]] TextPos SelStart() const { return mSelStart; }
    void setSelStart(TextPos offset);
    [[nodiscard]] TextPos SelLength() const { return mSelLength; }
    void setSelLength(TextPos length);
    [[nodiscard]] TextPos CaretPos() const { return mCaretPos; }
    void setCaretPos(TextPos offset);
    [[nodiscard]] LineIndex CaretLine() const { return mCaretline; }
    [[nodiscard]] qint64 ScrollPosition() const { return mscrollPosition; }
    void setScrollPosition(qint64 firstRow);
    [[nodiscard]] qint64 ScrollPositionX() const { return mScrollPositionX; }
    void setScrollPositionX(qint64 x);

    [[nodiscard]] QString TextFont() const { return mTextFont; }
    void setTextFont(const QString &name);
    [[nodiscard]] qint64 TextSize() const { return mTextSize; }
    void setTextSize(qint64 size);
    [[nodiscard]] QString LineNumbersTextFont() const { return mLinenumberstextfont; }
    void setLineNumbersTextFont(const QString &name);
    [[nodiscard]] qint64 LineNumbersTextSize() const { return mLinenumberstextsize; }
    void setLineNumbersTextSize(qint64 size);
    [[nodiscard]] qint64 TabWidth() const { return mTabwidth; }
    void setTabWidth(qint64 width);
    [[nodiscard]] qint64 LeftMarginOffset() const { return mLeftMarginOffset; }
    void setLeftMarginOffset(qint64 pixels);

    [[nodiscard]] QRgb BackColor() const { return mBackColor; }
    void setBackColor(QRgb color);
    [[nodiscard]] QRgb TextColor() const { return mTextColor; }
    void setTextColor(QRgb color);
    [[nodiscard]] QRgb TextSelectionColor() const { return mTextselectioncolor; }
    void setTextSelectionColor(QRgb color);
    [[nodiscard]] QRgb CaretColor() const { return mCaretColor; }
    void setCaretColor(QRgb color);
    [[nodiscard]] QRgb BorderColor() const { return mFrameColor; }
    void setBorderColor(QRgb color);
    [[nodiscard]] QRgb DirtyLinesColor() const { return mDirtylinescolor; }
    void setDirtyLinesColor(QRgb color);
    [[nodiscard]] QRgb GutterBackgroundColor() const { return mGutterBackgroundColor; }
    void setGutterBackgroundColor(QRgb color);
    [[nodiscard]] QRgb GutterSeparationLineColor() const { return mGutterSeparationLineColor; }
    void setGutterSeparationLineColor(QRgb color);
    [[nodiscard]] QRgb LineNumbersColor() const { return mLineNumbersColor; }
    void setLineNumbersColor(QRgb color);

    [[nodiscard]] bool Border() const { return mDrawFrame; }
    void setBorder(bool on);
    [[nodiscard]] bool DisplayDirtyLines() const { return mDisplaydirtylines; }
    void setDisplayDirtyLines(bool on);
    [[nodiscard]] bool DisplayInvisibleCharacters() const { return mDisplayInvisibleCharacters; }
    void setDisplayInvisibleCharacters(bool on);
    [[nodiscard]] bool DisplayLineNumbers() const { return mDisplayLineNumbers; }
    void setDisplayLineNumbers(bool on);
    [[nodiscard]] bool DisplayRightMarginMarker() const { return mDisplayrightmarginmarker; }
    void setDisplayRightMarginMarker(bool on);
    [[nodiscard]] bool ThickInsertionPoint() const { return mThickInsertionPoint; }
    void setThickInsertionPoint(bool on) { mThickInsertionPoint = on; }
    [[nodiscard]] bool ReadOnly() const { return mReadOnly; }
    void setReadOnly(bool on);
    [[nodiscard]] bool IndentVisually() const { return mIndentVisually; }
    void setIndentVisually(bool on);
    [[nodiscard]] bool KeepEntireTextIndented() const { return mKeepEntireTextIndented; }
    void setKeepEntireTextIndented(bool on);

    // The field that last gained the keyboard focus (cleared when it closes).
    [[nodiscard]] static CodeEditField *CurrentFocusedField() { return mCurrentfocusedfield; }

    // -- plain settings (read where the behaviour they steer happens)
    bool AutoCloseBrackets = false;
    bool AutocompleteAppliesStandardCase = true;
    bool AutoIndentNewLines = true;
    QRgb BracketHighlightColor = 0xFFFF00;
    bool ClearHighlightedRangesOnTextChange = true;
    bool disableReset = false;            // the next Text assignment is one undoable step
    bool EnableAutocomplete = false;
    bool enableLineFoldingSetting = false; // folding was on before a long text switched it off
    bool HighlightBlocksOnMouseOverGutter = false;
    bool HighlightMatchingBrackets = true;
    qint64 HighlightMatchingBracketsMode = 0; // 0: circle the partner; else a highlight
    qint64 IndentPixels = 16;
    std::shared_ptr<toolkit::Dictionary> MouseOverBlock; // the block shown under the mouse, or null
    qint64 RightScrollMargin = 150;

    // -- components, made on first read
    [[nodiscard]] GapBuffer &TextStorage();
    [[nodiscard]] LineManager &lines();
    // Releases the line table (null) or puts another in place; an assigned table is not
    // registered for messages.
    void setLines(std::shared_ptr<LineManager> table);
    [[nodiscard]] UndoManager &UndoMgr();
    void setUndoMgr(std::shared_ptr<UndoManager> manager);
    [[nodiscard]] ModifiedLineRangeManager &modifiedLines();
    void setModifiedLines(std::shared_ptr<ModifiedLineRangeManager> ranges);
    // The lines painted last: offset the first, length how many (-1 until painted again after a
    // new definition).
    [[nodiscard]] DataRange &VisibleLineRange();
    [[nodiscard]] QHash<LineIndex, QVariant> &BookmarkTable();
    [[nodiscard]] CharSelectionManager &HighlightedRanges();
    void setHighlightedRanges(std::shared_ptr<CharSelectionManager> ranges);
    [[nodiscard]] QHash<LineIndex, bool> &invalidLines();

    // -- the shared gutter pictures, loaded once
    [[nodiscard]] static std::shared_ptr<toolkit::Picture> BlockStartImage();
    [[nodiscard]] static std::shared_ptr<toolkit::Picture> BlockEndImage();
    [[nodiscard]] static std::shared_ptr<toolkit::Picture> BlockFoldedImage();
    [[nodiscard]] static std::shared_ptr<toolkit::Picture> BookmarkImage();

    // ---- bookmarks, line marks, drag pictures and printing ---------------------------------------
    // (CodeEditFieldBookmarks.cpp, CodeEditFieldDragImage.cpp)
    // Bookmarks sit on line indices, not on text: a line inserted above a bookmarked line leaves
    // the bookmark on its index. Indices are not checked against the line count.
    void AddBookmark(LineIndex line);
    // Nothing at all, not even a repaint, for a line without a bookmark.
    void ClearBookmark(LineIndex line);
    void ClearBookmarks();
    // The bookmarked line indices, ascending.
    [[nodiscard]] QList<LineIndex> BookmarkList();
    // Drops every line's gutter icon and marks all lines; the next repaint shows it.
    void ClearLineIcons();
    // Inserts at the end of the text, as any insertion: one undoable step.
    void AppendText(const QString &text);
    // Sets g to the field's font in plain style and makes a printer over the field's text and
    // lines (shared, not copied: the text must not change while it prints).
    [[nodiscard]] std::unique_ptr<::CodeEditFieldPrinter> CodeEditFieldPrinter(toolkit::Graphics &g);
    // A picture of the selected text (its first 200 characters), wrapped at the field's width,
    // for the pointer of a text drag.
    [[nodiscard]] std::shared_ptr<toolkit::Picture> SelectedTextDragImage();
    // The shared 1 x 1 picture of the right-margin line: red, mostly transparent.
    [[nodiscard]] static std::shared_ptr<toolkit::Picture> RightMarginLineImage();

    // -- MessageReceiver
    void receiveMessage(Message &message) override;

    // Throws std::logic_error naming the first broken rule of the field's state (selection and
    // caret inside the text, caret line holding the caret, no caret between a CR and its LF,
    // scroll inside its range).
    void checkInvariants();

protected:
    // -- the toolkit's events
    void Event_Open() override;
    void Event_Close() override;
    void Event_GotFocus() override;
    void Event_LostFocus() override;
    void Event_Paint(toolkit::Graphics &g, const QList<QRect> &areas) override;
    bool focusNextPrevChild(bool next) override; // Tab is text here, not focus navigation

    // Paints the whole field into g.
    virtual void drawContents(toolkit::Graphics &g);

    // ---- painting around the text (CodeEditFieldOverlays.cpp) ------------------------------------
    // Each draws into the paint pass's context at the pass's positions.
    // The caret at the offset (the caret itself, or the drop point of a text drag); flips the
    // blink phase and draws on every second call.
    void PaintCaret(TextPos offset, toolkit::Graphics &g, qint64 gutterWidth);
    // Circles the partner bracket at blockBeginPosX/Y, shifted right by indentOffset.
    void PaintHighlightedBlock(toolkit::Graphics &g, qint64 indentOffset);
    void paintGutterBackground(toolkit::Graphics &g);
    // The gutter cell of a drawn line: number or marker picture, changed-line mark, fold marker.
    void paintGutterCell(toolkit::Graphics &g, LineIndex index, const TextLine &line, qint64 top);
    void paintRightMarginMarker(toolkit::Graphics &g);
    // Dims the text area but for the MouseOverBlock rectangle.
    void paintMouseOverBlock(toolkit::Graphics &g);
    // The coloured ranges of one drawn line: host ranges, coloured words, the selection, the
    // matching bracket; later ones over earlier ones. Without the focus the ranges that lose
    // their colour then take `unfocused` (EditFieldGlobals::UnfocusedSelectionColor).
    void paintLineRanges(toolkit::Graphics &g, LineIndex index, const TextLine &line, qint64 top,
                         const CharSelection &selection, QRgb unfocused);
    // The columns a range covers on a drawn line, square (a rounded range's corners reach past
    // them): from x, width wide; none when the range leaves the line out.
    struct RangeSpan {
        qint64 x = 0;
        qint64 width = 0;
    };
    [[nodiscard]] std::optional<RangeSpan> rangeSpan(const CharSelection &range, LineIndex index, const TextLine &line,
                                                     int width);
    // The text of a drawn line (TextLine::Paint at x on the baseline, with the field's colour,
    // selection and indentation): where `selected` covers it, in colours that stand out from the
    // selection's colour `behind` (Graphics::setTextBackdrop, the field's text colour preferred).
    void paintLineText(toolkit::Graphics &g, TextLine &line, double x, double baseline, bool displayInvisible,
                       bool drawLeadingWhitespace, const std::optional<RangeSpan> &selected, QRgb behind);
    // A small picture whose graphics measure text in the field's font (plain style).
    [[nodiscard]] toolkit::Picture &tmpPicture();

    // -- the two edit paths and their common tail
    void private_replace(TextPos offset, TextPos length, const QString &text, bool markForIndentation,
                         qint64 eventID, bool keepSelection, bool skipBracketMatching);
    void private_remove(TextPos offset, TextPos length, bool moveCaretBack);
    // A raw replacement: no undo record, selection change, highlighting or event.
    void internalReplace(TextPos offset, TextPos length, const QString &text);
    void HandleTextChanged();

    // -- the highlighter
    LineHighlighter *highLighterTask(bool create);
    void Highlight();
    void HighlightNow();
    void StopHighlighter();
    void LineHighlighted(LineIndex line);
    void LineCountChanged(LineIndex unused);
    void MaxLineLengthChanged(LineIndex line);
    void LineSymbolsRemoved(const TextLineList &lines);
    void AutocompleteCancelled(bool giveBackFocus);

    // -- indentation
    bool private_indentline(LineIndex index, bool discardWhitespace, std::optional<QString> &state);
    // Re-indents the lines waiting for it: those on screen at once, the rest in slices.
    void updateIndentation();

    // -- metrics
    [[nodiscard]] qint64 LineNumOffset();
    // The row a line is shown in (its index, less the lines folded away above it).
    [[nodiscard]] qint64 rowOfLine(LineIndex line);
    void setLineNumOffset(qint64) { mlineNumOffset = 0; }

    // -- input events and their helpers (see the input files named above)
    bool Event_KeyDown(const QString &key) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseExit() override;
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) override;
    void Event_EnableMenuItems() override;
    bool Event_ConstructContextualMenu(toolkit::MenuItem &base, int x, int y) override;
    bool Event_ContextualMenuAction(toolkit::MenuItem &hitItem) override;
    bool Event_DragEnter(toolkit::DragItem &drag, int action) override;
    bool Event_DragOver(int x, int y, toolkit::DragItem &drag, int action) override;
    void Event_DropObject(toolkit::DragItem &drag, int action) override;
    // Whether this release completed a double (a triple) click; the selection is then made.
    bool checkDoubleClick(qint64 x, qint64 y);
    bool checkTripleClick(qint64 x, qint64 y);
    // Ends the series of clicks: the next release counts as a first click.
    void forgetClicks();
    // Outlines the block that holds the line (the hover over the fold strip of the gutter).
    void CreateMouseOverBlockHighlight(LineIndex line);
    void handleDoubleClick();
    void handleTripleClick();
    void HandleDragOnGutter(qint64 x, qint64 y);
    void HandleVerticalMouseDrag(qint64 x, qint64 y);
    void HandleHorizontalMouseDrag(qint64 x, qint64 y);
    // Drags the selected text away; returns when the drag has ended.
    void HandleTextDrag(qint64 x, qint64 y);
    // The system's double-click interval in ticks.
    [[nodiscard]] static qint64 doubleClickTicks();
    // Binds the Edit menu's five items to the field's handlers (while it has the focus).
    void bindEditMenu();
    // Clears the grey completion and, for a caret at the end of its line's text, offers a new one.
    void updateTrailingSuggestion();

    // -- state for the painting and the input handling (see the member comments)
    qint64 AutocompleteSuggestionInsertionX = 0;
    qint64 blockBeginPosX = 0; // where the partner bracket stands; -1 for none
    qint64 blockBeginPosY = 0;
    CaretBlinker *caretBlinker = nullptr; // owned (QObject child); made with the text storage
    TextPos desiredColumnCharPos = 0;
    QPointer<SuggestionWindow> currentSuggestionWindow; // the open pop-up, or null
    bool cursorIsIbeam = true;
    qint64 CurrentEventID = 0; // the current undo group; 0: the next edit opens one
    bool DragTextOnDrag = false;
    TextPos DragTextPos = 0;
    std::optional<DataRange> DragTextSelection;
    bool fullRefresh = false;
    std::shared_ptr<toolkit::Picture> Gutter;
    bool hasFocus = false;
    QPointer<QScrollBar> horizontalSB;
    QPointer<QScrollBar> verticalSB;
    qint64 lastClickTicks = 0;
    quint64 lastPressCount = 0; // toolkit::PressCount() at this field's last press
    qint64 lastDragTicks = 0;
    qint64 lastTripleClickTicks = 0;
    qint64 lastDrawnTopLine = 0;
    TextPos lastLongestLineLength = 0;
    float lastLongestLinePixels = 0;
    CharSelectionPtr MatchingBlockHighlight;
    CharSelectionPtr previouslyDrawnSelection;
    QString trailingSuggestion;
    bool typing = false;

private:
    // setText's steps around putting the text in the store (`store`).
    void loadText(const QString &text, const std::function<void()> &store);
    friend class CodeEditFieldLink;
    friend class CaretBlinker;

    // The lines that hold symbols, in the order they were first found; null until the first.
    class SymbolLines {
    public:
        void insert(const TextLinePtr &line);
        void remove(const TextLine *line);
        void clear();
        [[nodiscard]] bool contains(const TextLine *line) const { return m_order.contains(line); }
        [[nodiscard]] qint64 count() const { return qint64(m_lines.size()); }
        [[nodiscard]] TextLineList lines() const;

    private:
        std::map<quint64, TextLinePtr> m_lines; // by the order of insertion
        QHash<const TextLine *, quint64> m_order;
        quint64 m_next = 0;
    };

    // A table edit in progress: the line table's messages of changed lines and of the longest
    // line wait until the table is whole again, and the changed-line marks of the highlighter
    // move with the lines the edit adds or removes before the edit's own lines are marked.
    class TableEdit;
    struct DeferredMessage {
        int kind;
        LineIndex a;
        LineIndex b;
    };
    // The replace path; verbatim stores the text's line endings as they are (undo and redo).
    void replaceRange(TextPos offset, TextPos length, const QString &text, bool markForIndentation, bool verbatim,
                      qint64 eventID, bool keepSelection, bool skipBracketMatching);
    void handleLinesChanged(LineIndex first, LineIndex count);
    void setSelectionAfterReplace(TextPos offset, TextPos oldLength, TextPos newLength, bool keepSelection);
    [[nodiscard]] TextLinePtr lineAt(LineIndex index);
    // Whether the offset lies between the CR and the LF of a CR LF.
    [[nodiscard]] bool betweenCrAndLf(TextPos offset);
    [[nodiscard]] LineIndex firstShownLine();
    void redrawThreadSafe();
    // Starts the one-shot timer that carries the highlighter fiber's repaint requests.
    void armRedrawTimer();
    // Whether the view on screen is the last pass's and holds nothing that lasts one pass only,
    // so that a repaint of some rows leaves it right.
    [[nodiscard]] bool rowsRepaintable();
    // The widget rectangle of a line's row (an empty one off screen), for a view without hidden
    // lines.
    [[nodiscard]] QRect rowRect(LineIndex line);
    // Asks for the repaint of the marked lines' rows and of the gutter; false (nothing asked)
    // when a whole repaint is due instead.
    bool updateInvalidRows(QRegion area);
    void indentSlice();
    // Brings the text store's gap to the caret in slices between events, when it is far from it,
    // so that the next key typed there moves no text (after a load, the gap is in the middle).
    void followCaretWithGap();
    void moveGapSlice();
    // Re-indents waiting lines from the first one: until stopAfter (when 0 or more), until the
    // budget is spent (with a clock), or until the first unchanged line past the last waiting
    // one. True when no line waits any more.
    bool indentWaitingLines(LineIndex stopAfter, qint64 budgetNanoseconds, const QElapsedTimer *clock = nullptr);
    void raiseSelChanged();
    void replayUndoStep(bool redo);
    void showPartnerBracket(TextPos partner);
    // Marks every line and asks for a repaint.
    void repaintAll();

    // -- configuration and stored properties
    QRgb mBackColor = 0;
    QRgb mCaretColor = 0;
    QRgb mDirtylinescolor = 0xFF9999;
    bool mDisplayInvisibleCharacters = false;
    bool mDisplayLineNumbers = false;
    bool mDisplaydirtylines = false;
    bool mDisplayrightmarginmarker = false;
    bool mDrawFrame = false;
    bool mEnablelinefoldings = false;
    QRgb mFrameColor = 0;
    QRgb mGutterBackgroundColor = 0;
    QRgb mGutterSeparationLineColor = 0;
    bool mIndentVisually = false;
    bool mKeepEntireTextIndented = false;
    qint64 mLeftMarginOffset = 0;
    QRgb mLineNumbersColor = 0;
    QString mLinenumberstextfont = QStringLiteral("System");
    qint64 mLinenumberstextsize = 9;
    bool mReadOnly = false;
    qint64 mRightmargin = 0;
    qint64 mTabwidth = 4;
    QRgb mTextColor = 0;
    QString mTextFont;
    qint64 mTextSize = 0;
    QRgb mTextselectioncolor = 0;
    bool mThickInsertionPoint = true;
    HighlightDefinitionPtr mSyntaxDefinition; // shared with the host

    // -- the components (made on first read) and the highlighter
    std::shared_ptr<GapBuffer> mTextstorage;
    std::shared_ptr<LineManager> mLines;
    std::shared_ptr<UndoManager> mUndomgr;
    std::shared_ptr<ModifiedLineRangeManager> mModifiedlines;
    std::shared_ptr<DataRange> mVisibleLineRange;
    std::shared_ptr<QHash<LineIndex, QVariant>> mBookmarktable;
    std::shared_ptr<CharSelectionManager> mHighlightedranges;
    std::shared_ptr<QHash<LineIndex, bool>> mInvalidlines;
    std::unique_ptr<LineHighlighter> mHighlighter;
    std::unique_ptr<SymbolLines> CurrentDocumentSymbols;
    std::shared_ptr<CodeEditFieldLink> m_link; // what undo records and the highlighter hold weakly
    std::unique_ptr<toolkit::Picture> sharedTmpPicture;

    // -- state
    TextPos mSelStart = 0;
    TextPos mSelLength = 0;
    TextPos mCaretPos = 0;
    LineIndex mCaretline = 0;
    qint64 mscrollPosition = 0;
    qint64 mScrollPositionX = 0;
    qint64 mMaxVisibleLines = 0;
    qint64 mTextHeight = 0;   // the font's line height; 0: measure again
    qint64 mlineNumOffset = 0; // the gutter width; 0: measure again
    qint64 mIgnoreRepaintCount = 0;
    bool mConstructionHoldsRepaint = true; // the constructor's level, ended by the first Event_Open
    QString mIndentString;
    QString blockCharsPattern;
    AutocompleteOptionsPtr mCurrentAutocompleteOptions;
    bool CaretState = false;
    bool Dragging = false;
    bool isDoubleClick = false;
    qint64 lastMouseDownX = 0;
    qint64 lastMouseDownY = 0;
    qint64 lastMouseUpX = 0;
    qint64 lastMouseUpY = 0;
    bool loadingDocument = false;
    bool mRedrawCaret = false;
    bool mRedrawEverything = false;
    bool mWindowIsClosing = false;
    LineIndex selectedLine = 0;
    QString OptionForTrailingSuggestion;
    toolkit::Timer *mRedrawTimer = nullptr;  // owned (QObject child); carries thread requests
    toolkit::Timer *mIndentTimer = nullptr;  // owned (QObject child); runs the indentation slices
    toolkit::Timer *mGapTimer = nullptr;     // owned (QObject child); moves the store's gap to the caret
    LineIndex mIndentBacklog = -1;           // first line of a loaded text not indented yet; -1: none
    int m_tableEdits = 0;                    // nesting of TableEdit
    // The table edits since the last repaint request: how many, the first line of the last one
    // and the lines it added (negative: removed).
    int m_editsSinceRedraw = 0;
    LineIndex m_editLine = -1;
    LineIndex m_editDelta = 0;
    // What the last paint pass showed, for a repaint of some rows only.
    struct ShownView {
        bool valid = false;     // a pass has run since the view last changed as a whole
        bool transient = false; // it drew something that lasts one pass only
        qint64 top = 0;         // the scroll positions
        qint64 left = 0;
        qint64 gutter = 0;
        qint64 pitch = 0;
        QSize size;
        LineIndex caretLine = -1; // where it drew the caret
    } m_shown;
    QRegion m_paintArea;       // the area the pass in progress repaints; empty: all of it
    bool m_threadWantsAll = false; // a whole repaint was asked for from the highlighter's fiber
    QList<DeferredMessage> m_deferred;        // line-table messages held during a table edit

    static inline QPointer<CodeEditField> mCurrentfocusedfield;
    static inline QPointer<CodeEditField> DragSource; // the field a text drag started from
};
