// QBClipInfoHeader: the strip at the top of the clip viewer pane: the clip's editable name, its
// type icon (a drag source for the clip, the type's name as tooltip), the read-only time stamp,
// the editable author, version, window and comment, and along the bottom the bar with the Clip
// and Source buttons.
//
// The header holds no clip of its own: every handler takes the clip from its pane at the moment
// it runs, and does nothing without a pane or a clip. updateInfo fills the fields (isLoading
// meanwhile) and leaves none of them dirty; a field the user changed (DirtyText::isDirty) is
// written into the clip when it loses the focus, and the clip stores its metadata where its kind
// keeps it (saveMetaDataClip). A clip that cannot store it (a pasteboard clip, a clip without a
// row, a database or file error) is marked changed instead, so the pane offers to save it whole.
// A field stays dirty until the next updateInfo, so every later focus loss saves again. A
// changed comment, and a name the clip really took, refresh the main window's clip list; the
// name field always ends up showing the name the clip has.
//
// Geometry: 140 points high (headerHeight), laid out for 710 points of width; the name, window
// and comment fields and the bar follow the right edge, the name ending where the comment ends,
// so that a narrow header (the viewer beside the inspector) still shows the name. The row of
// time stamp, author, version and window goes on over further lines where the header is too
// narrow for it, the comment below them; where those lines leave the comment less than one whole
// line of its font above the bar, the header grows by what it lacks (the pane places its viewer
// under headerHeight). In the light appearance the header is white, in the dark one it paints
// nothing. Main thread only.
#pragma once

#include "toolkit/ContainerControl.h"
#include "toolkit/Picture.h"

#include <QPointer>

class clipContainer;
class DirtyTextArea;
class DirtyTextField;
class QBClipInfoHeaderBar;
class QBClipInfoHeaderCanvas;

namespace toolkit {
class Canvas;
class Graphics;
class Label;
}

class QBClipInfoHeader : public toolkit::ContainerControl {
public:
    static constexpr int kHeaderHeight = 140;
    static constexpr int kDesignWidth = 710;

    explicit QBClipInfoHeader(QWidget *parent = nullptr);
    ~QBClipInfoHeader() override;

    // Loads the fonts a header shows, the name's among them, whose size is found by trying
    // sizes (each a font load of its own): once, before the first clip is shown, so that its
    // open does not wait for them.
    static void prepareFonts();

    // -- called by the pane
    // Once, when the pane opens, after it set parentContainer.
    virtual void initialize();
    // Does nothing: the info fields are always shown.
    virtual void toggleViewInfo();
    // Fills the header from the pane's clip; nothing without a pane or a clip.
    virtual void updateInfo();
    // 140, or more where the info row's lines leave the comment no whole line (see above).
    [[nodiscard]] int headerHeight() const { return m_height; }

    // Always true; writing stores ClipView_ShowInfo, except while the header starts up.
    [[nodiscard]] bool headerInfoShowing() const { return true; }
    void setHeaderInfoShowing(bool showing);

    QPointer<clipContainer> parentContainer; // the pane (it owns the header)
    toolkit::PicturePtr clipIcon;            // the tinted type icon; null until a clip is shown
    bool isLoading = false;                  // updateInfo is filling the fields
    bool isStartingUp = true;                // from creation until Open

    // -- controls (children)
    [[nodiscard]] QBClipInfoHeaderBar *bar() const { return m_bar; }
    [[nodiscard]] DirtyTextArea *commentField() const { return m_commentField; }
    [[nodiscard]] toolkit::Canvas *classCanvas() const;
    [[nodiscard]] DirtyTextField *authorField() const { return m_authorField; }
    [[nodiscard]] DirtyTextField *versionField() const { return m_versionField; }
    [[nodiscard]] DirtyTextField *windowField() const { return m_windowField; }
    [[nodiscard]] DirtyTextField *timestampField() const { return m_timestampField; }
    [[nodiscard]] toolkit::Label *authorLabel() const { return m_authorLabel; }
    [[nodiscard]] toolkit::Label *versionLabel() const { return m_versionLabel; }
    [[nodiscard]] toolkit::Label *windowLabel() const { return m_windowLabel; }
    [[nodiscard]] toolkit::Label *timestampLabel() const { return m_timestampLabel; }
    [[nodiscard]] DirtyTextField *clipNameField() const { return m_clipNameField; }

    // The picture an icon of w x h is drawn into a W x H canvas: shrunk to fit (never enlarged),
    // centred, each edge cut to a whole point.
    [[nodiscard]] static QRect iconPlace(int canvasWidth, int canvasHeight, int iconWidth, int iconHeight);

protected:
    void Event_Open() override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class QBClipInfoHeaderCanvas;
    void setFonts();
    void layoutInfoRow();
    void showFields(bool visible);
    void updateClassCanvas();
    void saveField(DirtyTextField *field);
    void saveComment();
    void saveName();
    bool classCanvasMouseDown();
    void paintClassCanvas(toolkit::Canvas &canvas, toolkit::Graphics &g);

    QBClipInfoHeaderBar *m_bar;
    DirtyTextArea *m_commentField;
    QBClipInfoHeaderCanvas *m_classCanvas;
    DirtyTextField *m_authorField;
    DirtyTextField *m_versionField;
    DirtyTextField *m_windowField;
    DirtyTextField *m_timestampField;
    toolkit::Label *m_authorLabel;
    toolkit::Label *m_versionLabel;
    toolkit::Label *m_windowLabel;
    toolkit::Label *m_timestampLabel;
    DirtyTextField *m_clipNameField;
    bool m_fontsSet = false; // setFonts has run
    int m_height = kHeaderHeight; // headerHeight: what the info row and one line of comment need
    bool m_sized = false;         // initialize has given the header its height
};
