// QBSourceViewLinks: how the parts of the XML source view reach the view and the clip viewer
// pane that holds it, through interfaces they own: the view (QBSourceViewerControl) and the
// pane (the clip viewer pane's XML view) plug in by implementing them.
//
// Until they do, the main window's clip viewer pane is the stand-in of MainWindowPanes, which
// implements neither: the Colors pane then stores a changed colour and recolours nothing, as it
// does while the real pane has not built its XML view yet.
#pragma once

// The XML source view, as far as the colours reach it.
class QBColorSyntaxView {
public:
    virtual ~QBColorSyntaxView() = default;
    // Builds the highlight definition of the clip type (QBColorSyntax::colorSyntax) for the
    // editor, applies the editor colours, and sets the symbol bar's clip type.
    virtual void loadColorSyntax(int clipType) = 0;
};

// The clip viewer pane, as the Colors pane finds its XML source view (XML_Viewer's
// sourceViewerControl).
class QBSourceViewHolder {
public:
    virtual ~QBSourceViewHolder() = default;
    // The pane's XML source view; null while the pane has not built it.
    [[nodiscard]] virtual QBColorSyntaxView *xmlSourceView() const = 0;
};
