#pragma once

#include "KRRShapePainter.h"
#include "KRRStrokePattern.h"

#include "KRAXMLCoding.h"

#include "Geometry.h"
#include "Object.h"

#include <cstdint>

class BezierPath;
class Color;
class GraphicsContext;
class KRRLineEnd;
class KRRShape;

/// How an outline is drawn: a colour, a width, a line cap (0 butt, 1 round, 2 square), a line
/// join (0 miter, 1 round, 2 bevel), a miter limit and a dash pattern. The cap and join numbers
/// are the 2-D library's, handed unchanged to paths and contexts.
///
/// A value held in graphic styles: editors copy it, change the copy, note in the stroke mask what
/// they changed (1 the width, 2 the colour, 4 the pattern, 7 all) and store the copy. The mask is
/// never copied, compared, hashed or archived.
///
/// Choosing a round-dash pattern turns the cap round, leaving one turns it back to butt; a cap
/// the user chose is kept while the pattern changes between other kinds. A stroke paints a
/// shape's outline through the shape-painter protocol, or only sets up a path that the caller
/// strokes. Smart strokes and the picture frame are subclasses.
class KRRStroke : public Object, public KRRShapePainter, public KRAXMLCoding {
    TV_OBJECT(KRRStroke)
public:
    /// Opaque black, width 1.0, butt cap, miter join, solid, miter limit 4.0.
    static Ref<KRRStroke> make();
    static Ref<KRRStroke> stroke() { return make(); }
    /// The designated initialiser: the setters in the order colour, width, cap, join, pattern,
    /// then miter limit 4.0, so that a round-dash pattern turns the cap round.
    static Ref<KRRStroke> create(const Color* color, float width, unsigned cap, unsigned join,
                                 const KRRStrokePattern* pattern);
    static Ref<KRRStroke> strokeWithColor(const Color* color, float width, unsigned cap, unsigned join,
                                          const KRRStrokePattern* pattern)
    {
        return create(color, width, cap, join, pattern);
    }
    /// Butt cap, miter join, solid, miter limit 4.0.
    static Ref<KRRStroke> strokeWithColor(const Color* color, float width);
    /// The default stroke with the empty pattern: draws nothing.
    static Ref<KRRStroke> emptyStroke();

    const Ref<Color>& color() const noexcept { return m_color; }
    /// None is a programming error, reported; it is stored all the same.
    void setColor(const Color* color);
    float width() const noexcept { return m_width; }
    void setWidth(float width) noexcept { m_width = width; }
    unsigned cap() const noexcept { return m_cap; }
    void setCap(unsigned cap) noexcept { m_cap = cap; }
    unsigned join() const noexcept { return m_join; }
    void setJoin(unsigned join) noexcept { m_join = join; }
    const Ref<KRRStrokePattern>& pattern() const noexcept { return m_pattern; }
    /// See the class comment for the cap. None is a programming error, reported; it is stored all
    /// the same.
    void setPattern(const KRRStrokePattern* pattern);
    float miterLimit() const noexcept { return m_miterLimit; }
    void setMiterLimit(float limit) noexcept { m_miterLimit = limit; }
    unsigned strokeMask() const noexcept { return m_mask; }
    void setStrokeMask(unsigned mask) noexcept { m_mask = mask; }
    /// Colour, width, cap, join and miter limit through the setters, then a copy of the other's
    /// pattern, so that the round-dash cap rule applies last.
    void setPropertiesFromStroke(const KRRStroke& other);

    /// The pattern a round dash and the cap round.
    bool isRoundDash() const;
    /// The pattern a dash and the cap not round.
    bool isDash() const;
    /// The gap of a two-length pattern; 0 otherwise.
    float dashSpacing() const;
    bool isNullStroke() const;
    virtual bool supportsColor() const;
    virtual bool supportsWidth() const;
    virtual bool supportsLineOptions() const { return true; }
    virtual bool supportsPattern() const { return true; }
    /// Width above 0 and a pattern that is not empty.
    virtual bool shouldRender() const;
    /// Whether the stroke paints beyond the path's own stroke bounds (smart strokes do).
    virtual bool drawsOutsideStrokeBounds() const { return false; }
    /// A stroke that readers of the version understand in place of this one, from strokes that
    /// older readers do not know; null for a plain stroke, which every reader knows.
    virtual Ref<KRRStroke> downgradedStrokeForVersion(std::uint64_t version) const { return nullptr; }
    /// The line end this stroke draws for the one given: a line end whose identifier carries a
    /// prefix and a colon belongs to a particular stroke, so the plain stroke answers the
    /// built-in of the name after the colon (none when there is no such built-in); any other line
    /// end, and none, come back as they are.
    virtual Ref<KRRLineEnd> strokeLineEnd(KRRLineEnd* lineEnd) const;

    // Painting and setting up paths.
    /// Strokes the shape's outline (cut back under its line ends) into the current context.
    void paintShape(KRRShape& shape) override;
    void paintRect(const Rect& rect) override;
    /// Through a temporary shape of the path.
    void paintPath(const BezierPath& path);
    /// As `paintShape`, with the colour made opaque for the call (the shape blends the stroke and
    /// its line ends once, at the colour's alpha).
    void paintShapeWithoutAlpha(KRRShape& shape);
    /// Strokes a copy of the shape's transformed path, clipped to the outline first for an
    /// interior stroke.
    void paintShapeWithNormalClip(KRRShape& shape);
    /// Width (twice the stroke's for an inside stroke, which the caller clips to the outline), cap,
    /// join, miter limit and the pattern's dash for the stroke's own width.
    virtual void applyToBezierPath(BezierPath& path, bool insideStroke) const;
    /// The same path, set up.
    BezierPath& strokedPath(BezierPath& path, bool insideStroke) const;
    void applyToCGContext(GraphicsContext& context) const;
    virtual void applyInteriorWrapPropertiesToBezierPath(BezierPath& path, bool insideStroke) const;
    void drawSwatchInRect(const Rect& rect) const;

    /// Only strokes of exactly the receiver's class; compares what the receiver supports, the
    /// colours by `isEquivalent`.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override;
    /// Of the receiver's class, sharing the colour, with a copy of the pattern and mask 0.
    Ref<Object> copy() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// Gives the stroke and pattern classes the factories the unarchiver makes them with, once
    /// however often asked; the element names are registered by
    /// `KRRInitArchivingClassToElementNameMappings`.
    static void registerArchivingFactories();

protected:
    KRRStroke();
    ~KRRStroke() override = default;

    /// A new instance of the receiver's class made by the plain initialiser, for copies.
    virtual Ref<KRRStroke> makeBlank() const;

private:
    /// The pattern's colour for the current drawing: black on a black-and-white canvas, none when
    /// nothing is to be drawn (a transparent colour when printing).
    Ref<Color> colorToPaint(const KRRShape& shape) const;

    Ref<Color> m_color;
    float m_width = 1;
    unsigned m_cap = 0;
    unsigned m_join = 0;
    Ref<KRRStrokePattern> m_pattern;
    float m_miterLimit = 4;
    unsigned m_mask = 0;
};

/// Sets the line width on the context. A width of exactly 0 on screen becomes the user-space
/// length of one device pixel, so that zero-width lines show as one-pixel hairlines whatever the
/// scale or rotation; off screen (printing) it stays 0, the printer's thinnest line.
void _KRRSetLineWidth(GraphicsContext& context, float width);
/// Strokes the path into the current context with its own line attributes, its width through
/// `_KRRSetLineWidth`; nothing without a current context.
void KRRStrokeBezierPath(const BezierPath& path);
