/*
 * Keeps one installed link for the whole process and falls back to a plain base object while there
 * is none, so callers need no null test.
 */
#include "clipboard/FileMakerLink.h"

namespace {

std::shared_ptr<FileMakerLink> &installedLink()
{
    static std::shared_ptr<FileMakerLink> link;
    return link;
}

} // namespace

FileMakerLink &FileMakerLink::instance()
{
    static FileMakerLink none;
    const std::shared_ptr<FileMakerLink> &link = installedLink();
    return link ? *link : none;
}

std::shared_ptr<FileMakerLink> FileMakerLink::install(std::shared_ptr<FileMakerLink> link)
{
    // Moved out first, so replacing the link cannot destroy it here.
    std::shared_ptr<FileMakerLink> previous = std::move(installedLink());
    installedLink() = std::move(link);
    return previous;
}
