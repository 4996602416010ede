#pragma once

#include "KRDPathSource.h"
#include "KRDRealignablePathSource.h"

/// A fixed bezier outline whose bounds start at (0, 0). Resizing scales the path; a copy shares
/// the path object.
class KRDBezierPathSource : public KRDPathSource, public KRDRealignablePathSource {
    TV_OBJECT(KRDBezierPathSource)
public:
    /// Null for a null path.
    static Ref<KRDBezierPathSource> pathSourceWithBezierPath(Ref<BezierPath> path);
    /// An empty source for the archive to fill; a source without a path is not valid.
    static Ref<KRDBezierPathSource> makeEmpty();

    // Built-in outlines of the insert menu; each source's natural size is its outline's bounds.
    /// A parallelogram leaning right, 130 by 70.
    static Ref<KRDBezierPathSource> parallelogramPathSource();
    /// A diamond, 100 by 100.
    static Ref<KRDBezierPathSource> diamondPathSource();
    /// A cylinder, 120 by 80, whose top ellipse has its front rim drawn; the outline is left open.
    static Ref<KRDBezierPathSource> databasePathSource();

    /// Keeps the path object itself. No path raises an invalid-argument exception; a path whose
    /// bounds do not start at the origin is reported and stored all the same.
    void setPath(Ref<BezierPath> path);
    Ref<BezierPath> path() const override;
    Ref<BezierPath> pathWithoutFlips() const override { return m_path; }
    Size naturalSize() const override;
    /// Scales the path to the size, with one correction pass for curves whose bounds do not scale
    /// linearly; a dimension without extent keeps factor 1.
    void setNaturalSize(Size size) override;
    bool isRectangular() const override { return m_isRectangular; }

    void adjustGeometryForAlignToOrigin(KRDAffineGeometry& geometry) override;
    void alignToOrigin() override;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return classNameHash(); }
    QString description() const override;
    Ref<Object> copy() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Null without a "bezier" child; a path off the origin is logged and moved back.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDBezierPathSource() = default;
    ~KRDBezierPathSource() override = default;

private:
    Ref<BezierPath> m_path;
    bool m_isRectangular = false;
};
