// QBCustomFunctionObject: one FileMaker custom function (a `CustomFunction` element) of a
// custom-functions clip: name, parameter names, calculation text and visibility.
//
// Promises
// - refresh reads the attributes `name`, `parameters` (split at ";") and `visible` ("True"
//   in any case) and the calculation: the text of the first child node of the element's first
//   child node (the `Calculation` element). A missing calculation text or name reads as
//   empty; the attributes of an element without child nodes (a self-closed function) are read
//   all the same (name and calculation re-read while empty).
// - clipInfo is the name, or "name ( a;b )" when there are parameters.
// - Every accepted edit (name, Calculation, visible, saveParameters) is written into the
//   clip's own element at once by write() and then marks the clip changed. write() sets, in
//   this order, `name`, `arity` (the parameter count; `functionArity` stays as it was),
//   `parameters` and `visible`, then puts the calculation into the `Calculation` element,
//   replacing the text of its first child (or adding one when it has none); a self-closed
//   function gets a `Calculation` element when its calculation is not empty.
// - Text setters ignore an empty text and a text equal to the current one without regard to
//   case; saveParameters ignores a list equal to the current one without regard to case.
#pragma once

#include "clips/QBClipObject.h"

#include <QStringList>

class QBCustomFunctionObject : public QBClipObject {
public:
    // Stores the node and reads it at once.
    explicit QBCustomFunctionObject(const toolkit::XmlNode &node);

    QString name();
    void setName(const QString &value);
    QString Calculation();
    void setCalculation(const QString &value);
    bool visible() const { return mvisible; }
    void setVisible(bool value);
    // The parameters joined with ";" and no spaces; empty when there are none.
    QString ParameterString() const;
    // Replaces the parameters by the pieces of text split at ";" (untrimmed; an empty text
    // gives none). Writes nothing and marks nothing changed.
    void setParameterString(const QString &text);
    int arity() const { return int(parameters.size()); }

    void refresh() override;
    // Replaces the parameter list (then writes and marks the clip changed) unless the new list
    // equals the current one, entry by entry, without regard to case.
    virtual void saveParameters(const QStringList &newParameters);
    // Writes the fields into the element; nothing for an element without child nodes.
    void write();

    // The snippet form of QBClipObject::snippetDocument.
    [[nodiscard]] static std::optional<toolkit::XmlDocument> getAsClipBoard(const QBClipObjectList &objects);

    QStringList parameters; // parameter names, in order; read directly by other parts

private:
    QString mCalculation;
    QString mname;
    bool mvisible = false;
};
