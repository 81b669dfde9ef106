// XMVLCustomContainer: the detail editor of a value list of custom values: its name and its
// values, one per line. Every keystroke goes at once into the value list (name, customValues),
// which writes the clip's XML and marks the clip changed; then the pane's source view is marked
// for drawing again. The values area takes its font from the preferences "source_font" and
// "source_fontsize" when it opens, and takes straight quotes and double hyphens as typed.
#pragma once

#include "viewer/QBHandledControls.h"
#include "viewer/QBValueListEditor.h"

namespace toolkit {
class Label;
class Separator;
} // namespace toolkit

class XMVLCustomContainer : public QBValueListEditor {
public:
    explicit XMVLCustomContainer(QWidget *parent = nullptr);

    void reload() override;
    // The values area's font (stored as the preference "source_font") and size ("source_fontsize").
    void SetFont(const QString &name);
    void SetFontSize(int size);

    [[nodiscard]] QBTextField *valuelistName() const { return m_name; }
    [[nodiscard]] QBTextArea *Detail() const { return m_detail; }
    [[nodiscard]] toolkit::Label *labelName() const { return m_labelName; }

private:
    void valuelistName_TextChange();
    void Detail_TextChange();
    void Detail_Open();

    QBTextField *m_name;           // child
    QBTextArea *m_detail;          // child
    toolkit::Label *m_labelName;   // child
    toolkit::Separator *m_line;    // child
};
