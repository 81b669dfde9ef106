// QBScriptStepsObject: the clip object of one FileMaker script step (a `Step` element with the
// attributes `id`, `name` and `enable`).
//
// Promises
// - Construction stores the node only: nothing is read or rendered until the step is
//   refreshed, its name or id is read, or levelAction asks for its block role.
// - refresh() reads the attributes (name, id truncated toward zero with non-numbers as 0,
//   enable == "True" without regard to case; a missing `enable` means disabled), clears
//   containsError and then renders the step through dispatchAnalyse(). XML errors while
//   reading end the read quietly; an error inside the renderer ends the render quietly, so the
//   step keeps what was rendered up to it.
// - levelAction() reads the attributes the same way without rendering (the next refresh then
//   renders from that read instead of reading them again), and answers the step's
//   effect on the block indentation: 1 opens (68 If, 71 Loop), -1 closes (70 End If, 73 End
//   Loop), -2 is a middle part (69 Else, 125 Else If), 0 otherwise, and 0 for a disabled step,
//   a step without node and a step whose XML cannot be read.
// - `level` is set by the creator (the script-step analyzer) before the step is rendered; the
//   step's text carries no indentation, the renderer indents the preview by it.
// - A step object never changes its XML (write() does nothing).
// - `name`, `scriptstepid` and `preview` render an unread step on first read; StepName and
//   the renderer read the id as stored, so a step whose id reads as -1 (or cannot be read)
//   never starts a second render from inside its own. More generally, no read (nor refresh)
//   made while this step renders, on the same thread, starts another render of it: a step
//   without `name` attribute would otherwise recurse without end.
//
// Rendering: the step renderer lives in a later layer (steps/) and plugs in through
// setRenderer(); dispatchAnalyse() hands the step to it. The renderer fills clipInfo and
// containsError and hands over its preview as a painter (setRenderedPreview): the picture is
// drawn from the recorded runs on its first read, so a 10 MB script's analysis keeps a few
// runs per step instead of a 1000-pixel picture. Until a renderer is installed, a render does
// nothing (the text stays empty and there is no preview).
//
// Concurrency: cooperative threads only (the analyzer's fiber and the main thread). A render
// works on its own state and hands its result over in one step, so two renders of one object
// that interleave at a yield each leave what a single render leaves.
#pragma once

#include "clips/QBClipObject.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QBScriptStepsObject : public QBClipObject {
public:
    // Stores the node only.
    explicit QBScriptStepsObject(const toolkit::XmlNode &node);
    ~QBScriptStepsObject() override;

    // Reads the attributes, then renders the step.
    void refresh() override;
    // The step's block role (see the class comment); renders nothing.
    virtual int levelAction();

    // The step's `name` attribute; reading an unread step (empty name) refreshes it first.
    QString name();
    // Ignored when empty or equal to the current name without regard to case.
    void setName(const QString &value);
    // The step's `id`; reading a step whose attributes were not read yet refreshes it first.
    qint64 scriptstepid();
    // Ignored when -1 or unchanged.
    void setScriptstepid(qint64 value);
    [[nodiscard]] bool Enabled() const { return mEnabled; }
    void setEnabled(bool value) { mEnabled = value; }

    // The preview picture of the last render: the step's line drawn in colours on a
    // transparent picture (the mask is its alpha). Reading it before any render renders the
    // step; null when no render got as far as starting its preview.
    QImage preview();
    // The step kind's name in the preference language (FileMaker's script-step names). For a
    // step kind the table has no name for (steps newer than the table), the name FileMaker
    // wrote on the step; the id as decimal text when there is neither. Renders an unread step.
    QString StepName();
    // The table's name for a step id, else the step's own name (ids above 0 only), else the id.
    [[nodiscard]] static QString stepNameFor(qint64 stepId, const QString &nameAttribute);
    // FileMaker's database-engine word for the key in the preference language; the key as
    // decimal text when there is none.
    [[nodiscard]] static QString GetDBEngineString(qint64 key);
    // The preference "language" as text ("" before the preferences are loaded).
    [[nodiscard]] static QString language();

    // -- the renderer's seam
    // Renders one step: called by dispatchAnalyse after the attributes were read.
    using Renderer = std::function<void(QBScriptStepsObject &step)>;
    // Installs the renderer; returns the previous one. An empty renderer makes renders do nothing.
    static Renderer setRenderer(Renderer renderer);
    // Draws a render's preview picture; called at most once, on the preview's first read.
    using PreviewPainter = std::function<QImage()>;
    // The renderer's hand-over of a new preview: replaces the picture of any earlier render.
    void setRenderedPreview(PreviewPainter painter);
    // The same for a preview drawn by rendering the step again: a plain function, so that the
    // tens of thousands of steps of a large script, which all hand over the same one, hold one
    // bit each instead of a painter.
    using PreviewRedraw = QImage (*)(QBScriptStepsObject &step);
    void setRenderedPreview(PreviewRedraw redraw);
    // The id as the last read of the attributes left it (-1 before any read); never renders.
    [[nodiscard]] qint64 storedStepId() const { return mscriptstepid; }
    // The name attribute as the last read left it; never renders.
    [[nodiscard]] const QString &storedName() const { return *mName; }

    // The snippet form of QBClipObject::snippetDocument.
    [[nodiscard]] static std::optional<toolkit::XmlDocument> getAsClipBoard(const QBClipObjectList &objects);

protected:
    // Does nothing: a step object never changes its XML.
    virtual void write();
    // Renders the step from its node into clipInfo and its preview, through the installed
    // renderer (without one: nothing).
    virtual void dispatchAnalyse();

    // Reads name, id and enable from the element into the fields and clears containsError.
    // Raises the XML layer's errors.
    void readAttributes();

    // The name attribute: one of the step names kept for the whole program, shared by every step
    // that carries it (a script has tens of thousands of steps but a few dozen names), or, for
    // a name the table does not keep or one set by setName, a text of the step's own
    // (mNameOwned). Never null.
    const QString *mName;
    // Points mName at a kept name, or at a new text of the step's own.
    void keepName(const QString *kept);
    void ownName(const QString &name);
    qint64 mscriptstepid = -1; // the id as last read
    // The preview drawn or its painter, made only when a step has either beyond a redraw (a large
    // script's steps are rendered for their text; few are ever drawn).
    struct DrawnPreview {
        QImage image;           // the drawn preview; null until its first read
        PreviewPainter painter; // draws the last render's preview; dropped once drawn
    };
    std::unique_ptr<DrawnPreview> mDrawn;
    // Whether a render of this step is under way on the calling thread. The renders under way
    // are listed apart from the steps (rarely more than one at a time), so no step carries a
    // list of its own.
    [[nodiscard]] bool renderingHere() const;

    // The small fields last and together: a large script has tens of thousands of steps.
public:
    int level = 0;              // indentation level, never negative; set by the creator
    bool containsError = false; // set by a renderer whose line shows a missing reference

protected:
    bool mEnabled : 1 = true;
    bool mAttributesRead : 1 = false; // keeps "not read yet" apart from an id that reads as -1
    // levelAction read the attributes and no refresh has used that read yet: the next refresh
    // renders from it instead of reading them again.
    bool mAttributesFresh : 1 = false;
    // The last render handed over a redraw, the one the steps' text-only renders share (any other
    // is held in mDrawn as a painter); dropped once drawn.
    bool mRedrawDue : 1 = false;
    bool mNameOwned : 1 = false;
};
