// DataSourceFolder: where a database of Quillbox lives, and making sure its folders exist.
//
// A database file lies at  <application data>/<brand>/<product>/<file name>  (on Linux
// ~/.local/share/Orvenna/Quillbox 6/FMStrs). prepare() creates the brand folder, then the
// product folder, one level at a time, and names the level that could not be made; it shows
// nothing, so each database can word its own message.
//
// An existing item of the right name counts only when it is a folder (or a link to one): a
// plain file called "Orvenna" is a failure of that level, not a folder to open a database in.
#pragma once

#include <QString>

class DataSourceFolder {
public:
    enum class Failure { None, BrandFolder, ProductFolder };

    struct Result {
        Failure failure = Failure::None;
        QString databasePath; // the file's path, set when failure is None
        QString detail;       // why the level could not be made (for logs; not shown)
    };

    // Makes sure both folders exist and gives the database file's path. Raises
    // toolkit::IOException when the application data folder itself cannot be named.
    [[nodiscard]] static Result prepare(const QString &brandName, const QString &productName,
                                        const QString &fileName);
};
