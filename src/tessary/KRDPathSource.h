#pragma once

#include "KRAXMLCoding.h"

#include "AffineTransform.h"
#include "Class.h"
#include "Geometry.h"
#include "Object.h"

#include <QString>

#include <cstdint>

class BezierPath;

/// The number of points or sides a parameter asks for: truncated toward zero, at least 3 and at
/// most `KRDMaximumOutlineCount`, so that a document cannot ask for an outline of billions of
/// points (or a float beyond the integers, whose conversion is undefined).
inline constexpr int KRDMaximumOutlineCount = 1000;
int KRDOutlineCount(float parameter) noexcept;
/// The value truncated toward zero, held to the 32-bit integers; NaN gives 0.
std::int32_t KRDTruncatedInt(float value) noexcept;

/// The parametric outline of a shape, drawn in the shape's natural coordinates from (0, 0) to its
/// natural size. A value: the shape changes its own source in place only through the undoable
/// setters of `KRDShapeInfo`, and copies are independent (a bezier source's copy shares its
/// path object, which neither changes other than through `alignToOrigin`).
///
/// Adjustable parameters are set through one-argument setters named by selector ("setScalarValue:",
/// "setPointValue:") installed on the class record, so that undo can replay them by name;
/// `valueForSetSelector` answers the boxed value such a setter sets.
class KRDPathSource : public Object, public KRAXMLCoding {
    TV_OBJECT(KRDPathSource)
public:
    /// A new path with the flips applied; the base raises, as every abstract operation does.
    virtual Ref<BezierPath> path() const;
    virtual Size naturalSize() const;
    virtual void setNaturalSize(Size size);
    virtual bool isRectangular() const;
    /// The platform path's open test of `path`.
    virtual bool isOpen() const;
    virtual bool isDegenerate() const { return false; }

    bool hasHorizontalFlip() const noexcept { return m_horizontalFlip; }
    void setHasHorizontalFlip(bool flip) noexcept { m_horizontalFlip = flip; }
    bool hasVerticalFlip() const noexcept { return m_verticalFlip; }
    void setHasVerticalFlip(bool flip) noexcept { m_verticalFlip = flip; }
    /// Mirrors about the centre of the natural size for each flip that is set.
    AffineTransform pathFlipTransform() const;
    /// A new path: the given one through `pathFlipTransform`.
    Ref<BezierPath> pathWithFlips(const BezierPath& path) const;

    /// The knob-controller class for on-canvas editing; none here.
    virtual const Class* preferredControllerClass() const { return nullptr; }
    /// The boxed current value that the named setter sets; none for a setter the class does not
    /// know.
    virtual Ref<Object> valueForSetSelector(Selector selector) const;
    /// Ignored by all but sources that scale parts of their outline while a tool drags.
    virtual void setTemporaryScale(float scale) {}

    /// Same object; otherwise exactly the same class and the same flips.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;
    Ref<Object> copy() const override;

    /// The flips, written only when set.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Reads the flips into the receiver and answers it.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

    /// Gives every path-source class its archive factory; safe to call more than once.
    static void registerArchivingFactories();

protected:
    KRDPathSource() = default;
    ~KRDPathSource() override = default;
    /// A new instance of the receiver's class with the flips copied; subclasses copy the rest.
    virtual Ref<KRDPathSource> makeEmptyCopy() const;
    void copyFlipsFrom(const KRDPathSource& other) noexcept
    {
        m_horizontalFlip = other.m_horizontalFlip;
        m_verticalFlip = other.m_verticalFlip;
    }
    /// The hash that equal sources of one class share: the class name's.
    std::size_t classNameHash() const;
    /// Reads the "size" and "point" children of a source with a control point; a missing one is
    /// logged at level 1 and answers false, and the reader then gives nothing.
    bool readSizeAndPointChildren(xmlNodePtr node, Size& size, Point& point) const;

private:
    bool m_horizontalFlip = false;
    bool m_verticalFlip = false;
};
