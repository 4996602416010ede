#pragma once

#include "KRDShapeInfo.h"

class KRDConnectionInfo;
class KRDConnectionPathSource;

/// A line shape whose ends follow the drawables it connects. Its path source is always a
/// connection path source and its geometry is set from the two drawables' anchors: natural size
/// (0, distance), turned so that the natural segment from (0, 0) to (0, distance) runs from the
/// first drawable's anchor to the second's. It holds no text.
class KRDConnectionLineInfo : public KRDShapeInfo {
    TV_OBJECT(KRDConnectionLineInfo)
public:
    /// A straight line of length 1 at the origin with the style; none, after a report, when the
    /// style is not a connection-line style.
    static Ref<KRDConnectionLineInfo> connectionLineInfoWithStyle(KRSStyle* style);
    /// An empty line for the archive to fill.
    static Ref<KRDConnectionLineInfo> makeForUnarchiving();

    /// `KRDConnectionLineStyle`.
    const Class& preferredStyleClass() const override;
    bool createNewTextFrameOnUnarchive() const override { return false; }
    /// `KRDConnectionLineRep`.
    const Class& preferredRepClass() const override;

    /// The record the line shows; not retained (the record retains the line).
    KRDConnectionInfo* connectionInfo() const noexcept { return m_connectionInfo; }
    /// Stores the record and hands it to the path source.
    void setConnectionInfo(KRDConnectionInfo* connectionInfo);
    KRDConnectionPathSource* connectionPathSource() const;
    /// Routes the line again between its record's two drawables, without undo.
    void update();
    /// The head or tail offset; any other key is reported and gives 0.
    float offsetForProperty(const QString& key) const;
    /// Sets the head or tail offset undoably; any other key is reported and changes nothing.
    void setOffset(float offset, const QString& key);

    Ref<Set> inspectableProperties() const override;
    Ref<Set> mutableProperties() const override;
    Ref<Set> styleProperties() const override;
    /// Offsets invalidate the routed path (and so announce the path source); line ends announce
    /// the stroke, whose cap follows them.
    void sendChangeNotificationForProperties(const Set& properties) override;
    /// A solid plain stroke answers the cap the line ends call for: square without line ends, so
    /// that a bare line reaches the outlines, butt with either, so that the ends sit flush.
    Ref<Object> valueForProperty(const QString& key) const override;
    using KRDShapeInfo::valueForProperty;
    /// The origin of the geometry's bounds joined with the placed path's: a bent line reaches out
    /// of its zero-width geometry.
    Point position() const override;

    bool canMask() const override { return false; }
    bool canMakePathEditable() const override { return false; }
    bool canBeGrouped() const override { return false; }
    bool canBeConnected() const override { return false; }
    bool canResetBoundingBox() const override { return false; }
    bool isLineShape() const override { return false; }
    int supportedStrokeTypes() const override { return 1; }
    /// The effects of the animation library that apply to a line: standard and not-movie.
    Ref<Set> krxFilters() const override;

    /// A plain shape that looks like the line: the routed curve placed on the page as an editable
    /// bezier outline, under the style given, with empty text.
    Ref<KRDShapeInfo> shapeInfoWithStyle(KRSStyle* style) const;

    /// The shape's reading, then the repairs of older documents: a straight connection path in
    /// place of another source, and a connection-line style in place of a plain one, which takes
    /// the end offsets older documents kept on the path.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// Readers before version 9 know no connection lines: they get a curve shape under a style of
    /// the default shape style, with one warning per line.
    void downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version) override;

    /// Places the line from p1 to p2 (p2 moved 1 along x when they are equal).
    void p_setGeometryBasedOnPoint1(Point p1, Point p2);

protected:
    KRDConnectionLineInfo() = default;
    ~KRDConnectionLineInfo() override = default;

private:
    KRDConnectionInfo* m_connectionInfo = nullptr;
};
