// InfoPanel: the inspector at the right edge of the main window. It shows a sub-panel for the
// type of the clip the viewer pane gives it, each sub-panel showing only its title ("Script
// Steps", "Script", "Tables", "Themes", "Fields", "Custom Function", "Layout Objects",
// "Valuelists"), centred in bold 30-point type; a clip of another type (unknown, custom menus,
// menu sets, old custom functions) shows its own "No info available".
//
// States: placeholder (own canvas, no sub-panel) at first and after a clip without sub-panel;
// sub-panel shown (own canvas hidden, exactly one sub-panel filling the inspector). Every clip
// written makes a fresh sub-panel; writing none changes nothing. The inspector holds the clip
// weakly: the viewer pane keeps it alive, and once it is gone Clip() answers none until the next
// clip is written. Main thread only.
#pragma once

#include "mainwindow/MainWindowPanes.h"

#include <QPointer>
#include <memory>

class QBClip;
class UIPreviewCanvas;

// One sub-panel of the inspector: a canvas that shows the title as its label.
class InfoSubPanel : public toolkit::ContainerControl {
public:
    InfoSubPanel(QWidget *parent, const QString &title);

    [[nodiscard]] UIPreviewCanvas *preview() const { return m_preview; }
    // Refreshes what the panel shows; the panels show only their titles, so nothing here.
    virtual void refresh() {}

    QPointer<QWidget> cParent; // the inspector that made the panel

private:
    UIPreviewCanvas *m_preview; // child
};

// The eight sub-panels, alike in everything but their titles.
#define QB_INFO_SUBPANEL(Name, Title)                                                                \
    class Name : public InfoSubPanel {                                                             \
    public:                                                                                        \
        explicit Name(QWidget *parent) : InfoSubPanel(parent, QStringLiteral(Title)) {}            \
    };
QB_INFO_SUBPANEL(ScriptStepInfoPanel, "Script Steps")
QB_INFO_SUBPANEL(ScriptInfoPanel, "Script")
QB_INFO_SUBPANEL(TableInfoPanel, "Tables")
QB_INFO_SUBPANEL(ThemeInfoPanel, "Themes")
QB_INFO_SUBPANEL(FieldInfoPanel, "Fields")
QB_INFO_SUBPANEL(CustomFunctionInfoPanel, "Custom Function")
QB_INFO_SUBPANEL(LayoutObjectInfoPanel, "Layout Objects")
QB_INFO_SUBPANEL(ValueListInfoPanel, "Valuelists")
#undef QB_INFO_SUBPANEL

class InfoPanel : public QBInspectorPane {
public:
    explicit InfoPanel(QWidget *parent = nullptr);
    ~InfoPanel() override;

    // InfoPanel.Clip: a clip replaces the shown one (weakly held) and rebuilds the view; none
    // changes nothing.
    void setClip(const std::shared_ptr<QBClip> &clip) override;
    [[nodiscard]] std::shared_ptr<QBClip> Clip() const { return mClip.lock(); }

    void loadPanel();
    void refresh();

    [[nodiscard]] UIPreviewCanvas *preview() const { return m_preview; }
    [[nodiscard]] InfoSubPanel *infoView() const { return m_infoView; }

    // A new sub-panel for the clip type (a child of parent); none for the types without one.
    [[nodiscard]] static InfoSubPanel *newSubPanel(int clipType, QWidget *parent);

private:
    UIPreviewCanvas *m_preview;            // child: "No info available"
    QPointer<InfoSubPanel> m_infoView;     // child while shown; none in the placeholder state
    std::weak_ptr<QBClip> mClip;           // not owned: the viewer pane keeps the clip
};
