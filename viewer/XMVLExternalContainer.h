// XMVLExternalContainer: the detail editor of a value list taken from another file: its name,
// the file reference, the value list in that file and the file reference's path list, one path
// per line. Every keystroke goes at once into the value list (name, filereference,
// externalvaluelist, paths); then the pane is told (its source view drawn again, and its clip
// view marked changed while the clip has unsaved changes). A change of the value list's name in
// the other file shows the stored path list again.
#pragma once

#include "viewer/QBHandledControls.h"
#include "viewer/QBValueListEditor.h"

namespace toolkit {
class Label;
} // namespace toolkit

class XMVLExternalContainer : public QBValueListEditor {
public:
    explicit XMVLExternalContainer(QWidget *parent = nullptr);

    void reload() override;

    [[nodiscard]] QBTextField *valuelistName() const { return m_name; }
    [[nodiscard]] QBTextField *valuelistFileReference() const { return m_fileReference; }
    [[nodiscard]] QBTextField *valuelistVLName() const { return m_vlName; }
    [[nodiscard]] QBTextArea *valuelistPaths() const { return m_paths; }
    [[nodiscard]] toolkit::Label *labelTitelValues() const { return m_titleValues; }
    [[nodiscard]] toolkit::Label *labelTitelFilePathList() const { return m_titlePaths; }

private:
    void setClipViewDirty() { clipViewDirty(true); }

    QBTextField *m_name;             // child
    QBTextField *m_fileReference;    // child
    QBTextField *m_vlName;           // child
    QBTextArea *m_paths;             // child
    toolkit::Label *m_titleValues;   // child
    toolkit::Label *m_titlePaths;    // child
};
