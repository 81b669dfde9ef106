/*
 * Keeps a custom function's name, parameters, calculation and visibility in fields that mirror one
 * XML element. refresh() fills the fields from a copy of the element, and write() puts them all
 * back into the element held in node. An accepted edit changes its field and then runs write(), so
 * a later refresh() reads the edit back. The getters of the name and the calculation call
 * refresh() while their own field is empty, which reloads the other fields as well.
 */
#include "clips/QBCustomFunctionObject.h"

using toolkit::XmlDocument;
using toolkit::XmlException;
using toolkit::XmlNode;

QBCustomFunctionObject::QBCustomFunctionObject(const XmlNode &node_)
    : QBClipObject(node_)
{
    refresh();
}

void QBCustomFunctionObject::refresh()
{
    if (node.isNull())
        return;
    try {
        const std::optional<XmlDocument> copy = xml();
        const XmlNode function = copy->xpath(QStringLiteral("//CustomFunction")).first();
        if (function.isNull())
            return; // not a custom function element: nothing to read
        mname = function.attribute(QStringLiteral("name"));
        // A Calculation element without text (or an element whose first child is no element)
        // reads as an empty calculation.
        mCalculation = function.firstChild().firstChild().value();
        // The list must be filled before clipInfo is built from it below: parameters "a;b" of a
        // function f give "f ( a;b )".
        setParameterString(function.attribute(QStringLiteral("parameters")));
        mvisible = isTrue(function.attribute(QStringLiteral("visible")));
        clipInfo = mname;
        if (!ParameterString().isEmpty())
            clipInfo = mname + QStringLiteral(" ( ") + ParameterString() + QStringLiteral(" )");
    } catch (const XmlException &) {
        // What was read before the error stays.
    }
}

void QBCustomFunctionObject::write()
{
    if (node.isNull())
        return;
    try {
        node.setAttribute(QStringLiteral("name"), mname);
        // The count is taken from the same list as the joined text, so the two attributes agree:
        // "a;b" is written with arity 2, an empty list with arity 0.
        node.setAttribute(QStringLiteral("arity"), QString::number(arity()));
        node.setAttribute(QStringLiteral("parameters"), ParameterString());
        node.setAttribute(QStringLiteral("visible"), trueFalse(mvisible));
        XmlNode calculation = node.firstChild();
        if (calculation.isNull() && !mCalculation.isEmpty()) {
            // A self-closed function gets its Calculation element with the first calculation.
            XmlDocument document = node.ownerDocument();
            calculation = node.appendChild(document.createElement(QStringLiteral("Calculation")));
        }
        // Ends here for a childless function whose calculation is empty, and for one whose first
        // child is not an element. The attributes are already set by then.
        if (!calculation.isElement())
            return;
        XmlNode text = calculation.firstChild();
        if (text.isNull()) {
            // An empty Calculation element: give it the text in FileMaker's own form (CDATA),
            // so an edit is never lost. CDATA cannot hold "]]>", plain text can.
            XmlDocument document = node.ownerDocument();
            calculation.appendChild(mCalculation.contains(QLatin1String("]]>"))
                                        ? document.createTextNode(mCalculation)
                                        : document.createCDATASection(mCalculation));
        } else {
            text.setValue(mCalculation);
        }
    } catch (const XmlException &) {
    }
}

QString QBCustomFunctionObject::name()
{
    if (mname.isEmpty())
        refresh();
    return mname;
}

void QBCustomFunctionObject::setName(const QString &value)
{
    changeText(mname, value, [this] { write(); });
}

QString QBCustomFunctionObject::Calculation()
{
    if (mCalculation.isEmpty())
        refresh();
    return mCalculation;
}

void QBCustomFunctionObject::setCalculation(const QString &value)
{
    changeText(mCalculation, value, [this] { write(); });
}

void QBCustomFunctionObject::setVisible(bool value)
{
    change(mvisible, value, [this] { write(); });
}

QString QBCustomFunctionObject::ParameterString() const
{
    return parameters.join(QLatin1Char(';'));
}

// Changes the list in memory only: a refresh() that comes before the next write() replaces it with
// what the element's attribute holds.
void QBCustomFunctionObject::setParameterString(const QString &text)
{
    // Splitting an empty text would give one empty name, and so an arity of 1. Empty pieces within
    // a text are kept: "a;;b" gives three entries.
    parameters = text.isEmpty() ? QStringList() : text.split(QLatin1Char(';'));
}

void QBCustomFunctionObject::saveParameters(const QStringList &newParameters)
{
    // Only lists of equal size are compared, which keeps at(i) in range for both. Position counts:
    // going from "a;b" to "b;a" is a change, going to "A;B" is not.
    if (newParameters.size() == parameters.size()) {
        bool same = true;
        for (int i = 0; i < parameters.size() && same; ++i)
            same = sameText(newParameters.at(i), parameters.at(i));
        if (same)
            return;
    }
    parameters = newParameters;
    write();
    setDirty();
}

std::optional<XmlDocument> QBCustomFunctionObject::getAsClipBoard(const QBClipObjectList &objects)
{
    return snippetDocument(objects);
}
