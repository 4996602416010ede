#pragma once

#include "Geometry.h"
#include "Object.h"

/// A rectangle kept among objects (the session's clip stack, rect collections).
class KRXRectWrapper : public Object {
    TV_OBJECT(KRXRectWrapper)
public:
    static Ref<KRXRectWrapper> createWithRect(Rect rect);

    Rect rect() const noexcept { return m_rect; }
    /// "(x,y,width,height)", each with six decimals.
    QString description() const override;

private:
    explicit KRXRectWrapper(Rect rect) : m_rect(rect) {}

    Rect m_rect;

protected:
    ~KRXRectWrapper() override = default;
};
