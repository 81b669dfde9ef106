/*
 * Turns a constant table into shared, read-only records that the accessors hand out. _Initialize
 * walks the table once per call and puts each record both in an array, which the named accessors
 * index, and in a list that keeps the table's order. Both live in one function-local registry, so
 * it must run before an accessor can return a record.
 */
#include "clips/FileTypes.h"

#include <array>

namespace {

// The table, in the order in which the types are built.
enum Index {
    // Each value is both a row number of kTable and a slot of Registry::types, so a type added or
    // moved here must be added or moved in the table too. kTypeCount stays last because it sizes
    // both.
    kLayoutObjects, kFields, kTables, kScripts, kScriptSteps, kQuillbox3CustomFunctions, kQuillbox2File,
    kCustomFunctions, kSnapshot, kLayoutElements, kValueLists, kThemes, kMenuSets, kMenu, kTypeCount
};

struct Row {
    const char16_t *displayName;
    const char16_t *extension;
    const char16_t *macType;
    const char16_t *macCreator;
    const char16_t *mimeType;
};

// Rows are matched to Index by position alone: row 6, "Quillbox 2 file", is what kQuillbox2File
// fetches. A row too few would still compile and leave null pointers at the end.
constexpr Row kTable[kTypeCount] = {
    {u"Quillbox Layout Object", u"xmlo", u"XMLO", u"QBK9", u"application/xml"},
    {u"Quillbox Field", u"xmfd", u"XMFD", u"QBK9", u"application/xml"},
    {u"Quillbox Table", u"xmtb", u"XMTB", u"QBK9", u"application/xml"},
    {u"Quillbox Script", u"xmsc", u"XMSC", u"QBK9", u"application/xml"},
    {u"Quillbox Script Step", u"xmss", u"XMSS", u"QBK9", u"application/xml"},
    {u"Quillbox 3 Custom Function", u"xmcf", u"XMCF", u"QBK9", u""},
    {u"Quillbox 2 file", u"xml", u"TEXT", u"QBK6", u"application/xml"},
    {u"Quillbox Custom Function", u"xmfn", u"XMFN", u"QBK9", u"application/xml"},
    {u"FileMaker Snapshot Link File", u"fpsl", u"fpsl", u"FMPR", u"application/xml"},
    {u"Quillbox Layout Elements", u"xml2", u"XML2", u"QBK9", u"application/xml"},
    {u"Quillbox Value list", u"xmvl", u"XMVL", u"", u"application/xml"},
    {u"Quillbox FileMaker Themes", u"xmth", u"XMTH", u"", u"application/xml"},
    {u"Quillbox Menu Set", u"xmms", u"XMMS", u"", u"application/xml"},
    {u"Quillbox Menu", u"xmme", u"XMME", u"", u"application/xml"},
};

struct Registry {
    std::array<FileTypePtr, kTypeCount> types; // the p... properties
    QList<FileTypePtr> all;                    // pAllFileTypes
};

Registry &registry()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // source files are constructed.
    static Registry r;
    return r;
}

FileTypePtr type(Index index)
{
    return registry().types[index];
}

} // namespace

void FileTypes::_Initialize()
{
    Registry &r = registry();
    // The array slots are overwritten below, but the list is appended to: without this a second
    // call would leave 28 entries.
    r.all.clear();
    for (int i = 0; i < kTypeCount; ++i) {
        // Filled while still mutable, then stored as a pointer to const. Records handed out before
        // a repeated call stay alive with their holders, but are no longer the registry's.
        auto record = std::make_shared<FileType>();
        record->displayName = QString::fromUtf16(kTable[i].displayName);
        record->extension = QString::fromUtf16(kTable[i].extension);
        record->macType = QString::fromUtf16(kTable[i].macType);
        record->macCreator = QString::fromUtf16(kTable[i].macCreator);
        record->mimeType = QString::fromUtf16(kTable[i].mimeType);
        record->imported = true;
        r.types[i] = record;
        r.all.append(record);
    }
}

FileTypePtr FileTypes::LayoutObjects() { return type(kLayoutObjects); }
FileTypePtr FileTypes::Fields() { return type(kFields); }
FileTypePtr FileTypes::Tables() { return type(kTables); }
FileTypePtr FileTypes::Scripts() { return type(kScripts); }
FileTypePtr FileTypes::ScriptSteps() { return type(kScriptSteps); }
FileTypePtr FileTypes::Quillbox3CustomFunctions() { return type(kQuillbox3CustomFunctions); }
FileTypePtr FileTypes::Quillbox2File() { return type(kQuillbox2File); }
FileTypePtr FileTypes::CustomFunctions() { return type(kCustomFunctions); }
FileTypePtr FileTypes::Snapshot() { return type(kSnapshot); }
FileTypePtr FileTypes::LayoutElements() { return type(kLayoutElements); }
FileTypePtr FileTypes::ValueLists() { return type(kValueLists); }
FileTypePtr FileTypes::Themes() { return type(kThemes); }
FileTypePtr FileTypes::MenuSets() { return type(kMenuSets); }
FileTypePtr FileTypes::Menu() { return type(kMenu); }

QList<FileTypePtr> FileTypes::pAllFileTypes()
{
    return registry().all;
}
