#pragma once

#include "Control.h"
#include "ImageCell.h"
#include "WeakRef.h"

/// A control that shows an image through an image cell.
class ImageView : public Control {
    TV_OBJECT(ImageView)
public:
    static Ref<ImageView> create(const Rect& frame);
    explicit ImageView(const Rect& frame);
    ImageView(const Rect& frame, Ref<Cell> cell);

    ImageCell* imageCell() const;
    Image* image() const;
    void setImage(Image* image);
    ImageScaling imageScaling() const;
    void setImageScaling(ImageScaling scaling);
    ImageAlignment imageAlignment() const;
    void setImageAlignment(ImageAlignment alignment);
    ImageFrameStyle imageFrameStyle() const;
    void setImageFrameStyle(ImageFrameStyle style);
    bool isEditable() const;
    void setEditable(bool editable);

    // An image cell keeps no target or action, so the view keeps them (the target not retained).
    Object* target() const override;
    void setTarget(Object* target) override;
    Selector action() const override { return m_action; }
    void setAction(Selector action) override { m_action = action; }

protected:
    ~ImageView() override = default;

private:
    WeakRef<Object> m_target;
    Selector m_action;
};
