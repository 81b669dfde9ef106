#include "strings/DataSourceFolder.h"

#include "toolkit/FileSystemSteps.h"
#include "toolkit/FolderItem.h"
#include "toolkit/RuntimeException.h"
#include "toolkit/SpecialFolder.h"

namespace {

// Creates folder when nothing of its name is there; true when it is a folder afterwards.
bool ensureFolder(const toolkit::FolderItem &folder, QString &detail)
{
    if (folder.isFolder())
        return true;
    if (!folder.exists()) {
        try {
            folder.createAsFolder();
        } catch (const toolkit::RuntimeException &e) {
            detail = e.message();
            return false;
        }
    }
    if (folder.isFolder())
        return true;
    if (detail.isEmpty())
        detail = QStringLiteral("%1 is not a folder").arg(folder.nativePath());
    return false;
}

} // namespace

DataSourceFolder::Result DataSourceFolder::prepare(const QString &brandName, const QString &productName,
                                                   const QString &fileName)
{
    const toolkit::FolderItem dataFolder = toolkit::SpecialFolder::ApplicationData();
    if (dataFolder.isNull())
        throw toolkit::IOException(QStringLiteral("The application data folder is not known."));

    Result result;
    const toolkit::FolderItem brand = dataFolder.child(brandName);
    if (!ensureFolder(brand, result.detail)) {
        result.failure = Failure::BrandFolder;
        return result;
    }
    const toolkit::FolderItem product = brand.child(productName);
    if (!ensureFolder(product, result.detail)) {
        result.failure = Failure::ProductFolder;
        return result;
    }
    // The clip history may hold passwords: the folder is its owner's alone (tightened too when
    // an earlier version made it open to others).
    (void)toolkit::FileSystemSteps::makePrivate(product.nativePath());
    result.databasePath = product.child(fileName).nativePath();
    return result;
}
