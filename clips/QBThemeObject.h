// QBThemeObject: one FileMaker layout theme (a `Theme` element) of a theme clip: its name,
// internal name, platform and preview picture.
//
// Promises
// - refresh decodes the preview (the Base64 PNG text of the first
//   `previewImage[@imageType='.png']` below the element), then reads the attributes `name`,
//   `internalName` and `platform` of the element, then sets clipInfo to the name. An element
//   without child nodes is not read; a theme without a usable preview has a null preview.
// - Lazy re-read: `name` and `internalName` run refresh while empty, `platform` re-reads the
//   strings while empty, `preview` runs refresh while null or 0 pixels high.
// - The setters change the object only: never the XML, the clip's changed mark or clipInfo.
#pragma once

#include "clips/QBClipObject.h"

class QBThemeObject : public QBClipObject {
public:
    // Stores the node and reads it at once.
    explicit QBThemeObject(const toolkit::XmlNode &node);

    QString name();
    void setName(const QString &value) { mname = value; }
    QString internalName();
    void setInternalName(const QString &value) { minternalName = value; }
    QString platform();
    void setPlatform(const QString &value) { mplatform = value; }
    QImage preview();
    void setPreview(const QImage &value) { mPreview = value; }

    void refresh() override;

    // The snippet form of QBClipObject::snippetDocument (each `Theme` element whole, preview
    // images included).
    [[nodiscard]] static std::optional<toolkit::XmlDocument> getAsClipBoard(const QBClipObjectList &objects);

private:
    void refreshPreview();
    void refreshStrings();

    QString minternalName;
    QString mname;
    QString mplatform;
    QImage mPreview; // null: no preview
};
