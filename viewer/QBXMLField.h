// QBXMLField: the code editor field of the XML source view, bound to the clip that the clip
// viewer pane shows. It shows the clip's XML indented and coloured by the highlight definition
// of the clip's type (QBColorSyntax) in the user's editor colours, keeps the clip's and the
// pane's changed flags in step with its undo state, writes its text back into the clip when
// asked, finds and replaces in the XML, and finds the symbol that applies at a line for the
// symbol bar.
//
// Hosts: two back-links it never owns. parentContainer is the pane whose clip() is shown (set by
// the pane through the source view's bindPane); sourceViewContainer is the source view that
// embeds the field (set when the view opens; the field reaches the symbol bar through it).
// Every operation that needs a link and finds it unset does nothing (updateClipForce answers
// true); Paste then inserts the clipboard's text as plain text.
//
// Events: the field answers the editor's Open and TextChanged events itself (events.Open and
// events.TextChanged are its own; a host leaves them alone) and raises Opened to its host after
// its own opening steps. All other events of the editor go to the host unchanged.
//
// Opening: the ten editor colours are read from the preferences again (QBColorSyntax::init);
// line numbers, invisible characters, font and size come from "source_linenumbers",
// "source_hiddencharacters", "source_font" and "source_fontsize" (the font and size are stored
// back); autocomplete, bracket matching, auto-closing brackets and the right margin go off; the
// border, the thick caret and folding go on.
//
// Finds: every find builds a new toolkit::RegEx (PCRE) and searches the whole text from a
// character offset; a negative start means the end of the selection. A hit selects the match
// (unfolding the block that hides it) and answers the new selection start; a miss, a pattern
// that does not compile or any other failure answers -1 and shows nothing. With wrap around a
// miss beeps once and searches again from the first character. The regular-expression find
// works on the text with every line end made LF and maps the offsets back to the field's.
//
// Loading: the clip's indented text is made in pieces of a few milliseconds on a cooperative
// thread when the first piece does not make it whole, or at once for a clip parsed from a
// megabyte or more, so the window answers input meanwhile. The field is read-only and empty while it waits; a new load, a text
// set otherwise, or the field's end stops the one under way.
//
// Main thread only, like the editor.
#pragma once

#include "editor/CodeEditField.h"
#include "toolkit/Xml.h"

#include <QPointer>
#include <functional>
#include <optional>

class QBClip;
class QBClipSearchHeader;
namespace toolkit {
class Thread;
}
class QBSourceViewerControl;
class clipContainer;

class QBXMLField : public CodeEditField {
public:
    // A find or replace operation that a suggestion runs again with the bar.
    using searchDelegate = std::function<void(QBClipSearchHeader &bar)>;

    explicit QBXMLField(QWidget *parent = nullptr);
    ~QBXMLField() override;

    // -- hosts (back-links, never owned)
    QPointer<clipContainer> parentContainer;
    QPointer<QBSourceViewerControl> sourceViewContainer;
    // Raised after the field's own opening steps.
    std::function<void()> Opened;

    // -- the clip's text
    // Gives up the focus, then loads the pane's clip: the colouring of its type and its XML as
    // indented text; an empty document gives an empty text and keeps the colouring.
    // A big clip's text is made a piece at a time between events (see "Loading" below).
    virtual void getTextFromClip();
    // Loading a big clip's text: until it is ready the field shows no text and takes no edit;
    // then it shows the whole text at once. Every operation on the text (write back, find,
    // replace, paste, printing, the go-to-line dialog) first finishes a load under way.
    [[nodiscard]] bool isLoading() const { return m_loading != nullptr; }
    void finishLoading();
    // Raised when a text made between events is shown.
    std::function<void()> Loaded;
    // How long the first piece (made at once) and each later piece may take; 40 and 12 ms by
    // default. A first piece of 0 makes every clip load between events (tests do).
    static void setLoadPieces(int firstMs, int laterMs);
    // Reloads the text from the clip after a replace-all as one undoable replacement of the
    // whole text; the colouring stays.
    void getTextFromClipAfterReplace();
    // Writes the text into the pane's clip (QBClip::setClipboard(text, true)) when it has
    // unsaved edits or force, unless (without force) the clip's XML was already replaced since
    // its last analysis. False only when the clip refused the text; true otherwise. Written, the
    // text is the field's new clean point: it has no edits the clip lacks until it changes again
    // (also by an Undo).
    virtual bool updateClipForce(bool force);
    virtual bool updateClip(bool unused) { return updateClipForce(false); }
    // The text as it stands is the pane's clip as it was saved (or opened unchanged): an Undo
    // back to it takes the clip's changed mark (the window title's "*") back, as long as only
    // this field changed the clip since; a Redo away from it sets the mark again. Where this
    // field wrote other XML into the clip since (a Replace All, edits written by a switch of
    // view), the clip gets the document it was saved with back at that Undo.
    void markSaved();

    // -- colouring: the clip type's definition with the colours of the moment; the symbol bar's
    // clip type follows first. A definition that does not load leaves the previous one in place
    // (false).
    virtual bool loadColorSyntax(int clipType);

    // -- settings
    virtual void SetFont(const QString &name);
    virtual void SetFontSize(qint64 size);
    // Flip the stored preference, apply and store it; always true.
    virtual bool showLineNumbers();
    virtual bool showInvisibleCharacters();

    // -- the symbol bar
    // The symbol that applies at a line, hidden symbols skipped (see the source); its offset from
    // the start of the text. Null when none.
    [[nodiscard]] virtual DocumentSymbolPtr SymbolAtLineNotHidden(LineIndex line);

    // -- find and replace (the find bar's texts and options)
    TextPos Find(const QString &text, bool ignoreCase, bool wrap, bool redraw, TextPos start) override;
    // Selects the next match of the pattern; its start, or -1 for none (and for a pattern that
    // does not compile). A search that needs more work than a search may take raises
    // toolkit::RegExException, the selection unchanged.
    virtual TextPos FindRegEx(const QString &pattern, bool ignoreCase, bool wrap, bool dotmatch, bool greedy,
                              bool oneLine, bool redraw, TextPos start);
    // Diagnostic: the line (number from 1, " : ", its text) of the last literal match; "" for none.
    // Yields to the other cooperative threads after each match.
    virtual QString FindAll(const QString &text, bool ignoreCase);
    // Replaces every match in the pane's clip through the pane's QBClipManipulator, reloads the
    // text and reports the count; see the source for the messages.
    virtual void ReplaceAll(QBClipSearchHeader &bar);
    // When nothing was found and the find text holds "&", "<" or ">": offers its XML-escaped form;
    // accepted, it becomes the bar's find text and retry runs. True when the offer was shown.
    static bool suggestSearch(QBClipSearchHeader &bar, const searchDelegate &retry);
    // A miss of the bar's find text: the suggestion when there is one, else "was not found".
    static void reportMiss(QBClipSearchHeader &bar, const searchDelegate &retry);

    // -- the editor's operations with the clip in mind
    // A complete clip document pasted over the whole text of a clip of unknown type opens as a
    // new clip; anything else is inserted as it is.
    void Paste() override;
    void Undo() override;
    // Selects the text, revealing a folded line at its start, and scrolls it into view: all of
    // it when it fits, else from its start.
    void selectText(TextPos start, TextPos length);

protected:
    virtual void Event_TextChanged();
    virtual void Event_FieldOpen();

private:
    struct Loading;

    [[nodiscard]] std::shared_ptr<QBClip> shownClip() const;
    // Stops a load under way (its text is not shown) and gives the field its read-only state back.
    void stopLoading();
    // Shows the text of the load under way, made to its end now if it is not ready.
    void showLoaded();
    // The text as it stands is the clip's: the undo history's clean point moves here and the
    // pane's mark of unwritten text goes.
    void heldByClip();
    // Selects a match found by a find (revealing a folded line), scrolls it wholly into view
    // (ViewToCharRange) and answers the selection start.
    TextPos selectMatch(TextPos start, TextPos length, bool redraw);

    // The clip was marked changed by something else than this field since it last looked
    // (QBClip::changeMarks): from then on its saved text alone does not make it unchanged.
    void noteOtherChanges(const QBClip &clip);
    // After the field itself marked the clip changed.
    void noteOwnChange(const QBClip &clip);
    // Before the field writes XML into the clip: keeps the document the clip was saved with,
    // for an Undo back to the saved text, when the clip still holds it.
    void keepSavedDocument(const QBClip &clip);

    std::unique_ptr<Loading> m_loading;      // the load under way; null when none
    std::unique_ptr<toolkit::Thread> m_loader; // makes its pieces; ended with the load
    // -- since the saved point (markSaved)
    quint64 m_changeMarksSeen = 0;   // the clip's change marks as this field last left them
    bool m_changedElsewhere = true;  // the clip changed otherwise since (or no saved point)
    // The document the clip was saved with, kept from the field's first write of other XML into
    // the clip since the saved point (so a clip the field never wrote costs nothing here); none
    // again at the next saved point, at the next load and once the clip changed otherwise.
    std::optional<toolkit::XmlDocument> m_savedDocument;
};
