#pragma once

#include "KRAXMLCoding.h"

#include "BezierPath.h"
#include "Geometry.h"
#include "Object.h"

#include <QString>

class Image;

/// The decoration drawn at an end of an open path: a small path in its own units, the point of it
/// that sits on the line, and whether it is filled or stroked. +y points away from the line toward
/// the tip; the built-ins lie in the box (0, 0)–(6, 6).
///
/// A value: shapes hold their own, the built-in class functions make a new one each call, and a
/// copy shares the path object (a line end never changes a path it was given other than through
/// `setScale`).
class KRRLineEnd : public Object, public KRAXMLCoding {
    TV_OBJECT(KRRLineEnd)
public:
    /// An empty path, end point (0, 0), not filled, no identifier, scale 1.
    static Ref<KRRLineEnd> make();
    /// The path is taken to be at `scale` already and is not rescaled. A null path becomes an
    /// empty one.
    static Ref<KRRLineEnd> create(Ref<BezierPath> path, Point endPoint, bool filled, const QString& identifier,
                                  float scale = 1);
    static Ref<KRRLineEnd> lineEndWithPath(Ref<BezierPath> path, Point endPoint, bool filled,
                                           const QString& identifier)
    {
        return create(std::move(path), endPoint, filled, identifier);
    }

    BezierPath* path() const noexcept { return m_path.get(); }
    void setPath(Ref<BezierPath> path);
    Point endPoint() const noexcept { return m_endPoint; }
    void setEndPoint(Point endPoint) noexcept { m_endPoint = endPoint; }
    bool isFilled() const noexcept { return m_isFilled; }
    void setIsFilled(bool filled) noexcept { m_isFilled = filled; }
    /// The built-in's name, possibly with a stroke's prefix and a colon before it; null for a
    /// custom line end.
    const QString& identifier() const noexcept { return m_identifier; }
    float scale() const noexcept { return m_scale; }
    /// Rescales the path in place about the end point by `scale` ÷ the current scale, then stores
    /// `scale`. A current scale of 0 (only a document can give one) is taken as 1.
    void setScale(float scale);

    /// The distance in line-end units from the end point to the far extremity of the decoration:
    /// the top of the path's bounding box minus the end point's y, plus 0.75 (half the unit
    /// stroke) for a stroked line end. Where the line under it is cut.
    float cutBase() const;

    /// Same object; otherwise exactly the same class and either the same identifier (when the
    /// receiver has one) or the same geometry: paths equal within 0.01, end points and filled flags
    /// equal. The scale is not compared. `hash` stays the object's own.
    bool isEqual(const Object* other) const override;
    /// The same path object, end point, filled flag, identifier and scale.
    Ref<Object> copy() const override;
    QString description() const override;

    /// The built-ins, numbered 0 to 9 as the inspectors list them.
    static int numberOfLineEnds() noexcept { return 10; }
    /// Null for a number outside 0–9.
    static Ref<KRRLineEnd> lineEndNumber(int number);
    /// The built-in whose identifier equals the string exactly; null for any other.
    static Ref<KRRLineEnd> lineEndWithIdentifier(const QString& identifier);
    static Ref<KRRLineEnd> simpleArrow();
    static Ref<KRRLineEnd> filledCircle();
    static Ref<KRRLineEnd> filledDiamond();
    static Ref<KRRLineEnd> openArrow();
    static Ref<KRRLineEnd> filledArrow();
    static Ref<KRRLineEnd> filledSquare();
    static Ref<KRRLineEnd> openSquare();
    static Ref<KRRLineEnd> openCircle();
    static Ref<KRRLineEnd> invertedArrow();
    static Ref<KRRLineEnd> line();

    /// The geometry documents before version 92008090499 stored for four of the built-ins.
    static Ref<KRRLineEnd> legacySimpleArrow();
    static Ref<KRRLineEnd> legacyOpenArrow();
    static Ref<KRRLineEnd> legacyFilledCircle();
    static Ref<KRRLineEnd> legacyFilledDiamond();
    /// For a line end without identifier whose geometry is one of the legacy four, the current
    /// built-in of that kind; otherwise the receiver.
    Ref<KRRLineEnd> p_updatedLineEnd();
    /// For "simple arrow", "open arrow", "filled circle" and "filled diamond" the legacy line end
    /// of that kind; otherwise the receiver.
    Ref<KRRLineEnd> legacyLineEnd();

    /// A 27 × 11 menu picture of the line end in black at 70 % alpha, pointing left (or right
    /// with `onRight`), with the line running off the other way.
    static Ref<Image> imageForLine(const KRRLineEnd& lineEnd, bool onRight);

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// Gives the class the factory the unarchiver makes it with, once however often asked; the
    /// element name is registered by `KRRInitArchivingClassToElementNameMappings`.
    static void registerArchivingFactories();

protected:
    KRRLineEnd();
    ~KRRLineEnd() override = default;

private:
    void writeItems(KRAXMLArchiver& archiver, xmlNodePtr node) const;

    Ref<BezierPath> m_path;
    Point m_endPoint;
    bool m_isFilled = false;
    float m_scale = 1;
    QString m_identifier;
};
