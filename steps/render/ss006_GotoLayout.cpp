// Go to Layout: the destination (original layout, a named layout or a calculation) and the
// animation.
#include "steps/QBScriptStepRenderer.h"
#include "toolkit/Text.h"

namespace {

// FileMaker's animation values and the words that name them; the first match wins.
const std::pair<const char *, qint64> kAnimations[] = {
    {"CrossDissolve", 1637}, {"FlipFromLeft", 1633},    {"FlipFromRight", 1634}, {"SlideFromBottom", 1629},
    {"SlideFromLeft", 1627}, {"SlideFromRight", 1628},  {"SlideToBottom", 1632}, {"SlideToLeft", 1630},
    {"SlideToRight", 1631},  {"ZoomIn", 1635},          {"ZoomOut", 1636},
};

} // namespace

// Walks the children twice: the first pass finds the destination, the second reads the animation
// and whatever part of a Layout child that destination calls for. The line is then built from the
// collected strings, with the destination first and the animation last. A selected layout without
// a name is the one case that marks the step as containing an error.
void QBScriptStepRenderer::ss006_GotoLayout()
{
    // First pass: the destination decides how a Layout is read, wherever it stands.
    QString destination;
    bool destinationFound = false;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (!destinationFound && isNamed(child, QLatin1StringView("LayoutDestination"))) {
            destination = child.attribute(QStringLiteral("value"));
            destinationFound = true; // later destinations are not read
        }
    });
    const bool original = toolkit::sameText(destination, u"OriginalLayout");
    const bool selected = toolkit::sameText(destination, u"SelectedLayout");
    const bool byCalculation = toolkit::sameText(destination, u"LayoutNumberByCalc") || toolkit::sameText(destination, u"LayoutNameByCalc");

    QString layoutText = original ? GetDBEngineString(437) : QString(); // original layout
    QString layoutCalculation;
    bool animated = false;
    QString animation;
    forEachChild([&](const toolkit::XmlNode &child) {
        if (isNamed(child, QLatin1StringView("Animation"))) {
            animated = true;
            const QString value = child.attribute(QStringLiteral("value"));
            // The raw value is the fallback: "ZoomIn" becomes the word for key 1635, while a value
            // that matches no row is shown as it stands.
            animation = value;
            for (const auto &[name, key] : kAnimations) {
                if (toolkit::sameText(value, QLatin1StringView(name))) {
                    animation = GetDBEngineString(key);
                    break;
                }
            }
        } else if (isNamed(child, QLatin1StringView("Layout"))) {
            // What a Layout child supplies depends on the destination: its name attribute for a
            // selected layout, its grandchild's text for a calculated one. With the original
            // layout it is ignored, so the word set above is not overwritten.
            if (selected) {
                layoutText = child.attribute(QStringLiteral("name"));
            } else if (byCalculation) {
                if (const std::optional<QString> value = grandChildValue(child))
                    layoutCalculation = *value;
            }
        }
    });
    // Tests for the element and not for an empty string, so the None word stands only for a step
    // without any Animation child.
    if (!animated)
        animation = GetDBEngineString(1626); // None

    beginLine(cBlack);
    if (original) {
        addRun(layoutText);
    } else if (selected) {
        // An empty name means either that no Layout child was found or that it carries no name;
        // both show as a missing layout.
        if (!layoutText.isEmpty()) {
            addRun(u'"' + layoutText + u'"');
        } else {
            addRun(GetDBEngineString(61), cError); // <Layout Missing>
            setContainsError();
        }
    } else if (byCalculation) {
        addRun(layoutCalculation, cCalculation, calcMaxChar);
    }
    addRun(QStringLiteral(" ; ") + GetDBEngineString(1625) + QStringLiteral(" : ") + animation); // Animation
    addRun(QStringLiteral(" ]"));
}
