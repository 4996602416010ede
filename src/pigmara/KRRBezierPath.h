#pragma once

#include "KRAXMLCoding.h"

#include "BezierPath.h"

/// The rendering library's own bezier path: what shapes build their transformed and cut paths
/// as. Documents store it as "krrbezier" ("bezier" for versions before 9) in the platform path's
/// text form; equality takes points within 0.01 as equal.
class KRRBezierPath : public BezierPath, public KRAXMLCoding {
    TV_OBJECT(KRRBezierPath)
public:
    static Ref<KRRBezierPath> bezierPath();
    /// A new path with the elements, winding rule and line attributes of `path`.
    static Ref<KRRBezierPath> bezierPathWithPath(const BezierPath& path);

    /// The kind of element `index` (0 move, 1 line, 2 curve, 3 close), its points written to
    /// `associatedPoints` (three entries; a curve's control points first, its end point third).
    /// Raises a range exception past the end.
    int elementAtIndex(std::size_t index, Point* associatedPoints) const;
    using BezierPath::elementAtIndex;

    /// Strokes the path into the current context with its own line attributes; a zero width on
    /// screen draws a one-pixel hairline. Nothing without a current context.
    void stroke() const;
    /// Strokes a new path of the segment (or of the rectangle) with the default line attributes,
    /// as `stroke` does.
    static void strokeLineFromPoint(Point from, Point to);
    static void strokeRect(const Rect& rect);

    bool isEqual(const Object* other) const override;
    Ref<Object> copy() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

    /// Gives the class the factory the unarchiver makes it with, once however often asked; the
    /// element names are registered by `KRRInitArchivingClassToElementNameMappings`.
    static void registerArchivingFactories();

protected:
    KRRBezierPath() = default;
    ~KRRBezierPath() override = default;
};
