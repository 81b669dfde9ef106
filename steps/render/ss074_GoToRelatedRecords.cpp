// Go to Related Record: the related-records options, the source table, the target layout and
// the new-window or animation option.
#include "steps/QBScriptStepRenderer.h"
#include "steps/render/StepOptionText.h"

// Collects switches, names and ids from the children in any order, then draws the options, the
// source table, the layout and the window or animation part in a fixed order. Ids decide whether a
// table or layout is meant at all, names supply the text, and an id without a name shows as
// missing and marks the step as containing an error.
void QBScriptStepRenderer::ss074_GoToRelatedRecords()
{
    bool relatedOnly = false;
    bool matchFoundSet = false;
    bool newWindow = false;
    bool animation = false;
    QString tableName;
    QString tableId;
    QString layoutName;
    QString layoutId;
    QString animationText;
    forEachChild([&](const toolkit::XmlNode &child) {
        // "Show only related records" follows Restore; the Option element is not it.
        if (isNamed(child, QLatin1StringView("Restore"))) {
            if (stateIsTrue(child))
                relatedOnly = true;
        } else if (isNamed(child, QLatin1StringView("MatchAllRecords"))) {
            if (stateIsTrue(child))
                matchFoundSet = true;
        } else if (isNamed(child, QLatin1StringView("ShowInNewWindow"))) {
            if (stateIsTrue(child))
                newWindow = true;
        } else if (isNamed(child, QLatin1StringView("Table"))) {
            tableName = child.attribute(QStringLiteral("name"));
            tableId = child.attribute(QStringLiteral("id"));
        } else if (isNamed(child, QLatin1StringView("Layout"))) {
            layoutName = child.attribute(QStringLiteral("name"));
            layoutId = child.attribute(QStringLiteral("id"));
        } else if (isNamed(child, QLatin1StringView("Animation"))) {
            animation = true;
            // The value matches in any letter case, so "zoomin" also gives the word for key 1635;
            // a value outside the table is shown unchanged.
            animationText = StepOptionText::wordOrValue(child.attribute(QStringLiteral("value")),
                                                        {{"CrossDissolve", 1637},
                                                         {"FlipFromLeft", 1633},
                                                         {"FlipFromRight", 1634},
                                                         {"SlideFromBottom", 1629},
                                                         {"SlideFromLeft", 1627},
                                                         {"SlideFromRight", 1628},
                                                         {"SlideToBottom", 1632},
                                                         {"SlideToLeft", 1630},
                                                         {"SlideToRight", 1631},
                                                         {"ZoomIn", 1635},
                                                         {"ZoomOut", 1636}});
        }
    });

    beginLine();
    // The parts before the layout are optional and each ends with its own separator, so leaving
    // any of them out never leaves a stray one.
    if (relatedOnly) {
        addRun(GetDBEngineString(119) + QStringLiteral(" ; ")); // Show only related records
        // The found set option is shown only together with the related-records option; without
        // Restore a true MatchAllRecords has no effect on the line.
        if (matchFoundSet)
            addRun(GetDBEngineString(235) + QStringLiteral(" ; ")); // Match found set
    }
    // A table id of 0 means the step names no source table; a missing Table element does not.
    if (tableId != QLatin1String("0")) {
        addRun(GetDBEngineString(446)); // "From table: "
        if (!tableName.isEmpty()) {
            addRun(tableName, cTableField);
        } else {
            // A step without a Table child also ends up here, because its empty id differs from
            // "0" and its name is empty.
            addRun(GetDBEngineString(57), cError); // <Table Missing>
            setContainsError();
        }
        addRun(QStringLiteral(" ; "));
    }
    addRun(GetDBEngineString(447)); // "Using layout: "
    // The id is tested before the name: no id means the current layout and is no error, even if a
    // name is present. An id of "7" with an empty name is a layout that is missing.
    if (layoutId.isEmpty()) {
        addRun(GetDBEngineString(436)); // <Current Layout>
    } else if (!layoutName.isEmpty()) {
        addRun(u'"' + layoutName + u'"');
    } else {
        addRun(GetDBEngineString(61), cError); // <Layout Missing>
        setContainsError();
    }
    // The new window takes precedence: when both are present, the animation is left out of the
    // line.
    if (newWindow)
        addRun(QStringLiteral(" ; ") + GetDBEngineString(120)); // New window
    else if (animation)
        addRun(QStringLiteral(" ; ") + GetDBEngineString(1625) + QStringLiteral(": ") + animationText); // Animation
    addRun(QStringLiteral(" ]"));
}
