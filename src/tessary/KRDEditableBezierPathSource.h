#pragma once

#include "KRDPathSource.h"
#include "KRDRealignablePathSource.h"

#include <vector>

class KRDBezierNode;
class MutableArray;

/// A bezier outline the user edits point by point, held as subpaths of nodes and turned into a
/// path on every request. A copy is deep.
class KRDEditableBezierPathSource : public KRDPathSource, public KRDRealignablePathSource {
    TV_OBJECT(KRDEditableBezierPathSource)
public:
    /// One empty subpath.
    static Ref<KRDEditableBezierPathSource> editableBezierPathSource();
    static Ref<KRDEditableBezierPathSource> editableBezierPathSourceWithBezierPath(Ref<BezierPath> path);

    /// Replaces every subpath by the path's: a move starts a subpath, a close whose end lies on
    /// the start drops that duplicate node.
    void setPath(const BezierPath& path);
    Ref<BezierPath> path() const override;
    Ref<BezierPath> pathWithoutFlips() const override;
    /// The path's bounds, each dimension at least 1 unless the path is a line segment.
    Size naturalSize() const override;
    /// Scales every node about the origin, with one correction pass.
    void setNaturalSize(Size size) override;
    bool isOpen() const override { return !isClosed(); }
    bool isClosed() const;
    bool isCompound() const { return m_subpaths.size() > 1; }
    bool isRectangular() const override;
    /// Fewer than two nodes in all.
    bool isDegenerate() const override;

    void adjustGeometryForAlignToOrigin(KRDAffineGeometry& geometry) override;
    void alignToOrigin() override;

    /// Every node of every subpath, in order: a new array of the same node objects.
    Ref<MutableArray> nodes() const;
    /// Maps every node through the transform.
    void transformNodes(const AffineTransform& transform);
    /// Closes the first subpath when its ends lie exactly on each other; answers whether it did.
    bool closeIfEndpointsAreEqual();
    void smoothAllNodes();
    void sharpenAllNodes();

    bool isEqual(const Object* other) const override;
    QString description() const override;
    Ref<Object> copy() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDEditableBezierPathSource() = default;
    ~KRDEditableBezierPathSource() override = default;

private:
    struct Subpath {
        std::vector<Ref<KRDBezierNode>> nodes;
        bool closed = false;
    };
    void smoothNode(Subpath& subpath, std::size_t index);
    void appendSubpath(const Subpath& subpath, BezierPath& path) const;

    std::vector<Subpath> m_subpaths;
};
