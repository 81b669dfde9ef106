// The picture of the selected text that a text drag carries under the pointer.
#include "CodeEditField.h"

#include "toolkit/Picture.h"

#include <algorithm>

std::shared_ptr<toolkit::Picture> CodeEditField::SelectedTextDragImage()
{
    // At most 200 characters: a large selection still gives a small picture.
    constexpr qsizetype MaxCharacters = 200;
    const QString selected = SelText();
    QString shown = selected.left(MaxCharacters) + QLatin1Char(' ');
    if (selected.size() > MaxCharacters)
        shown += QStringLiteral("...");
    toolkit::Graphics &measure = tmpPicture().graphics();
    const int w = std::max(1, int(std::min(measure.StringWidth(shown + QLatin1Char(' ')), double(width()))));
    const int h = std::max(1, int(measure.StringHeight(shown, double(w))));
    auto picture = std::make_shared<toolkit::Picture>(w, h, 32);
    toolkit::Graphics &g = picture->graphics();
    g.setTextSize(double(mTextSize));
    g.setTextFont(mTextFont);
    g.DrawString(shown, 0, g.TextAscent(), double(w), false);
    return picture;
}
