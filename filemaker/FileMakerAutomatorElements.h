// FileMakerAutomatorElements: what the parts of FileMakerAutomator (FileMakerAutomator.cpp,
// ...AutoPaste.cpp, ...ManageDatabase.cpp, ...CustomFunctions.cpp) share: the Accessibility
// roles of FileMaker's lists and the reading of a static text among a row's texts. For those
// files only.
#pragma once

#include "filemaker/AXToolbox.h"

#include <QString>

namespace FileMakerAutomatorElements {

inline const QString kScrollArea = QStringLiteral("AXScrollArea");
inline const QString kTable = QStringLiteral("AXTable");
inline const QString kRow = QStringLiteral("AXRow");
inline const QString kStaticText = QStringLiteral("AXStaticText");
inline const QString kTabGroup = QStringLiteral("AXTabGroup");

// The text of the static text at index of texts.
inline QString textOf(const CFArray &texts, qsizetype index)
{
    const AXUIElementPtr text = AXToolbox::MakeAXUIElementWith(texts.at(index));
    return text ? AXToolbox::AXValueToString(text->AttributeValue(platform::ax::kValue)) : QString();
}

} // namespace FileMakerAutomatorElements
