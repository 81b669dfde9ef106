// The pane's base, the views' bases, and the stand-ins that serve a slot until its real view is
// installed (see clipContainer.h).
#include "viewer/clipContainer.h"

#include "app/Prefs.h"
#include "clips/QBClip.h"
#include "platform/SyntheticInput.h"
#include "toolkit/TextArea.h"
#include "viewer/QBClipManipulator.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <array>

clipContainer::clipContainer(QWidget *parent)
    : QBClipViewerPane(parent)
{
}

// Defaulted here and not in the header, because the header only forward-declares QBClipManipulator
// and the unique_ptr needs the complete type to delete it.
clipContainer::~clipContainer() = default;

QBClipManipulator &clipContainer::clipManipulator()
{
    // The first call makes the manipulator and later calls return the same object, so a reference
    // a view obtains stays valid until the pane is destroyed. There is no lock, so calls must stay
    // on the main thread.
    if (!m_clipManipulator)
        m_clipManipulator = std::make_unique<QBClipManipulator>();
    return *m_clipManipulator;
}

QBClipTypeViewer::QBClipTypeViewer(clipContainer *pane)
    : ContainerControl(pane)
    , parentContainer(pane)
{
    setVisible(false);
    setLocks(true, true, true, true);
}

QBClipTypeViewer::~QBClipTypeViewer() = default;

void QBClipTypeViewer::Search(QBClipSearchHeader &) {}
void QBClipTypeViewer::SearchAgain(QBClipSearchHeader &) {}
void QBClipTypeViewer::Replace(QBClipSearchHeader &) {}
void QBClipTypeViewer::ReplaceAll(QBClipSearchHeader &) {}

QBSourceView::~QBSourceView() = default;

namespace {

toolkit::TextArea *newPlainText(QWidget *parent, bool readOnly)
{
    auto *text = new toolkit::TextArea(parent);
    text->setReadOnly(readOnly);
    text->setFrameShape(QFrame::NoFrame);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setLocks(true, true, true, true);
    return text;
}

// The clip view until the real viewer of a type comes: the clip's summary, one line per object.
class StandInTypeViewer : public QBClipTypeViewer {
public:
    explicit StandInTypeViewer(clipContainer *pane)
        : QBClipTypeViewer(pane)
    {
        // Viewer and text field get the same rectangle, so the summary covers the whole viewer.
        setBounds(0, 0, 424, 244);
        m_text = newPlainText(this, true);
        m_text->setName(QStringLiteral("summary"));
        m_text->setBounds(0, 0, 424, 244);
    }

    // A null pane or a pane without a clip empties the text, so no summary of an earlier clip
    // stays on screen. The second argument is ignored because there are no rows whose selection
    // could be kept.
    void Render(clipContainer *pane, bool) override
    {
        cParent = pane;
        const std::shared_ptr<QBClip> clip = pane ? pane->clip() : nullptr;
        m_text->setText(clip ? clip->clipInfo : QString());
    }

private:
    toolkit::TextArea *m_text; // child
};

// The XML view until the XML viewer comes: the clip's indented XML as plain, editable text.
class StandInSourceView : public toolkit::TextArea, public QBSourceView {
public:
    explicit StandInSourceView(QWidget *parent)
        : TextArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setLocks(true, true, true, true);
        setName(QStringLiteral("xmlField"));
    }

    QWidget *control() override { return this; }
    void bindPane(clipContainer *pane) override { m_pane = pane; }
    // Without a clip this gives up the focus and returns, leaving the old text and the edited mark
    // as they were.
    void setContent() override
    {
        loseFocus();
        const std::shared_ptr<QBClip> clip = m_pane ? m_pane->clip() : nullptr;
        if (!clip)
            return;
        // setPlainText raises the text-change event too. The flag makes Event_TextChange ignore
        // it, otherwise merely loading a clip would mark it as edited.
        m_loading = true;
        setPlainText(clip->clipBoardAsString());
        m_loading = false;
        m_edited = false;
    }
    void Reset() override { document()->clearUndoRedoStacks(); }
    // Answers true when there is no clip or nothing to write; only a real write can answer false,
    // when setClipboard refuses the text. With force the text is written even if nobody edited it.
    bool updateClipForce(bool force) override
    {
        const std::shared_ptr<QBClip> clip = m_pane ? m_pane->clip() : nullptr;
        if (!clip || (!m_edited && !force))
            return true;
        // m_edited is cleared only by setContent, so it can still be set after the clip's own flag
        // has been lowered. In that case an unforced call writes nothing.
        if (!force && clip->isDirtyClipBoardSet())
            return true;
        return clip->setClipboard(toPlainText(), true);
    }
    void loseFocus() override { clearFocus(); }
    bool showLineNumbers() override { return flip(QStringLiteral("source_linenumbers")); }
    bool showInvisibleCharacters() override { return flip(QStringLiteral("source_hiddencharacters")); }
    void SelectLine(int index, bool) override
    {
        // Lines count from zero: with 10 lines, 0 to 9 are accepted and 10 beeps.
        if (index < 0 || index >= blockCount()) {
            platform::SyntheticInput::instance().beep();
            return;
        }
        const QTextBlock block = document()->findBlockByNumber(index);
        QTextCursor cursor(block);
        // The anchor stays at the start of the block while the position moves to its end, which
        // lies before the line break.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    void Search(QBClipSearchHeader &) override {}
    void SearchAgain(QBClipSearchHeader &) override {}
    void Replace(QBClipSearchHeader &) override {}
    void ReplaceAll(QBClipSearchHeader &) override {}

protected:
    void Event_TextChange() override
    {
        if (m_loading)
            return;
        m_edited = true;
        // A clip found here also proves that m_pane is set, so the pane's flag below can be
        // written without another test.
        const std::shared_ptr<QBClip> clip = m_pane ? m_pane->clip() : nullptr;
        if (!clip)
            return;
        clip->setIsDirtyClipBoard(true);
        m_pane->isDirtySourceView = true;
    }

private:
    // The result is true whichever way the preference went, so callers cannot read the new state
    // from it.
    static bool flip(const QString &key)
    {
        Prefs::SetPref(key, !Prefs::GetPref(key).toBool());
        return true;
    }

    // The QPointer turns null when the pane is destroyed, which is why each use tests it first.
    QPointer<clipContainer> m_pane; // not owned; the pane owns this view
    bool m_loading = false;
    bool m_edited = false;
};

// The array is indexed by the numeric value of Slot, XMFD at 0 to XMTB at 7. A new slot needs a
// larger array, otherwise at() throws std::out_of_range.
struct Factories {
    std::array<clipContainerViews::ViewerFactory, 8> viewers;
    clipContainerViews::SourceViewFactory sourceView;
};

Factories &factories()
{
    // Built on the first call, so a factory can be registered even while other files' static
    // objects are still being initialised.
    static Factories f;
    return f;
}

} // namespace

namespace clipContainerViews {

ViewerFactory setViewerFactory(QBClipTypeViewer::Slot slot, ViewerFactory factory)
{
    // Views that already exist are not touched; the new factory counts from the next newViewer
    // call for this slot.
    return std::exchange(factories().viewers.at(size_t(slot)), std::move(factory));
}

SourceViewFactory setSourceViewFactory(SourceViewFactory factory)
{
    return std::exchange(factories().sourceView, std::move(factory));
}

QBClipTypeViewer *newViewer(QBClipTypeViewer::Slot slot, clipContainer *pane)
{
    const ViewerFactory &factory = factories().viewers.at(size_t(slot));
    return factory ? factory(pane) : new StandInTypeViewer(pane);
}

QBSourceView *newSourceView(QWidget *parent)
{
    return factories().sourceView ? factories().sourceView(parent) : new StandInSourceView(parent);
}

} // namespace clipContainerViews
