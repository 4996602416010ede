#pragma once

#include "AffineTransform.h"
#include "BezierPath.h"
#include "Geometry.h"
#include "GraphicsColor.h"
#include "Object.h"
#include "PDFAnnotationWriter.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class Color;
class QPaintDevice;
class QPainter;
class QPdfWriter;

/// How a drawing is combined with what lies below it. The numbers are fixed: documents store
/// them (0 to 27).
enum class BlendMode {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Overlay = 3,
    Darken = 4,
    Lighten = 5,
    ColorDodge = 6,
    ColorBurn = 7,
    SoftLight = 8,
    HardLight = 9,
    Difference = 10,
    Exclusion = 11,
    Hue = 12,
    Saturation = 13,
    Color = 14,
    Luminosity = 15,
    Clear = 16,
    Copy = 17,
    SourceIn = 18,
    SourceOut = 19,
    SourceAtop = 20,
    DestinationOver = 21,
    DestinationIn = 22,
    DestinationOut = 23,
    DestinationAtop = 24,
    XOR = 25,
    PlusDarker = 26,
    PlusLighter = 27,
};

enum class InterpolationQuality { Default, None, Low, Medium, High };

/// A colour as a function of one input over [0, 1], answering red, green, blue and alpha (not
/// premultiplied, generic RGB) for a shading.
using ShadingFunction = std::function<void(float t, float rgba[4])>;

/// A coloured tiling pattern: `draw` paints one cell whose box is `bounds` in pattern space;
/// cells repeat every `xStep` and `yStep`; `matrix` maps pattern space into the context's
/// default user space (not the current transformation, as the 2-D library does).
struct TilingPattern {
    Rect bounds;
    AffineTransform matrix;
    float xStep = 0;
    float yStep = 0;
    std::function<void(class GraphicsContext&)> draw;
};

/// The 2-D drawing context every library draws through, on QPainter.
///
/// Coordinates are those of the platform's 2-D library. Device space counts the target's pixels
/// (or PDF device units) with its origin at the lower-left corner and y growing upwards; the
/// first row of a bitmap in memory is the top row, the highest y. User space is mapped onto
/// device space by the current transformation matrix (CTM), which starts as the base transform
/// (the target's resolution scale). A view whose y grows downwards concatenates a flip.
///
/// The graphics state — CTM, clip (rects, paths by either winding rule, image masks), alpha,
/// blend mode, shadow, line settings with dash, fill and stroke paint, antialiasing,
/// interpolation and font smoothing — is saved and restored as a stack. Transparency layers draw
/// into a bitmap of their own, begun with alpha 1, no shadow and normal blending, and are
/// composited when they end with the alpha, shadow and blend that were in force when they began.
///
/// Most drawing goes straight to the painter. A drawing under a shadow, an image-mask clip or a
/// blend mode that QPainter lacks (hue, saturation, colour, luminosity, plus darker) is drawn
/// into a scratch bitmap first and composited from there: the shadow is our own blur of that
/// bitmap's alpha (a three-pass box blur standing for a Gaussian of deviation blur ÷ 2), offset
/// in device space, so a flipped CTM does not turn the offset over. Blend modes that QPainter
/// lacks need to read the target, so on a widget or a PDF writer they draw as normal.
///
/// There is one stack of current contexts per thread, each entry marked flipped or not; it
/// stands for the toolkit's current context and its 2-D port alike.
///
/// Not thread-safe: a context is used on one thread at a time.
class GraphicsContext : public Object {
    TV_OBJECT(GraphicsContext)
public:
    enum class Kind { Bitmap, Widget, PDF, Printer };

    /// Draws into the image until the context goes; the image must outlive the context and be
    /// 32-bit premultiplied (other formats are drawn through QPainter as they are). `scale` is
    /// device pixels per user unit of the base transform.
    static Ref<GraphicsContext> makeForImage(QImage* image, float scale = 1);
    /// Draws into the PDF writer's current page, one user unit a point. Named destinations and
    /// links are recorded but cannot be written without knowing where the writer's file goes.
    static Ref<GraphicsContext> makeForPDFWriter(QPdfWriter* writer);
    /// The same for a writer that writes the file at the path (or into the bytes of a buffer
    /// over `outputData`): when the context ends, the recorded named destinations and links are
    /// added to that finished file.
    static Ref<GraphicsContext> makeForPDFWriter(QPdfWriter* writer, const QString& outputFile);
    static Ref<GraphicsContext> makeForPDFWriter(QPdfWriter* writer, QByteArray* outputData);
    /// Draws on any other paint device of the given kind: a widget (made inside its paint event
    /// and released before the event ends; one user unit a logical pixel) or a printer (one user
    /// unit a point at the device's resolution).
    static Ref<GraphicsContext> makeForPaintDevice(QPaintDevice* device, Kind kind);

    Kind kind() const noexcept { return m_kind; }
    /// False only for PDF writers and printers.
    bool drawsToScreen() const noexcept { return m_kind == Kind::Bitmap || m_kind == Kind::Widget; }
    bool isPDF() const noexcept { return m_kind == Kind::PDF; }
    /// Device units per inch, from the base transform (72 for a bitmap at scale 1).
    float renderingResolution() const noexcept;
    /// The transform from default user space to device space.
    AffineTransform baseTransform() const noexcept;
    /// Pixels (or device units) wide and high.
    int deviceWidth() const noexcept { return m_deviceWidth; }
    int deviceHeight() const noexcept { return m_deviceHeight; }

    // The graphics state.
    void saveGState();
    /// Does nothing when nothing is saved (or nothing since the current layer began).
    void restoreGState();
    std::size_t gStateDepth() const noexcept;

    AffineTransform ctm() const noexcept;
    /// The transform `t` is applied first, then the current one.
    void concatCTM(const AffineTransform& transform);
    void translateCTM(float tx, float ty);
    void scaleCTM(float sx, float sy);
    /// Counter-clockwise in a y-up space.
    void rotateCTM(float radians);

    Point convertPointToDeviceSpace(Point point) const noexcept;
    Point convertPointToUserSpace(Point point) const noexcept;
    /// As a vector: the translation does not apply, and the result may be negative.
    Size convertSizeToDeviceSpace(Size size) const noexcept;
    Size convertSizeToUserSpace(Size size) const noexcept;
    /// The bounding box of the converted rectangle.
    Rect convertRectToDeviceSpace(const Rect& rect) const noexcept;
    Rect convertRectToUserSpace(const Rect& rect) const noexcept;

    void clipToRect(const Rect& rect);
    void clipToPath(const BezierPath& path, BezierPath::WindingRule rule);
    /// Intersects the clip with a coverage mask stretched into the rectangle in user space: an
    /// 8-bit alpha image (Format_Alpha8) by its alpha, any other image by its grey level; 255
    /// lets everything through. The mask's first row lies at the rectangle's maximum y.
    void clipToMask(const Rect& rect, const QImage& mask);
    /// The bounding box of the clip in user space (the whole target without a clip).
    Rect clipBoundingBox() const;

    float alpha() const noexcept;
    void setAlpha(float alpha);
    BlendMode blendMode() const noexcept;
    void setBlendMode(BlendMode mode);
    /// Offset in device space (y up), blur in device units; a null colour removes the shadow.
    void setShadow(Size offset, float blur, const GraphicsColor* color);
    /// Black at alpha 1/3, as the 2-D library's default shadow colour.
    void setShadow(Size offset, float blur);
    void clearShadow() { setShadow({}, 0, nullptr); }
    bool hasShadow() const noexcept;
    Size shadowOffset() const noexcept;
    float shadowBlur() const noexcept;
    Ref<GraphicsColor> shadowColor() const;

    void setLineWidth(float width);
    float lineWidth() const noexcept;
    void setLineCap(BezierPath::LineCap cap);
    BezierPath::LineCap lineCap() const noexcept;
    void setLineJoin(BezierPath::LineJoin join);
    BezierPath::LineJoin lineJoin() const noexcept;
    void setMiterLimit(float limit);
    float miterLimit() const noexcept;
    /// Lengths in user units; none for a solid line.
    void setLineDash(float phase, const std::vector<float>& lengths);
    const std::vector<float>& lineDash() const noexcept;
    float lineDashPhase() const noexcept;
    void setFlatness(float flatness);
    float flatness() const noexcept;
    /// The path's own width, cap, join, miter limit, dash and flatness.
    void setLineAttributes(const BezierPath& path);

    void setShouldAntialias(bool antialias);
    bool shouldAntialias() const noexcept;
    void setInterpolationQuality(InterpolationQuality quality);
    InterpolationQuality interpolationQuality() const noexcept;
    void setShouldSmoothFonts(bool smooth);
    bool shouldSmoothFonts() const noexcept;

    void setFillColor(const GraphicsColor& color);
    void setStrokeColor(const GraphicsColor& color);
    /// The platform colour as both fill and stroke colour.
    void setColor(const Color& color);
    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    /// Fills paint with the pattern until a fill colour is set again.
    void setFillPattern(std::shared_ptr<const TilingPattern> pattern);
    void setStrokePattern(std::shared_ptr<const TilingPattern> pattern);
    Ref<GraphicsColor> fillColor() const;
    Ref<GraphicsColor> strokeColor() const;

    // Drawing.
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    /// Makes the rectangle transparent, whatever the blend mode.
    void clearRect(const Rect& rect);
    void fillPath(const BezierPath& path, BezierPath::WindingRule rule);
    /// With the path's own winding rule.
    void fillPath(const BezierPath& path) { fillPath(path, path.windingRule()); }
    void strokePath(const BezierPath& path);
    void strokeLine(Point from, Point to);
    void fillEllipseInRect(const Rect& rect);
    /// The image stretched into the rectangle, its first row at the rectangle's maximum y.
    void drawImage(const Rect& rect, const QImage& image);
    /// The fill colour painted through a coverage mask (as `clipToMask` reads it) stretched into
    /// the rectangle.
    void drawImageMask(const Rect& rect, const QImage& mask);
    /// Paints the clip area with the colour along the line from `start` (t = 0) to `end`
    /// (t = 1); beyond the ends only where extended, with the end colours. Without `breaks` the
    /// function is sampled evenly; with them it is taken to run linearly (per component, not
    /// premultiplied) between the given inputs, and may jump at any of them, so the drawing is
    /// exact.
    void drawAxialShading(Point start, Point end, const ShadingFunction& function, bool extendStart,
                          bool extendEnd, const std::vector<float>& breaks = {});
    /// The same between two circles. Unextended, it paints the area the circles sweep between
    /// the two; extended at either end, the whole clip area.
    void drawRadialShading(Point startCenter, float startRadius, Point endCenter, float endRadius,
                           const ShadingFunction& function, bool extendStart, bool extendEnd,
                           const std::vector<float>& breaks = {});

    /// Draws into a layer of its own; see the class comment. Saves the graphics state.
    void beginTransparencyLayer();
    /// Composites the layer and restores the graphics state saved when it began. Does nothing
    /// without a layer.
    void endTransparencyLayer();
    std::size_t transparencyLayerDepth() const noexcept { return m_layers.size(); }

    // Named destinations and link annotations of a PDF; nothing on other targets. Points and
    // rectangles are in the current user space: the CTM takes them to the page, where a
    // rectangle becomes the bounding box of its corners.
    /// Marks the point as the place the name leads to.
    void addDestinationAtPoint(const QString& name, Point point);
    /// Makes the rectangle a link that opens the URL.
    void setURLForRect(const QString& url, const Rect& rect);
    /// Makes the rectangle a link to the named destination.
    void setDestinationForRect(const QString& name, const Rect& rect);
    /// Ends the current PDF page and starts the next; later records go on that page.
    void beginNextPDFPage();
    /// What has been recorded so far, in the page's default user space (points from the page's
    /// lower-left corner).
    const std::vector<PDFNamedDestination>& pdfDestinations() const noexcept;
    const std::vector<PDFLinkAnnotation>& pdfLinks() const noexcept;

    /// Ends the painting of the target (and of any open layer, which is composited first).
    /// Drawing after it does nothing. Runs when the context goes. A PDF context with an output
    /// then adds what it recorded to the file.
    void flush();

    // The per-thread stack of current contexts.
    static GraphicsContext* current();
    static bool currentIsFlipped();
    static void pushCurrent(GraphicsContext* context, bool flipped);
    /// Does nothing on an empty stack.
    static void popCurrent();
    static std::size_t currentStackDepth();

protected:
    GraphicsContext(Kind kind, int width, int height, float scaleX, float scaleY);
    ~GraphicsContext() override;
    /// Subclasses that own their target begin painting with this.
    void beginOnImage(QImage* image);

private:
    struct State;
    struct Layer;
    class Private;

    friend class GraphicsContextPainting;

    Kind m_kind;
    int m_deviceWidth;
    int m_deviceHeight;
    float m_baseScaleX;
    float m_baseScaleY;
    std::vector<State> m_states;
    std::vector<std::unique_ptr<Layer>> m_layers;
    std::unique_ptr<Private> d;
};

/// Makes a context current for a scope: pushed at the start, popped at the end.
class CurrentGraphicsContextScope {
public:
    CurrentGraphicsContextScope(GraphicsContext* context, bool flipped)
    {
        GraphicsContext::pushCurrent(context, flipped);
    }
    ~CurrentGraphicsContextScope() { GraphicsContext::popCurrent(); }
    CurrentGraphicsContextScope(const CurrentGraphicsContextScope&) = delete;
    CurrentGraphicsContextScope& operator=(const CurrentGraphicsContextScope&) = delete;
};
