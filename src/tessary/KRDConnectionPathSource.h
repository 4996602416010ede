#pragma once

#include "KRDPathSource.h"

class BezierPath;
class KRDConnectionInfo;
class KRDDrawableInfo;
class KRRBezierSegment;
class KRRWrapPolygon;

/// The first version whose connection lines are written with this path source.
inline constexpr KRAVersion kConnectionLinesUseConnectionPathSourceVersion = 92008080100ULL;
/// Documents older than this kept the end offsets on the path source, not in the line's style.
inline constexpr KRAVersion kKRDConnectionLinesUseConnectionLineStyleVersion = 92008091100ULL;
/// Unarchiver metadata: path source → pair of the old "offset-to" and "offset-from" values.
extern const QString kKRDConnectionOffsetsByPathSource; // "KRDConnectionOffsetsByPathSource"

/// The routed outline of a connection line: one curve from the first drawable to the second that
/// passes through the control point, trimmed so that each end stops on its drawable's connection
/// outline grown by that end's offset. When the offsets leave too little line, both are shrunk by
/// the largest whole percentage that still leaves enough; when even that fails the line runs from
/// anchor to anchor and `fellBackToCenters` says so. The trimmed path is built once per
/// invalidation and handed out as copies.
class KRDConnectionPathSource : public KRDPathSource {
    TV_OBJECT(KRDConnectionPathSource)
public:
    static Ref<KRDConnectionPathSource> connectionPathSourceWithPoint(Point point, Size naturalSize);

    Point point() const noexcept { return m_point; }
    /// Invalidates the path when the point changes.
    void setPoint(Point point);
    /// The knob setter "setPointValue:": a boxed point.
    void setPointValue(const Object* value);
    Ref<Object> valueForSetSelector(Selector selector) const override;

    Size naturalSize() const override { return m_naturalSize; }
    /// Keeps the control point's relative place along the line: its y scales with the height
    /// while it lies between 0 and the old height and both heights are at least 1.
    void setNaturalSize(Size size) override;

    KRDConnectionInfo* connectionInfo() const noexcept { return m_connectionInfo; }
    /// Not retained; does not invalidate the path.
    void setConnectionInfo(KRDConnectionInfo* connectionInfo) noexcept { m_connectionInfo = connectionInfo; }

    /// A copy of the trimmed path in natural coordinates, built first when there is none; none
    /// without a record.
    Ref<BezierPath> path() const override;
    void invalidatePath();
    Point headPoint() const;
    Point tailPoint() const;
    /// The curve point nearest to the control point, where its knob is drawn.
    Point pointForDisplay() const;
    /// The distance, clamped to 0…100, from the head (index 0) or tail (1) of the path trimmed
    /// without offsets to the curve point nearest to the given natural point.
    float computeOffsetAtIndex(int index, Point point) const;
    bool fellBackToCenters() const noexcept { return m_fellBackToCenters; }

    bool isRectangular() const override { return false; }
    bool isOpen() const override { return true; }
    const Class* preferredControllerClass() const override;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override { return classNameHash(); }
    QString description() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// None, after a log, without a readable size or point.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

    static Ref<KRDConnectionPathSource> make();

    // The steps of routing, in page coordinates.
    Ref<BezierPath> p_buildPathIncludingOffsets(bool includeOffsets) const;
    /// The curve from (0, 0) to the natural size through the control point.
    Ref<BezierPath> p_pathThroughPoints() const;
    Ref<BezierPath> p_chopPath(const BezierPath* path, float offset1, float offset2, bool* didChop) const;
    Ref<BezierPath> p_chopPath(const BezierPath& path, KRDDrawableInfo* info, float offset, bool keepingFirst) const;
    static Ref<BezierPath> p_chopOffPolygon(const KRRWrapPolygon& polygon, const BezierPath& outline,
                                            const BezierPath& path, bool keepingFirst);
    /// Whether the path's bounds have a diagonal of at least 2.
    static bool p_isPathBigEnough(const BezierPath& path);
    static Point p_headOfPath(const BezierPath& path);
    static Point p_tailOfPath(const BezierPath& path);
    static Ref<KRRBezierSegment> p_segmentForPath(const BezierPath& path);

protected:
    KRDConnectionPathSource() = default;
    ~KRDConnectionPathSource() override = default;
    Ref<KRDPathSource> makeEmptyCopy() const override;

private:
    /// The cached trimmed path, built first when there is none; read in place by the knobs,
    /// which ask for it several times a drawing.
    const BezierPath* p_routedPath() const;

    Point m_point;
    Size m_naturalSize;
    KRDConnectionInfo* m_connectionInfo = nullptr;
    mutable Ref<BezierPath> m_path;
    mutable bool m_fellBackToCenters = false;
};
