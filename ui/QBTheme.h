// QBTheme: the small one-colour icons of the source browser (the sidebar) and of the clip lists,
// and the sidebar's metrics.
//
// Every icon is a square of one colour seen through a glyph: the glyph (our artwork, black on a
// transparent ground, in the resources under :/ui/) is drawn into the picture's mask, so the
// colour shows where the glyph is dark or opaque and nothing where it is white or transparent.
// Pictures are made at e times their point size, e being UITheme::WholeScalingFactor() (1 on
// standard displays, 2 on double-density ones); a caller draws them back at 1/e of their size.
//
// Clip-list icons (ClipList...): E37723, 16e pixels square, built once per run.
// Sidebar icons (SideBar...): DADDE2 for unselected rows, white for the focus and unfocus
// variants (separate pictures with separate caches); their size follows the row-size style
// (UITheme::rowSizeStyle, asked anew at every call) and each is rebuilt, lazily, at its first
// call after the style changed. The folder-alias icons carry the alias badge above the folder's
// lower part: S pixels wide and S + W tall (see QBTheme.cpp), transparent below the badge.
// A call that finds its cache current draws nothing and returns the very same picture.
//
// A glyph or image file that cannot be loaded gives no picture (null), and the cache stays
// unbuilt so that the next call tries again. Callers draw nothing for a null picture.
//
// Callers receive the cached picture itself and only draw it. Main thread only; no locks.
#pragma once

#include "toolkit/Picture.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace QBTheme {

// -- clip-list icons
[[nodiscard]] toolkit::PicturePtr ClipListXMFD();
[[nodiscard]] toolkit::PicturePtr ClipListXMFN();
[[nodiscard]] toolkit::PicturePtr ClipListXML2();
[[nodiscard]] toolkit::PicturePtr ClipListXMME();
[[nodiscard]] toolkit::PicturePtr ClipListXMMS();
[[nodiscard]] toolkit::PicturePtr ClipListXMSC();
[[nodiscard]] toolkit::PicturePtr ClipListXMSS();
[[nodiscard]] toolkit::PicturePtr ClipListXMTB();
[[nodiscard]] toolkit::PicturePtr ClipListXMTH();
[[nodiscard]] toolkit::PicturePtr ClipListXMVL();

// -- sidebar icons: normal, focus, unfocus
[[nodiscard]] toolkit::PicturePtr SideBarFavoritesFolder();
[[nodiscard]] toolkit::PicturePtr SideBarFavoritesFolderFocus();
[[nodiscard]] toolkit::PicturePtr SideBarFavoritesFolderUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarSmartFolderTime();
[[nodiscard]] toolkit::PicturePtr SideBarSmartFolderTimeFocus();
[[nodiscard]] toolkit::PicturePtr SideBarSmartFolderTimeUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMFD();
[[nodiscard]] toolkit::PicturePtr SideBarXMFDFocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMFDUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMFN();
[[nodiscard]] toolkit::PicturePtr SideBarXMFNFocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMFNUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMLO();
[[nodiscard]] toolkit::PicturePtr SideBarXMLOFocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMLOUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMME();
[[nodiscard]] toolkit::PicturePtr SideBarXMMEFocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMMEUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMMS();
[[nodiscard]] toolkit::PicturePtr SideBarXMMSFocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMMSUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMSC();
[[nodiscard]] toolkit::PicturePtr SideBarXMSCFocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMSCUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMSS();
[[nodiscard]] toolkit::PicturePtr SideBarXMSSFocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMSSUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMTB();
[[nodiscard]] toolkit::PicturePtr SideBarXMTBFocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMTBUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMTH();
[[nodiscard]] toolkit::PicturePtr SideBarXMTHFocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMTHUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMVL();
[[nodiscard]] toolkit::PicturePtr SideBarXMVLFocus();
[[nodiscard]] toolkit::PicturePtr SideBarXMVLUnfocus();
[[nodiscard]] toolkit::PicturePtr SideBarGenericFolder();
[[nodiscard]] toolkit::PicturePtr SideBarGenericFocusFolder();
[[nodiscard]] toolkit::PicturePtr SideBarGenericUnfocusFolder();
[[nodiscard]] toolkit::PicturePtr SideBarAliasFolder();
[[nodiscard]] toolkit::PicturePtr SideBarAliasFocusFolder();
[[nodiscard]] toolkit::PicturePtr SideBarAliasUnfocusFolder();

// -- sidebar metrics: by row-size style 1 / 2 / 3 / other: rows 20 / 24 / 34 / 24 points,
// text 11 / 13 / 13 / 11 points; the icon colour is always DADDE2.
[[nodiscard]] int sideBarRowHeight();
[[nodiscard]] int sideBarFontSize();
[[nodiscard]] QColor sideBarIconColor();

// -- the search-scope bars' painting (sizes in pixels; made anew at every call)
// A vertical gradient from E8E8E8 in the top row towards D0D0D0 at the bottom.
[[nodiscard]] toolkit::PicturePtr BarBackground(int width, int height);
// One pixel wide, height pixels tall: a line in A5A5A5.
[[nodiscard]] toolkit::PicturePtr VerticalSeperator(int height);

// -- the builders the getters share; cache and cacheStyle are the getter's own cache (a style
// of -1 matches none). The file forms load an image file (the folder artwork).
[[nodiscard]] toolkit::PicturePtr getClipListIcon(const toolkit::PicturePtr &glyph, toolkit::PicturePtr &cache);
[[nodiscard]] toolkit::PicturePtr getSideBarIcon(const toolkit::PicturePtr &glyph, const QColor &colour,
                                                 toolkit::PicturePtr &cache, int &cacheStyle);
[[nodiscard]] toolkit::PicturePtr getSideBarIcon(const QString &imageFile, const QColor &colour,
                                                 toolkit::PicturePtr &cache, int &cacheStyle);
[[nodiscard]] toolkit::PicturePtr getSideBarIconWithAlias(const QString &imageFile, const QColor &colour,
                                                          toolkit::PicturePtr &cache, int &cacheStyle);
[[nodiscard]] toolkit::PicturePtr getSideBarNormalIcon(const toolkit::PicturePtr &glyph, toolkit::PicturePtr &cache,
                                                       int &cacheStyle);
[[nodiscard]] toolkit::PicturePtr getSideBarNormalIcon(const QString &imageFile, toolkit::PicturePtr &cache,
                                                       int &cacheStyle);
[[nodiscard]] toolkit::PicturePtr getSideBarFocusIcon(const toolkit::PicturePtr &glyph, toolkit::PicturePtr &cache,
                                                      int &cacheStyle);
[[nodiscard]] toolkit::PicturePtr getSideBarFocusIcon(const QString &imageFile, toolkit::PicturePtr &cache,
                                                      int &cacheStyle);
[[nodiscard]] toolkit::PicturePtr getSideBarUnFocusIcon(const toolkit::PicturePtr &glyph, toolkit::PicturePtr &cache,
                                                        int &cacheStyle);
[[nodiscard]] toolkit::PicturePtr getSideBarUnFocusIcon(const QString &imageFile, toolkit::PicturePtr &cache,
                                                        int &cacheStyle);
[[nodiscard]] toolkit::PicturePtr getSideBarNormalIconWithAlias(const QString &imageFile, toolkit::PicturePtr &cache,
                                                                int &cacheStyle);
[[nodiscard]] toolkit::PicturePtr getSideBarFocusIconWithAlias(const QString &imageFile, toolkit::PicturePtr &cache,
                                                               int &cacheStyle);
[[nodiscard]] toolkit::PicturePtr getSideBarUnFocusIconWithAlias(const QString &imageFile, toolkit::PicturePtr &cache,
                                                                 int &cacheStyle);

// -- glyphs in a colour
// A side x side picture that shows the colour (or the fill, drawn from the top left at its
// size) where the glyph is and nothing elsewhere: the glyph, scaled smoothly to the side (its
// opaque or black parts), becomes the picture's mask. Every tinted icon and mark is made so.
[[nodiscard]] toolkit::PicturePtr glyphPicture(const toolkit::Picture &glyph, int side, const QColor &colour);
[[nodiscard]] toolkit::PicturePtr glyphPicture(const toolkit::Picture &glyph, int side, const QImage &fill);

// -- the artwork
// A glyph of the resources by name ("iconXMFD", "iconFavorites", "iconSelectedClip", ..., and
// the field-type shapes "typeCalculation", "typeSummary", "dataContainer", "dataDate",
// "dataNumber", "dataText", "dataTime", "dataTimestamp"), loaded once and kept; null when there
// is none of that name.
[[nodiscard]] toolkit::PicturePtr glyph(const QString &name);
// The folder image and the alias badge (a square whose lower left holds the badge).
[[nodiscard]] QString genericFolderIconFile();
[[nodiscard]] QString aliasBadgeIconFile();
// Marks a file icon as an alias: the alias badge, scaled to the icon's square, over its
// lower left. The file lists' icons and the folder-alias icons share this badge.
void drawAliasBadge(QImage &icon);

// Forgets every built icon (tests that change the scale factor, which a run measures once).
void clearCachesForTesting();

} // namespace QBTheme
