#pragma once

#include "AffineTransformObject.h"

class KRRCOWAffineTransform;

/// Told before a copy-on-write transform changes in place.
class KRRCOWAffineTransformDelegate {
public:
    virtual ~KRRCOWAffineTransformDelegate() = default;
    virtual void affineTransformWillBeModified(KRRCOWAffineTransform* transform) = 0;
};

/// The transform a renderable keeps and hands out without copying: before any in-place change the
/// delegate hears of it, so that it can put a private copy of the unchanged value in its place
/// (and usually clear this transform's delegate, so that further changes notify nobody). Without
/// a delegate, changes are silent. Reading and copying behave as the platform transform's.
class KRRCOWAffineTransform : public AffineTransformObject {
    TV_OBJECT(KRRCOWAffineTransform)
public:
    static Ref<KRRCOWAffineTransform> make(const AffineTransform& transform = AffineTransform::identity());
    /// A copy of the other transform's matrix.
    static Ref<KRRCOWAffineTransform> makeWithTransform(const AffineTransformObject& transform);

    /// Not retained.
    void setDelegate(KRRCOWAffineTransformDelegate* delegate) noexcept { m_delegate = delegate; }
    KRRCOWAffineTransformDelegate* delegate() const noexcept { return m_delegate; }

    void setTransformStruct(const AffineTransform& transform) override;
    void translateXBy(float tx, float ty) override;
    void rotateByDegrees(float degrees) override;
    void rotateByRadians(float radians) override;
    void scaleBy(float scale) override;
    void scaleXBy(float sx, float sy) override;
    void appendTransform(const AffineTransform& transform) override;
    void prependTransform(const AffineTransform& transform) override;
    void invert() override;

protected:
    explicit KRRCOWAffineTransform(const AffineTransform& transform) : AffineTransformObject(transform) {}

private:
    [[nodiscard]] Ref<KRRCOWAffineTransform> p_modified();

    KRRCOWAffineTransformDelegate* m_delegate = nullptr;

protected:
    ~KRRCOWAffineTransform() override = default;
};
