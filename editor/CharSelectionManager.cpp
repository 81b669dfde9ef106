#include "CharSelectionManager.h"

#include <algorithm>

CharSelectionPtr CharSelectionManager::AddSelection(const CharSelectionPtr &selection)
{
    if (!selection || selection->Length() == 0)
        return nullptr;
    CharSelection &added = *selection;
    // The bound is read on every pass: pieces appended on the way are visited too.
    for (qsizetype i = 0; i < m_selections.size();) {
        CharSelectionPtr existing = m_selections.at(i);
        const int code = existing->OverlapsSelection(added);
        if (code == 0) {
            ++i;
            continue;
        }
        if (existing->SelectionColor == added.SelectionColor) {
            // One colour: the new range becomes the union; its own flags stay.
            const TextPos start = std::min(existing->Offset(), added.Offset());
            const TextPos end = std::max(existing->EndOffset(), added.EndOffset());
            added.setOffset(start);
            added.setLength(end - start);
            added.StartLine = std::min(existing->StartLine, added.StartLine);
            added.EndLine = std::max(existing->EndLine, added.EndLine);
            m_selections.removeAt(i);
            continue;
        }
        switch (code) {
        case 1:
        case 5: {
            // The new range starts inside the existing one: keep its head, and a tail piece
            // that the rest of this pass trims or drops.
            auto tail = std::make_shared<CharSelection>(added.Offset(), existing->EndOffset() - added.Offset(),
                                                        added.StartLine, existing->EndLine, existing->SelectionColor);
            tail->LosesFocus = existing->LosesFocus;
            tail->Rounded = existing->Rounded;
            m_selections.append(tail);
            existing->setLength(added.Offset() - existing->Offset());
            existing->EndLine = added.StartLine;
            ++i;
            break;
        }
        case 4: {
            const TextPos end = existing->EndOffset();
            existing->setOffset(added.EndOffset());
            existing->setLength(end - added.EndOffset());
            existing->StartLine = added.EndLine;
            ++i;
            break;
        }
        default: // 2, 3, 6, 7: the existing range lies within the new one
            m_selections.removeAt(i);
            break;
        }
    }
    m_selections.append(selection);
    m_selectionCount = m_selections.size();
    return selection;
}

void CharSelectionManager::Clear()
{
    m_selections.clear();
    m_selectionCount = 0;
}

QList<CharSelectionPtr> CharSelectionManager::SelectionsForLine(LineIndex line) const
{
    QList<CharSelectionPtr> out;
    for (const CharSelectionPtr &s : m_selections) {
        if (s->IsLineIndexInRange(line))
            out.append(s);
    }
    return out;
}
