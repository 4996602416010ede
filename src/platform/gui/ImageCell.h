#pragma once

#include "Cell.h"

/// How an image cell fits its image into its frame; the numbers are the system's.
enum class ImageScaling { ProportionallyDown = 0, AxesIndependently = 1, None = 2, ProportionallyUpOrDown = 3 };
/// Where an image cell puts an image that does not fill its frame; the numbers are the system's.
enum class ImageAlignment { Center = 0, Top = 1, TopLeft = 2, TopRight = 3, Left = 4, Bottom = 5, BottomLeft = 6, BottomRight = 7, Right = 8 };
/// The frame an image cell draws around its image; the numbers are the system's.
enum class ImageFrameStyle { None = 0, Photo = 1, GrayBezel = 2, Groove = 3, Button = 4 };

/// The cell of an image view: its image scaled and aligned in the frame inside the frame style's
/// border. "Top" is the top on screen, whether or not the control view is flipped.
class ImageCell : public Cell {
    TV_OBJECT(ImageCell)
public:
    static Ref<ImageCell> create(Image* image = nullptr);
    explicit ImageCell(Image* image = nullptr);

    Ref<Object> copy() const override;

    ImageScaling imageScaling() const noexcept { return m_scaling; }
    void setImageScaling(ImageScaling scaling) { m_scaling = scaling; }
    ImageAlignment imageAlignment() const noexcept { return m_alignment; }
    void setImageAlignment(ImageAlignment alignment) { m_alignment = alignment; }
    ImageFrameStyle imageFrameStyle() const noexcept { return m_frameStyle; }
    void setImageFrameStyle(ImageFrameStyle style) { m_frameStyle = style; }

    /// The object value is the image.
    void setObjectValue(Object* value) override;
    void setImage(Image* image) override;

    Rect drawingRectForBounds(const Rect& bounds) const override;
    /// Where the image lands in the frame of a view flipped as said.
    Rect imageRectForFrame(const Rect& cellFrame, bool flipped) const;
    Rect imageRectForBounds(const Rect& bounds) const override { return imageRectForFrame(bounds, true); }
    Size cellSizeForBounds(const Rect& bounds) const override;
    void drawWithFrame(const Rect& cellFrame, View* controlView) override;
    void drawInteriorWithFrame(const Rect& cellFrame, View* controlView) override;

protected:
    ImageCell(const ImageCell& other);
    ~ImageCell() override = default;

private:
    ImageScaling m_scaling = ImageScaling::ProportionallyDown;
    ImageAlignment m_alignment = ImageAlignment::Center;
    ImageFrameStyle m_frameStyle = ImageFrameStyle::None;
};
