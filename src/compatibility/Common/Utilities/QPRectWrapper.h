#pragma once

#include "Geometry.h"
#include "Object.h"

/// A rectangle held as an object, for collections.
class QPRectWrapper : public Object {
    TV_OBJECT(QPRectWrapper)
public:
    static Ref<QPRectWrapper> createWithRect(Rect rect);
    Rect rect() const noexcept { return m_rect; }
    /// "(%f,%f,%f,%f)" with x, y, width and height.
    QString description() const override;

protected:
    explicit QPRectWrapper(Rect rect) : m_rect(rect) {}

private:
    Rect m_rect;

protected:
    ~QPRectWrapper() override = default;
};

Rect QPMakeRect(float x, float y, float width, float height);
/// The centre of the rectangle of that origin and size.
Point QPRectCenter(float x, float y, float width, float height);
