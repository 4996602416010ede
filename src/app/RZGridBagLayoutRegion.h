#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QString>

/// One rectangle a grid-bag engine places: its sizes are what the engine measures, its frame is
/// what the engine sets. Subclasses compute their sizes and visibility and react to new frames;
/// the engine only talks to a region through the virtual members below.
class RZGridBagLayoutRegion : public Object {
    TV_OBJECT(RZGridBagLayoutRegion)
public:
    /// A region needs a name: a null identifier is reported and gives no region.
    static Ref<RZGridBagLayoutRegion> initWithRegionIdentifier(const QString& identifier);

    const QString& regionIdentifier() const noexcept { return mRegionIdentifier; }

    virtual bool isVisible() const { return true; }
    virtual Size preferredSize() const { return mPreferredSize; }
    virtual Size maximumSize() const { return mMaximumSize; }
    virtual Size minimumSize() const { return mMinimumSize; }
    virtual Rect frame() const { return mFrame; }
    /// Stores the rectangle as given; one that is not empty and not whole points is logged as a
    /// warning first.
    virtual void setFrame(const Rect& frame);

    void setPreferredSize(Size size) noexcept { mPreferredSize = size; }
    void setMaximumSize(Size size) noexcept { mMaximumSize = size; }
    void setMinimumSize(Size size) noexcept { mMinimumSize = size; }

    /// The same object, or a region of the same class with equal frame, sizes and identifier.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;

protected:
    explicit RZGridBagLayoutRegion(const QString& identifier);
    ~RZGridBagLayoutRegion() override = default;

    /// The stored sizes, for subclasses that override the accessors.
    Size storedPreferredSize() const noexcept { return mPreferredSize; }
    Size storedMaximumSize() const noexcept { return mMaximumSize; }
    Size storedMinimumSize() const noexcept { return mMinimumSize; }
    /// Sets the frame field alone, without the check of `setFrame`.
    void storeFrame(const Rect& frame) noexcept { mFrame = frame; }

private:
    QString mRegionIdentifier;
    Rect mFrame;
    Size mMinimumSize;
    Size mMaximumSize = Size::make(2147483648.0f, 2147483648.0f);
    Size mPreferredSize;
};
