#include "clips/QBClipExtends.h"

namespace QBClipExtends {

void CopyInto(const QBClip &source, QBClip &copy, const std::function<void()> &copyOwnFields)
{
    copy.clipAuthor = source.clipAuthor;
    // Shared, not copied: the document handle refers to the source's own tree. A source whose
    // document is still empty has nothing to give; the copy keeps its own new one.
    if (!source.clipBoard().documentElement().isNull())
        copy.setClipboard(std::optional<toolkit::XmlDocument>(source.clipBoard()), false);
    if (copyOwnFields)
        copyOwnFields();
    copy.takeSummaryOf(source);
    copy.clipPreview = source.clipPreview;
    copy.clipTimeStamp = source.clipTimeStamp;
    copy.clipVersion = source.clipVersion;
    copy.comment = source.comment;
    copy.sourceWindowName = source.sourceWindowName;
    copy.version = source.version;
    // Last of the fields: for a stored history or snippet copy this writes the metadata to its
    // row, which must be complete by then.
    copy.setClipName(source.getClipName());
    if (source.clipInfo.isEmpty())
        copy.setIsDirtyClipBoard(true);
    copy.setIsDirty(source.isDirty());
}

std::shared_ptr<QBHistoryClip> Copy(const QBClip *source, const QBHistoryClip *)
{
    if (!source)
        return nullptr;
    auto copy = std::make_shared<QBHistoryClip>();
    CopyInto(*source, *copy, [&] {
        if (const auto *history = dynamic_cast<const QBHistoryClip *>(source)) {
            copy->id = history->id;
            copy->flag = history->flag;
            copy->unread = history->unread;
        }
    });
    return copy;
}

std::shared_ptr<QBSnippetsClip> Copy(const QBClip *source, const QBSnippetsClip *)
{
    if (!source)
        return nullptr;
    auto copy = std::make_shared<QBSnippetsClip>();
    CopyInto(*source, *copy, [&] {
        if (const auto *snippet = dynamic_cast<const QBSnippetsClip *>(source)) {
            copy->id = snippet->id;
            copy->folderid = snippet->folderid;
        }
    });
    return copy;
}

std::shared_ptr<QBGetClip> Copy(const QBClip *source, const QBGetClip *)
{
    if (!source)
        return nullptr;
    auto copy = std::make_shared<QBGetClip>();
    CopyInto(*source, *copy, {});
    return copy;
}

} // namespace QBClipExtends
