// Picture: an off-screen image with its own Graphics, over QImage.
//
// Two kinds, as the toolkit makes them:
// - Picture(width, height, depth): an opaque picture, white when new. Its Mask (made on first use,
//   white) says how opaque each pixel is: black opaque, white transparent, greys in between (a
//   grey of 999999 lets 60 % of the background through: alpha 102). A new mask is white, so a
//   picture whose mask was just made is fully transparent until black is drawn into the mask.
// - Picture(width, height): a picture with an alpha channel, transparent when new. Asking for its
//   Mask turns its alpha into a mask (alpha a becomes grey 255 - a) and the colours opaque, so
//   both kinds then work alike.
// The mask is kept as its own grey picture and becomes alpha when the picture is drawn or read
// (image(), Pixel): the colours are composed with DestinationIn through an alpha image. The
// composed image is cached until either picture is drawn into again.
//
// Sizes are pixels. A picture meant for the screen is made at its point size times the screen's
// whole scale factor and drawn back at its point size (Graphics::DrawPicture with the smaller
// destination), so on a scale-2 screen each of its pixels lands on one device pixel.
//
// Transparent (1) makes white pixels clear, for pictures drawn on white that should show what is
// behind them. Pictures are shared by reference (PicturePtr); a Picture is not copied.
#pragma once

#include "toolkit/Graphics.h"

#include <QImage>
#include <memory>

namespace toolkit {

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

class Picture {
public:
    Picture(int width, int height, int depth);
    Picture(int width, int height);
    // A picture of the image's pixels (with its alpha channel when it has one).
    explicit Picture(const QImage &image);
    ~Picture();
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    [[nodiscard]] int Width() const { return m_image.width(); }
    [[nodiscard]] int Height() const { return m_image.height(); }
    [[nodiscard]] int Depth() const { return m_depth; }
    [[nodiscard]] bool HasAlphaChannel() const { return m_alpha; }

    // The picture's graphics; it lives as long as the picture.
    [[nodiscard]] Graphics &graphics();

    // The mask, made on first use (see above). A mask has no mask of its own.
    [[nodiscard]] Picture &Mask();
    [[nodiscard]] bool HasMask() const { return m_mask != nullptr; }
    // The mask becomes a copy of mask's pixels (scaled when the sizes differ).
    void ApplyMask(const Picture &mask);
    // A new opaque picture of the opacity: black where this picture is opaque, white where it is
    // transparent, greys between.
    [[nodiscard]] PicturePtr CopyMask() const;

    [[nodiscard]] int Transparent() const { return m_transparent; }
    void setTransparent(int mode);

    // The colour of a pixel with its opacity (not premultiplied); invalid outside the picture.
    [[nodiscard]] QColor Pixel(int x, int y) const;
    // The pixels as they are drawn: premultiplied ARGB with the mask (and Transparent) applied.
    [[nodiscard]] QImage image() const;

private:
    void finishDrawing() const;
    [[nodiscard]] bool composed() const { return m_mask || m_transparent == 1; }

    // -- configuration
    int m_depth = 32;
    bool m_alpha = false;              // made with an alpha channel (and no mask yet)
    int m_transparent = 0;
    // -- state
    QImage m_image;                    // the colours (RGB32, or ARGB32 premultiplied with alpha)
    quint64 m_version = 0;             // moves with every drawing into m_image
    std::unique_ptr<Picture> m_mask;   // owned; null until Mask() or ApplyMask()
    std::unique_ptr<Graphics> m_graphics; // owned; made on first use
    mutable QImage m_composed;         // cache of image() for masked pictures
    mutable quint64 m_composedVersion = ~quint64(0);
    mutable quint64 m_composedMaskVersion = ~quint64(0);
};

} // namespace toolkit
