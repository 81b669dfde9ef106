// QBAnalyzer: the cooperative thread that splits one clip's document into clip objects and
// builds the clip's summary; one subclass per clip type that has objects.
//
// Run (Event_Run), once per start:
//   1. no clip set: end at once, nothing changes;
//   2. analyse() (the subclass's work; an error other than a kill ends it where it happened,
//      silently: the objects appended so far stay, the summary keeps its former value), and
//      once it has ended, the clip's summaryMade();
//   3. the clip's postAnalyse() (an error there is swallowed too);
//   4. the clip's isFinished = true, the very last write.
// A kill (ThreadKilled at a yield) ends the run without any further change to the clip: no
// more objects, no summary, no postAnalyse, no isFinished.
//
// Lifetime: the clip that owns the analyzer sets `clip` and starts it (QBClip::
// updateClipObjects). The analyzer never owns the clip; while it runs it holds a counted
// reference on its own stack, so the clip (and with it the analyzer) lives until the run has
// ended even if every other owner lets go. The clip destroys its analyzer before it goes.
// Priority: 300 on the toolkit's scale (NormalPriority is 5), so analyses finish promptly.
#pragma once

#include "clips/QBClipObject.h"
#include "toolkit/Thread.h"
#include "toolkit/Xml.h"

#include <QString>
#include <functional>

class QBClip;

class QBAnalyzer : public toolkit::Thread {
public:
    static constexpr int kPriority = 300;

    QBAnalyzer();
    ~QBAnalyzer() override;

    // The clip analysed; set by the clip that owns this analyzer before it starts it.
    [[nodiscard]] QBClip *clip() const { return m_clip; }
    void setClip(QBClip *clip) { m_clip = clip; }
    // One run on the caller's stack instead of the analyzer's own thread: the same steps, in
    // the same order, done when it returns (its yields yield nothing on the main stack).
    void runHere() { Event_Run(); }

protected:
    void Event_Run() final;
    // The work: empties and refills the clip's clipObjects and sets its clipInfo. Empty here.
    virtual void analyse();

    using ObjectFactory = std::function<QBClipObjectPtr(const toolkit::XmlNode &)>;
    // The shared analysis of the XPath analyzers: empties the clip's clipObjects, makes one
    // object per node of `query` (in document order) and appends it, joins the objects'
    // clipInfo one a line (QBClip::kLineEnding between lines, none after the last) and stores
    // that as the clip's clipInfo at the end. Yields after every node.
    void analyseNodes(const QString &query, const ObjectFactory &make);

private:
    QBClip *m_clip = nullptr; // not owned: the clip owns this analyzer
};
