// QBClipExtends: copying a clip into a new clip of another kind.
//
// A clip belongs to one kind, and the kind decides where it is stored (history, snippet library,
// clip file, or nowhere for a pasteboard clip). Clips are never converted in place: code that
// needs another kind makes a new clip of that kind with Copy and saves or keeps that one.
//
// Copy (source, target) answers a NEW clip of the target's class; the target argument only
// selects the form: it is neither read nor changed and may be null (a typed null pointer, such
// as static_cast<const QBHistoryClip *>(nullptr)) or the source itself. A null source answers
// null. The copy takes, in this order:
//   1. the author;
//   2. the source's XML document, installed with setClipboard (document, unchanged): the two
//      clips share that one document, so an edit inside it shows through both (a source whose
//      document is still empty gives nothing: the copy keeps its own new document);
//   3. the target kind's own fields, only when the source is of that kind (history: id, flag,
//      unread; snippets: id, folderid);
//   4. clipInfo (with how it stands: a summary behind the shared document stays behind, and
//      the copy's saves make it anew), the preview picture, the time stamp, clipVersion,
//      comment, sourceWindowName and version;
//   5. the name, through the copy's setClipName, after everything else is set: a history or
//      snippet copy of a stored clip of its own kind keeps the source's id and so writes the
//      metadata, now equal to the source's, to that row;
//   6. when the source's clipInfo is empty, the copy's isDirtyClipBoard becomes true;
//   7. the copy's isDirty becomes the source's.
// Not copied: the analysed objects, the analyzer, the list settings, the dirty handler, the
// analysis state, the kept type (the copy works it out from the document) and, from a source of
// another kind, the target kind's own fields (a snippet copy of a history clip has id 0 and
// folderid 0, which its caller sets before saving).
//
// The clip-file form (defined with the file clip, in QBFileClip.cpp) makes a new file clip
// without a file, takes a reference of its own to the source's file when the source is a file
// clip with one (step 3), and names the copy through the file clip's setClipName, which renames
// its file: a copy without a file stays as it is, and a copy of a file clip gives its file the
// name it already has. A file clip as the SOURCE works with every form: its name and metadata
// are read through QBClip's operations.
#pragma once

#include "clips/QBGetClip.h"
#include "clips/QBHistoryClip.h"
#include "clips/QBSnippetsClip.h"

#include <functional>
#include <memory>

class QBFileClip;

namespace QBClipExtends {

std::shared_ptr<QBFileClip> Copy(const QBClip *source, const QBFileClip *target);
std::shared_ptr<QBHistoryClip> Copy(const QBClip *source, const QBHistoryClip *target);
std::shared_ptr<QBSnippetsClip> Copy(const QBClip *source, const QBSnippetsClip *target);
std::shared_ptr<QBGetClip> Copy(const QBClip *source, const QBGetClip *target);

// The same forms for clips held by counted references, as callers usually hold them.
template <class Source, class Target>
auto Copy(const std::shared_ptr<Source> &source, const std::shared_ptr<Target> &target)
{
    return Copy(static_cast<const QBClip *>(source.get()), target.get());
}
template <class Target>
auto Copy(const std::shared_ptr<QBClip> &source, const Target *target)
{
    return Copy(static_cast<const QBClip *>(source.get()), target);
}

// The steps every form shares, from a source into a new clip of the target kind: steps 1 and 2,
// then copyOwnFields (step 3; may be empty), then steps 4 to 7. For the copy forms of clip kinds
// built elsewhere (the clip file).
void CopyInto(const QBClip &source, QBClip &copy, const std::function<void()> &copyOwnFields);

} // namespace QBClipExtends
