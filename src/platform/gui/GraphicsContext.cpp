#include "GraphicsContext.h"

#include "DrawingQt.h"

#include "Color.h"
#include "GeometryQt.h"
#include "Log.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRadialGradient>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(GraphicsContext, Object)

struct GraphicsContext::State {
    QTransform ctm; // user space to device space (y up)
    bool hasClip = false;
    QPainterPath clip; // in the painter's pixel space (y down)
    QImage mask;       // Format_Alpha8 coverage of the whole target, null without one
    float alpha = 1;
    BlendMode blend = BlendMode::Normal;
    bool hasShadow = false;
    QPointF shadowOffset;
    float shadowBlur = 0;
    Ref<GraphicsColor> shadowColor;
    float lineWidth = 1;
    BezierPath::LineCap cap = BezierPath::LineCap::Butt;
    BezierPath::LineJoin join = BezierPath::LineJoin::Miter;
    float miterLimit = 10;
    std::vector<float> dash;
    float dashPhase = 0;
    float flatness = 0.5f;
    bool antialias = true;
    InterpolationQuality interpolation = InterpolationQuality::Default;
    bool smoothFonts = true;
    Ref<GraphicsColor> fill = GraphicsColor::makeRGB(0, 0, 0, 1);
    Ref<GraphicsColor> stroke = GraphicsColor::makeRGB(0, 0, 0, 1);
    std::shared_ptr<const TilingPattern> fillPattern;
    std::shared_ptr<const TilingPattern> strokePattern;
};

struct GraphicsContext::Layer {
    QImage image;
    QPoint origin; // of the image in the target's pixels: a layer covers only its clip's box
    std::unique_ptr<QPainter> painter;
    std::size_t stateDepth = 0; // m_states.size() right after the layer's own save
};

class GraphicsContext::Private {
public:
    QImage* rootImage = nullptr;
    std::unique_ptr<QPainter> rootPainter;
    bool ended = false;
    // A PDF writer's page, the file it writes, and what goes into that file when it is done.
    QPdfWriter* pdfWriter = nullptr;
    QString pdfOutputFile;
    QByteArray* pdfOutputData = nullptr;
    int pdfPageIndex = 0;
    std::vector<PDFNamedDestination> pdfDestinations;
    std::vector<PDFLinkAnnotation> pdfLinks;

    /// Device units (y up from the bottom of the paintable area) to the page's points (y up from
    /// the page's bottom): the writer's margins move the paintable area on the page.
    QTransform deviceToPage(const GraphicsContext& context) const;
    /// A user-space rectangle of the context as the bounding box of its corners on the page.
    Rect pageRect(const GraphicsContext& context, const Rect& rect) const;
    void writePDFAdditions();
};

QTransform GraphicsContext::Private::deviceToPage(const GraphicsContext& context) const
{
    const QPageLayout layout = pdfWriter->pageLayout();
    const QRectF paint = layout.paintRectPoints();
    const QRectF full = layout.fullRectPoints();
    const double unit = 72.0 / double(context.renderingResolution());
    const double paintBottom = full.height() - paint.top() - double(context.deviceHeight()) * unit;
    return QTransform(unit, 0, 0, unit, paint.left(), paintBottom);
}

Rect GraphicsContext::Private::pageRect(const GraphicsContext& context, const Rect& rect) const
{
    return toRect(deviceToPage(context).mapRect(toQRectF(context.convertRectToDeviceSpace(rect))));
}

void GraphicsContext::Private::writePDFAdditions()
{
    if (pdfDestinations.empty() && pdfLinks.empty())
        return;
    if (pdfOutputData) {
        QByteArray written = PDFAnnotationWriter::addAnnotations(*pdfOutputData, pdfDestinations, pdfLinks);
        if (!written.isEmpty())
            *pdfOutputData = written;
        return;
    }
    if (pdfOutputFile.isEmpty()) {
        logMessage("PDF links and destinations dropped: the context does not know the writer's file");
        return;
    }
    QFile file(pdfOutputFile);
    if (!file.open(QIODevice::ReadOnly)) {
        logMessage("PDF links and destinations not written: %s cannot be read", qPrintable(pdfOutputFile));
        return;
    }
    const QByteArray written = PDFAnnotationWriter::addAnnotations(file.readAll(), pdfDestinations, pdfLinks);
    file.close();
    if (written.isEmpty())
        return;
    // The drawn file stays whole until the new one is complete.
    QSaveFile out(pdfOutputFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(written) != written.size() || !out.commit())
        logMessage("PDF links and destinations not written: %s cannot be replaced", qPrintable(pdfOutputFile));
}

namespace {

struct CurrentGraphicsContextEntry {
    Ref<GraphicsContext> context;
    bool flipped = false;
};

std::vector<CurrentGraphicsContextEntry>& currentGraphicsContextStack()
{
    thread_local std::vector<CurrentGraphicsContextEntry> stack;
    return stack;
}

// QPainter's modes for the blend modes it has; the others are our own per-pixel code.
bool graphicsContextNativeMode(BlendMode mode, QPainter::CompositionMode* out)
{
    using M = QPainter::CompositionMode;
    static const int table[28] = {
        M::CompositionMode_SourceOver,      M::CompositionMode_Multiply,       M::CompositionMode_Screen,
        M::CompositionMode_Overlay,         M::CompositionMode_Darken,         M::CompositionMode_Lighten,
        M::CompositionMode_ColorDodge,      M::CompositionMode_ColorBurn,      M::CompositionMode_SoftLight,
        M::CompositionMode_HardLight,       M::CompositionMode_Difference,     M::CompositionMode_Exclusion,
        -1,                                 -1,                                -1,
        -1,                                 M::CompositionMode_Clear,          M::CompositionMode_Source,
        M::CompositionMode_SourceIn,        M::CompositionMode_SourceOut,      M::CompositionMode_SourceAtop,
        M::CompositionMode_DestinationOver, M::CompositionMode_DestinationIn,  M::CompositionMode_DestinationOut,
        M::CompositionMode_DestinationAtop, M::CompositionMode_Xor,            -1,
        M::CompositionMode_Plus,
    };
    const int index = int(mode);
    if (index < 0 || index > 27 || table[index] < 0)
        return false;
    *out = QPainter::CompositionMode(table[index]);
    return true;
}

// Modes that change the destination where the source is transparent: drawn from a scratch
// bitmap they must be limited to what the drawing covers.
bool graphicsContextModeIsUnbounded(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Clear:
    case BlendMode::Copy:
    case BlendMode::SourceIn:
    case BlendMode::SourceOut:
    case BlendMode::DestinationIn:
    case BlendMode::DestinationAtop:
        return true;
    default:
        return false;
    }
}

Qt::PenCapStyle graphicsContextCap(BezierPath::LineCap cap)
{
    switch (cap) {
    case BezierPath::LineCap::Round:
        return Qt::RoundCap;
    case BezierPath::LineCap::Square:
        return Qt::SquareCap;
    case BezierPath::LineCap::Butt:
        break;
    }
    return Qt::FlatCap;
}

Qt::PenJoinStyle graphicsContextJoin(BezierPath::LineJoin join)
{
    switch (join) {
    case BezierPath::LineJoin::Round:
        return Qt::RoundJoin;
    case BezierPath::LineJoin::Bevel:
        return Qt::BevelJoin;
    case BezierPath::LineJoin::Miter:
        break;
    }
    return Qt::SvgMiterJoin;
}

// Every pixel's four channels times the coverage byte at the same place; the image's pixel (0, 0)
// lies at `origin` of the coverage.
void graphicsContextMultiplyByCoverage(QImage& image, const QImage& coverage, QPoint origin = {})
{
    const int width = std::min(image.width(), coverage.width() - origin.x());
    const int height = std::min(image.height(), coverage.height() - origin.y());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uchar* cover = coverage.constScanLine(y + origin.y()) + origin.x();
        for (int x = 0; x < width; ++x) {
            const uint c = cover[x];
            if (c == 255)
                continue;
            const QRgb p = row[x];
            auto scale = [c](uint v) { return (v * c + 127) / 255; };
            row[x] = qRgba(int(scale(qRed(p))), int(scale(qGreen(p))), int(scale(qBlue(p))), int(scale(qAlpha(p))));
        }
    }
}

// A coverage mask of the image: its alpha for Format_Alpha8, its grey level otherwise.
QImage graphicsContextCoverageOf(const QImage& mask)
{
    if (mask.format() == QImage::Format_Alpha8)
        return mask;
    QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    QImage coverage(grey.size(), QImage::Format_Alpha8);
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), coverage.scanLine(y));
    return coverage;
}

// The blend functions of the non-separable modes, on colours 0 … 1.
struct GraphicsContextRGB {
    double r, g, b;
};

double graphicsContextLum(const GraphicsContextRGB& c)
{
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

GraphicsContextRGB graphicsContextClipColor(GraphicsContextRGB c)
{
    const double l = graphicsContextLum(c);
    const double n = std::min({c.r, c.g, c.b});
    const double x = std::max({c.r, c.g, c.b});
    auto apply = [&](double factor) {
        c.r = l + (c.r - l) * factor;
        c.g = l + (c.g - l) * factor;
        c.b = l + (c.b - l) * factor;
    };
    if (n < 0 && l - n != 0)
        apply(l / (l - n));
    if (x > 1 && x - l != 0)
        apply((1 - l) / (x - l));
    return c;
}

GraphicsContextRGB graphicsContextSetLum(GraphicsContextRGB c, double l)
{
    const double d = l - graphicsContextLum(c);
    return graphicsContextClipColor({c.r + d, c.g + d, c.b + d});
}

double graphicsContextSat(const GraphicsContextRGB& c)
{
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

GraphicsContextRGB graphicsContextSetSat(GraphicsContextRGB c, double s)
{
    double* v[3] = {&c.r, &c.g, &c.b};
    std::sort(v, v + 3, [](double* a, double* b) { return *a < *b; });
    double& lo = *v[0];
    double& mid = *v[1];
    double& hi = *v[2];
    if (hi > lo) {
        mid = (mid - lo) * s / (hi - lo);
        hi = s;
    } else {
        mid = 0;
        hi = 0;
    }
    lo = 0;
    return c;
}

GraphicsContextRGB graphicsContextNonSeparable(BlendMode mode, const GraphicsContextRGB& s, const GraphicsContextRGB& d)
{
    switch (mode) {
    case BlendMode::Hue:
        return graphicsContextSetLum(graphicsContextSetSat(s, graphicsContextSat(d)), graphicsContextLum(d));
    case BlendMode::Saturation:
        return graphicsContextSetLum(graphicsContextSetSat(d, graphicsContextSat(s)), graphicsContextLum(d));
    case BlendMode::Color:
        return graphicsContextSetLum(s, graphicsContextLum(d));
    case BlendMode::Luminosity:
        return graphicsContextSetLum(d, graphicsContextLum(s));
    default:
        return s;
    }
}

// Our own blend of a premultiplied source bitmap onto a premultiplied target, the source's pixel
// (0, 0) at `origin` of the target.
void graphicsContextCustomBlend(QImage& target, const QImage& source, QPoint origin, BlendMode mode)
{
    // Only where both bitmaps have pixels.
    const int x0 = std::max(0, -origin.x()), y0 = std::max(0, -origin.y());
    const int x1 = std::min(source.width(), target.width() - origin.x());
    const int y1 = std::min(source.height(), target.height() - origin.y());
    auto unit = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (int y = y0; y < y1; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(target.scanLine(y + origin.y())) + origin.x();
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = x0; x < x1; ++x) {
            const QRgb s = src[x];
            if (qAlpha(s) == 0)
                continue;
            const QRgb d = dst[x];
            const double sa = qAlpha(s) / 255.0, da = qAlpha(d) / 255.0;
            const double sr = qRed(s) / 255.0, sg = qGreen(s) / 255.0, sb = qBlue(s) / 255.0;
            const double dr = qRed(d) / 255.0, dg = qGreen(d) / 255.0, db = qBlue(d) / 255.0;
            const double ra = sa + da - sa * da;
            if (mode == BlendMode::PlusDarker) {
                auto darker = [&](double sc, double dc) { return std::max(0.0, ra - (sa - sc) - (da - dc)); };
                dst[x] = qRgba(unit(darker(sr, dr)), unit(darker(sg, dg)), unit(darker(sb, db)), unit(ra));
                continue;
            }
            const GraphicsContextRGB cs{sr / sa, sg / sa, sb / sa};
            const GraphicsContextRGB cd = da > 0 ? GraphicsContextRGB{dr / da, dg / da, db / da} : GraphicsContextRGB{0, 0, 0};
            const GraphicsContextRGB blended = graphicsContextNonSeparable(mode, cs, cd);
            auto mix = [&](double sc, double dc, double bc) { return (1 - da) * sc + (1 - sa) * dc + sa * da * bc; };
            dst[x] = qRgba(unit(mix(sr, dr, blended.r)), unit(mix(sg, dg, blended.g)), unit(mix(sb, db, blended.b)),
                           unit(ra));
        }
    }
}

// Widths of three boxes whose repeated blur stands for a Gaussian of the deviation.
void graphicsContextBoxRadii(double sigma, int radii[3])
{
    const int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4 * lower - 4));
    for (int i = 0; i < n; ++i)
        radii[i] = ((i < m ? lower : upper) - 1) / 2;
}

// One box pass along rows (stride 1) or columns, zeros outside, dividing by the full box so that
// the sum of the buffer stays what it was.
void graphicsContextBoxPass(std::vector<float>& buffer, std::vector<float>& scratch, int width, int height,
                            int radius, bool horizontal)
{
    if (radius <= 0)
        return;
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int step = horizontal ? 1 : width;
    const float scale = 1.0f / float(2 * radius + 1);
    scratch.resize(std::size_t(length));
    for (int line = 0; line < lines; ++line) {
        float* base = buffer.data() + (horizontal ? std::size_t(line) * width : std::size_t(line));
        double sum = 0;
        for (int i = 0; i <= radius && i < length; ++i)
            sum += base[std::size_t(i) * step];
        for (int i = 0; i < length; ++i) {
            scratch[std::size_t(i)] = float(sum) * scale;
            const int add = i + radius + 1;
            const int remove = i - radius;
            if (add < length)
                sum += base[std::size_t(add) * step];
            if (remove >= 0)
                sum -= base[std::size_t(remove) * step];
        }
        for (int i = 0; i < length; ++i)
            base[std::size_t(i) * step] = scratch[std::size_t(i)];
    }
}

} // namespace

// The painting half of the context, kept apart from the state accessors.
class GraphicsContextPainting {
public:
    using Paint = std::function<void(QPainter&)>;

    explicit GraphicsContextPainting(GraphicsContext& context) : c(context) {}

    GraphicsContext::State& state() { return c.m_states.back(); }

    QTransform deviceToPixels() const { return QTransform(1, 0, 0, -1, 0, c.m_deviceHeight); }
    QTransform userToPixels() { return state().ctm * deviceToPixels(); }

    QPainter* targetPainter()
    {
        if (!c.m_layers.empty())
            return c.m_layers.back()->painter.get();
        return c.d->ended ? nullptr : c.d->rootPainter.get();
    }

    QImage* targetImage()
    {
        if (!c.m_layers.empty())
            return &c.m_layers.back()->image;
        QImage* image = c.d->rootImage;
        return image && image->format() == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
    }

    QRect deviceRect() const { return QRect(0, 0, std::max(c.m_deviceWidth, 1), std::max(c.m_deviceHeight, 1)); }

    /// Where the current target's pixel (0, 0) lies among the device's pixels, and what it covers.
    QPoint targetOrigin() const { return c.m_layers.empty() ? QPoint() : c.m_layers.back()->origin; }
    QRect targetRect() const
    {
        if (c.m_layers.empty())
            return deviceRect();
        const GraphicsContext::Layer& layer = *c.m_layers.back();
        return QRect(layer.origin, layer.image.size());
    }

    QImage makeScratch(QSize size) const
    {
        QImage scratch(size, QImage::Format_ARGB32_Premultiplied);
        scratch.fill(0);
        return scratch;
    }

    /// The part of the target a drawing covering `coverage` (all of it when null) can reach,
    /// its shadow included.
    QRect reachOf(const QPainterPath* coverage)
    {
        if (!coverage)
            return targetRect();
        GraphicsContext::State& s = state();
        QRectF reach = coverage->boundingRect();
        if (s.hasShadow) {
            const double margin = 3 * std::max(0.0, double(s.shadowBlur)) / 2 + 3;
            const QRectF moved = reach.translated(s.shadowOffset.x(), -s.shadowOffset.y());
            reach = reach.united(moved).adjusted(-margin, -margin, margin, margin);
        }
        return reach.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(targetRect());
    }

    void configure(QPainter& painter, bool clip)
    {
        GraphicsContext::State& s = state();
        painter.setRenderHint(QPainter::Antialiasing, s.antialias);
        painter.setRenderHint(QPainter::TextAntialiasing, s.smoothFonts);
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              s.interpolation != InterpolationQuality::None
                                  && s.interpolation != InterpolationQuality::Low);
        painter.resetTransform();
        if (clip && s.hasClip)
            painter.setClipPath(s.clip.translated(-targetOrigin()));
        painter.setOpacity(std::clamp(double(s.alpha), 0.0, 1.0));
        painter.setWorldTransform(userToPixels() * m_toBitmap);
    }

    /// A transform into pixel space as the painter in use needs it: scratch bitmaps cover only a
    /// part of the target.
    QTransform toBitmap(const QTransform& toPixels) const { return toPixels * m_toBitmap; }

    /// Draws `paint` (in user coordinates) with the state in force. `coverage`, in pixels, is
    /// what the drawing covers, for the modes that reach beyond the drawn pixels; null means the
    /// whole clip.
    void draw(const Paint& paint, const QPainterPath* coverage)
    {
        QPainter* painter = targetPainter();
        if (!painter)
            return;
        GraphicsContext::State& s = state();
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        const bool native = graphicsContextNativeMode(s.blend, &mode);
        if (!s.hasShadow && s.mask.isNull() && (native || !targetImage())) {
            painter->save();
            m_toBitmap = QTransform::fromTranslate(-targetOrigin().x(), -targetOrigin().y());
            configure(*painter, true);
            painter->setCompositionMode(mode);
            paint(*painter);
            m_toBitmap = QTransform();
            painter->restore();
            return;
        }
        const QRect reach = reachOf(coverage);
        if (reach.isEmpty())
            return;
        QImage scratch = makeScratch(reach.size());
        {
            QPainter scratchPainter(&scratch);
            m_toBitmap = QTransform::fromTranslate(-reach.x(), -reach.y());
            configure(scratchPainter, false);
            paint(scratchPainter);
            m_toBitmap = QTransform();
        }
        compositeWithShadow(scratch, reach.topLeft(), coverage);
    }

    /// Composites a finished bitmap of the target's size: its shadow first when one is set, then
    /// the bitmap, each through the mask, clip and blend mode.
    void compositeWithShadow(QImage& image, QPoint origin, const QPainterPath* coverage)
    {
        GraphicsContext::State& s = state();
        if (s.hasShadow && s.shadowColor) {
            QImage shadow = makeShadow(image);
            composite(shadow, origin, nullptr);
        }
        composite(image, origin, coverage);
    }

    /// Composites a bitmap whose pixel (0, 0) lies at `origin` of the target.
    void composite(QImage& image, QPoint origin, const QPainterPath* coverage)
    {
        QPainter* painter = targetPainter();
        if (!painter)
            return;
        GraphicsContext::State& s = state();
        if (!s.mask.isNull())
            graphicsContextMultiplyByCoverage(image, s.mask, origin);
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        const bool native = graphicsContextNativeMode(s.blend, &mode);
        QImage* target = targetImage();
        const QPoint base = targetOrigin();
        if (native || !target) {
            painter->save();
            painter->resetTransform();
            painter->setOpacity(1);
            if (s.hasClip)
                painter->setClipPath(s.clip.translated(-base));
            if (native && coverage && graphicsContextModeIsUnbounded(s.blend))
                painter->setClipPath(coverage->translated(-base), s.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
            painter->setCompositionMode(mode);
            painter->drawImage(origin - base, image);
            painter->restore();
            return;
        }
        if (s.hasClip) {
            QImage clipCoverage(image.size(), QImage::Format_Alpha8);
            clipCoverage.fill(0);
            QPainter clipPainter(&clipCoverage);
            clipPainter.setRenderHint(QPainter::Antialiasing, true);
            clipPainter.translate(-origin.x(), -origin.y());
            clipPainter.fillPath(s.clip, Qt::black);
            clipPainter.end();
            graphicsContextMultiplyByCoverage(image, clipCoverage);
        }
        graphicsContextCustomBlend(*target, image, origin - base, s.blend);
    }

    /// The shadow of a bitmap: its alpha blurred, moved by the offset in device space and
    /// painted in the shadow colour.
    QImage makeShadow(const QImage& image)
    {
        GraphicsContext::State& s = state();
        const int width = image.width(), height = image.height();
        const double sigma = std::max(0.0, double(s.shadowBlur)) / 2;
        int radii[3] = {0, 0, 0};
        if (sigma > 0)
            graphicsContextBoxRadii(sigma, radii);
        const int margin = radii[0] + radii[1] + radii[2] + 1;
        const int paddedWidth = width + 2 * margin, paddedHeight = height + 2 * margin;
        std::vector<float> alpha(std::size_t(paddedWidth) * paddedHeight, 0.0f);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            float* out = alpha.data() + std::size_t(y + margin) * paddedWidth + margin;
            for (int x = 0; x < width; ++x)
                out[x] = float(qAlpha(row[x]));
        }
        std::vector<float> scratch;
        for (int radius : radii) {
            graphicsContextBoxPass(alpha, scratch, paddedWidth, paddedHeight, radius, true);
            graphicsContextBoxPass(alpha, scratch, paddedWidth, paddedHeight, radius, false);
        }
        // Device y grows upwards, pixel rows downwards.
        const int dx = int(std::lround(s.shadowOffset.x()));
        const int dy = int(std::lround(-s.shadowOffset.y()));
        const std::vector<float> rgba = s.shadowColor->rgbaComponents();
        const float colorAlpha = std::clamp(rgba[3], 0.0f, 1.0f);
        const float red = std::clamp(rgba[0], 0.0f, 1.0f), green = std::clamp(rgba[1], 0.0f, 1.0f),
                    blue = std::clamp(rgba[2], 0.0f, 1.0f);
        QImage shadow = makeScratch(image.size());
        for (int y = 0; y < height; ++y) {
            const int sy = y - dy + margin;
            if (sy < 0 || sy >= paddedHeight)
                continue;
            auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int sx = x - dx + margin;
                if (sx < 0 || sx >= paddedWidth)
                    continue;
                const float a = std::min(255.0f, alpha[std::size_t(sy) * paddedWidth + sx]) * colorAlpha;
                if (a <= 0)
                    continue;
                row[x] = qRgba(int(std::lround(a * red)), int(std::lround(a * green)), int(std::lround(a * blue)),
                               int(std::lround(a)));
            }
        }
        return shadow;
    }

    QPen pen(const GraphicsContext::State& s)
    {
        QPen pen(s.stroke->toQColor());
        const double width = s.lineWidth;
        pen.setWidthF(width);
        pen.setCapStyle(graphicsContextCap(s.cap));
        pen.setJoinStyle(graphicsContextJoin(s.join));
        pen.setMiterLimit(s.miterLimit);
        if (!s.dash.empty()) {
            // QPainter counts dashes in line widths; ours are user units. An odd list repeats.
            const double unit = width > 0 ? width : 1;
            QList<qreal> pattern;
            for (int pass = 0; pass < (s.dash.size() % 2 ? 2 : 1); ++pass) {
                for (float length : s.dash)
                    pattern.append(std::max(double(length), 1e-6) / unit);
            }
            pen.setDashPattern(pattern);
            pen.setDashOffset(s.dashPhase / unit);
        }
        return pen;
    }

    /// The brush that paints a tiling pattern in pixel space.
    QBrush patternBrush(const TilingPattern& pattern)
    {
        const QTransform toDevice = toQTransform(pattern.matrix)
            * QTransform::fromScale(c.m_baseScaleX, c.m_baseScaleY) * deviceToPixels();
        const double scaleX = std::hypot(toDevice.m11(), toDevice.m12());
        const double scaleY = std::hypot(toDevice.m21(), toDevice.m22());
        const int tileWidth = std::max(1, int(std::ceil(std::fabs(pattern.xStep) * scaleX)));
        const int tileHeight = std::max(1, int(std::ceil(std::fabs(pattern.yStep) * scaleY)));
        QImage tile(tileWidth, tileHeight, QImage::Format_ARGB32_Premultiplied);
        tile.fill(0);
        const double kx = pattern.xStep != 0 ? tileWidth / double(pattern.xStep) : 1;
        const double ky = pattern.yStep != 0 ? tileHeight / double(pattern.yStep) : 1;
        if (pattern.draw) {
            Ref<GraphicsContext> cell = GraphicsContext::makeForImage(&tile, 1);
            cell->scaleCTM(float(kx), float(ky));
            if (!pattern.bounds.isEmpty())
                cell->clipToRect(pattern.bounds);
            pattern.draw(*cell);
            cell->flush();
        }
        QBrush brush(tile);
        // Tile pixels (y down) to pattern space (y up), then on to the target's pixels.
        brush.setTransform(QTransform(1 / kx, 0, 0, -1 / ky, 0, tileHeight / ky) * toDevice);
        return brush;
    }

    void fillPixelPath(const QPainterPath& pixelPath, const TilingPattern& pattern)
    {
        QBrush brush = patternBrush(pattern);
        draw(
            [&](QPainter& painter) {
                painter.setWorldTransform(toBitmap(QTransform()));
                painter.fillPath(pixelPath, brush);
            },
            &pixelPath);
    }

    void fillPath(const QPainterPath& userPath)
    {
        GraphicsContext::State& s = state();
        const QPainterPath pixelPath = userToPixels().map(userPath);
        if (s.fillPattern) {
            fillPixelPath(pixelPath, *s.fillPattern);
            return;
        }
        const QColor color = s.fill->toQColor();
        draw([&](QPainter& painter) { painter.fillPath(userPath, color); }, &pixelPath);
    }

    void strokePath(const QPainterPath& userPath)
    {
        GraphicsContext::State& s = state();
        QPen linePen = pen(s);
        QPainterPathStroker stroker(linePen);
        const QPainterPath outline = stroker.createStroke(userPath);
        const QPainterPath pixelOutline = userToPixels().map(outline);
        if (s.strokePattern) {
            fillPixelPath(pixelOutline, *s.strokePattern);
            return;
        }
        draw(
            [&](QPainter& painter) {
                painter.setPen(linePen);
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(userPath);
            },
            &pixelOutline);
    }

    /// The transform that draws an image upright in a y-up rectangle: its first row at maxY.
    QTransform imageTransform(const Rect& rect)
    {
        return QTransform(1, 0, 0, -1, 0, double(rect.minY()) + double(rect.maxY())) * userToPixels();
    }

    void drawImage(const Rect& rect, const QImage& image)
    {
        const QTransform transform = imageTransform(rect);
        const QRectF target(rect.minX(), rect.minY(), rect.width(), rect.height());
        QPainterPath coverage;
        coverage.addPolygon(transform.map(QPolygonF(target)));
        // An image that lands pixel for pixel on the target is copied, not filtered.
        const QTransform pixels = QTransform::fromScale(target.width() / image.width(), target.height() / image.height())
            * QTransform::fromTranslate(target.x(), target.y()) * transform;
        auto whole = [](double v) { return v == std::round(v); };
        const bool exact = pixels.type() <= QTransform::TxScale && std::fabs(pixels.m11()) == 1
            && std::fabs(pixels.m22()) == 1 && whole(pixels.dx()) && whole(pixels.dy());
        draw(
            [&](QPainter& painter) {
                painter.setWorldTransform(toBitmap(transform));
                if (exact)
                    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                painter.drawImage(target, image);
            },
            &coverage);
    }

    /// The user-space polygon of the whole target (for shadings, which fill the clip).
    QPainterPath wholeTargetInUserSpace()
    {
        QPainterPath path;
        bool invertible = false;
        const QTransform inverse = userToPixels().inverted(&invertible);
        if (!invertible)
            return path;
        path.addPolygon(inverse.map(QPolygonF(QRectF(0, 0, c.m_deviceWidth, c.m_deviceHeight))));
        path.closeSubpath();
        return path;
    }

    void fillWithBrush(const QPainterPath& userArea, const QBrush& brush)
    {
        const QPainterPath pixelArea = userToPixels().map(userArea);
        draw([&](QPainter& painter) { painter.fillPath(userArea, brush); }, &pixelArea);
    }

private:
    GraphicsContext& c;
    QTransform m_toBitmap;
};

namespace {

QColor graphicsContextShadingColor(const ShadingFunction& function, float t)
{
    float rgba[4] = {0, 0, 0, 1};
    if (function)
        function(t, rgba);
    auto unit = [](float v) { return float(std::clamp(v, 0.0f, 1.0f)); };
    return QColor::fromRgbF(unit(rgba[0]), unit(rgba[1]), unit(rgba[2]), unit(rgba[3]));
}

/// A stop at every break, with the value just below it first so that a jump stays sharp.
QGradientStops graphicsContextBreakStops(const ShadingFunction& function, std::vector<float> breaks)
{
    breaks.push_back(0);
    breaks.push_back(1);
    std::sort(breaks.begin(), breaks.end());
    QGradientStops stops;
    for (float b : breaks) {
        if (!(b >= 0 && b <= 1) || (!stops.isEmpty() && stops.last().first == b))
            continue;
        // Stops at one position replace one another, so the value just below sits just below.
        if (b > 0)
            stops.append({std::nextafter(double(b), 0.0), graphicsContextShadingColor(function, std::nextafter(b, 0.0f))});
        stops.append({b, graphicsContextShadingColor(function, b)});
    }
    return stops;
}

QGradientStops graphicsContextSampledStops(const ShadingFunction& function, const std::vector<float>& breaks)
{
    if (!breaks.empty())
        return graphicsContextBreakStops(function, breaks);
    QGradientStops stops;
    constexpr int count = 256;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / float(count - 1);
        float rgba[4] = {0, 0, 0, 1};
        if (function)
            function(t, rgba);
        auto unit = [](float v) { return float(std::clamp(v, 0.0f, 1.0f)); };
        stops.append({t, QColor::fromRgbF(unit(rgba[0]), unit(rgba[1]), unit(rgba[2]), unit(rgba[3]))});
    }
    return stops;
}

} // namespace

GraphicsContext::GraphicsContext(Kind kind, int width, int height, float scaleX, float scaleY)
    : m_kind(kind), m_deviceWidth(width), m_deviceHeight(height), m_baseScaleX(scaleX), m_baseScaleY(scaleY),
      d(std::make_unique<Private>())
{
    m_states.emplace_back();
    m_states.back().ctm = QTransform::fromScale(scaleX, scaleY);
}

GraphicsContext::~GraphicsContext()
{
    flush();
}

void GraphicsContext::beginOnImage(QImage* image)
{
    d->rootImage = image;
    d->rootPainter = std::make_unique<QPainter>(image);
}

Ref<GraphicsContext> GraphicsContext::makeForImage(QImage* image, float scale)
{
    if (!image || image->isNull())
        return {};
    Ref<GraphicsContext> context
        = Ref<GraphicsContext>::adopt(new GraphicsContext(Kind::Bitmap, image->width(), image->height(), scale, scale));
    context->beginOnImage(image);
    return context;
}

Ref<GraphicsContext> GraphicsContext::makeForPDFWriter(QPdfWriter* writer)
{
    Ref<GraphicsContext> context = makeForPaintDevice(writer, Kind::PDF);
    if (context)
        context->d->pdfWriter = writer;
    return context;
}

Ref<GraphicsContext> GraphicsContext::makeForPDFWriter(QPdfWriter* writer, const QString& outputFile)
{
    Ref<GraphicsContext> context = makeForPDFWriter(writer);
    if (context)
        context->d->pdfOutputFile = outputFile;
    return context;
}

Ref<GraphicsContext> GraphicsContext::makeForPDFWriter(QPdfWriter* writer, QByteArray* outputData)
{
    Ref<GraphicsContext> context = makeForPDFWriter(writer);
    if (context)
        context->d->pdfOutputData = outputData;
    return context;
}

void GraphicsContext::addDestinationAtPoint(const QString& name, Point point)
{
    if (!d->pdfWriter || d->ended)
        return;
    const QPointF device = toQPointF(convertPointToDeviceSpace(point));
    d->pdfDestinations.push_back({name, d->pdfPageIndex, toPoint(d->deviceToPage(*this).map(device))});
}

void GraphicsContext::setURLForRect(const QString& url, const Rect& rect)
{
    if (!d->pdfWriter || d->ended)
        return;
    d->pdfLinks.push_back({d->pdfPageIndex, d->pageRect(*this, rect), url, QString()});
}

void GraphicsContext::setDestinationForRect(const QString& name, const Rect& rect)
{
    if (!d->pdfWriter || d->ended)
        return;
    // A set name, even an empty one, marks the link as one inside the file.
    const QString destination = name.isNull() ? QStringLiteral("") : name;
    d->pdfLinks.push_back({d->pdfPageIndex, d->pageRect(*this, rect), QString(), destination});
}

void GraphicsContext::beginNextPDFPage()
{
    if (!d->pdfWriter || d->ended)
        return;
    d->pdfWriter->newPage();
    ++d->pdfPageIndex;
}

const std::vector<PDFNamedDestination>& GraphicsContext::pdfDestinations() const noexcept
{
    return d->pdfDestinations;
}

const std::vector<PDFLinkAnnotation>& GraphicsContext::pdfLinks() const noexcept
{
    return d->pdfLinks;
}

Ref<GraphicsContext> GraphicsContext::makeForPaintDevice(QPaintDevice* device, Kind kind)
{
    if (!device)
        return {};
    const bool widget = kind == Kind::Widget;
    const float scaleX = widget ? 1.0f : float(device->logicalDpiX()) / 72.0f;
    const float scaleY = widget ? 1.0f : float(device->logicalDpiY()) / 72.0f;
    Ref<GraphicsContext> context
        = Ref<GraphicsContext>::adopt(new GraphicsContext(kind, device->width(), device->height(), scaleX, scaleY));
    context->d->rootPainter = std::make_unique<QPainter>(device);
    return context;
}

float GraphicsContext::renderingResolution() const noexcept
{
    return 72.0f * m_baseScaleX;
}

AffineTransform GraphicsContext::baseTransform() const noexcept
{
    return AffineTransform::scale(m_baseScaleX, m_baseScaleY);
}

void GraphicsContext::saveGState()
{
    m_states.push_back(m_states.back());
}

void GraphicsContext::restoreGState()
{
    const std::size_t floor = m_layers.empty() ? 1 : m_layers.back()->stateDepth;
    if (m_states.size() <= floor)
        return;
    m_states.pop_back();
}

std::size_t GraphicsContext::gStateDepth() const noexcept
{
    return m_states.size() - 1;
}

AffineTransform GraphicsContext::ctm() const noexcept
{
    return toAffineTransform(m_states.back().ctm);
}

void GraphicsContext::concatCTM(const AffineTransform& transform)
{
    State& s = m_states.back();
    s.ctm = toQTransform(transform) * s.ctm;
}

void GraphicsContext::translateCTM(float tx, float ty)
{
    concatCTM(AffineTransform::translation(tx, ty));
}

void GraphicsContext::scaleCTM(float sx, float sy)
{
    concatCTM(AffineTransform::scale(sx, sy));
}

void GraphicsContext::rotateCTM(float radians)
{
    const double c = std::cos(double(radians)), s = std::sin(double(radians));
    State& state = m_states.back();
    state.ctm = QTransform(c, s, -s, c, 0, 0) * state.ctm;
}

Point GraphicsContext::convertPointToDeviceSpace(Point point) const noexcept
{
    const QPointF p = m_states.back().ctm.map(QPointF(point.x, point.y));
    return {float(p.x()), float(p.y())};
}

Point GraphicsContext::convertPointToUserSpace(Point point) const noexcept
{
    bool invertible = false;
    const QTransform inverse = m_states.back().ctm.inverted(&invertible);
    if (!invertible)
        return point;
    const QPointF p = inverse.map(QPointF(point.x, point.y));
    return {float(p.x()), float(p.y())};
}

Size GraphicsContext::convertSizeToDeviceSpace(Size size) const noexcept
{
    const QTransform& t = m_states.back().ctm;
    return {float(t.m11() * size.width + t.m21() * size.height), float(t.m12() * size.width + t.m22() * size.height)};
}

Size GraphicsContext::convertSizeToUserSpace(Size size) const noexcept
{
    bool invertible = false;
    const QTransform t = m_states.back().ctm.inverted(&invertible);
    if (!invertible)
        return size;
    return {float(t.m11() * size.width + t.m21() * size.height), float(t.m12() * size.width + t.m22() * size.height)};
}

Rect GraphicsContext::convertRectToDeviceSpace(const Rect& rect) const noexcept
{
    return toRect(m_states.back().ctm.mapRect(QRectF(rect.minX(), rect.minY(), rect.width(), rect.height())));
}

Rect GraphicsContext::convertRectToUserSpace(const Rect& rect) const noexcept
{
    bool invertible = false;
    const QTransform inverse = m_states.back().ctm.inverted(&invertible);
    if (!invertible)
        return rect;
    return toRect(inverse.mapRect(QRectF(rect.minX(), rect.minY(), rect.width(), rect.height())));
}

void GraphicsContext::clipToRect(const Rect& rect)
{
    Ref<BezierPath> path = BezierPath::bezierPathWithRect(rect);
    clipToPath(*path, BezierPath::WindingRule::NonZero);
}

void GraphicsContext::clipToPath(const BezierPath& path, BezierPath::WindingRule rule)
{
    GraphicsContextPainting painting(*this);
    QPainterPath user = toQPainterPath(path);
    user.setFillRule(rule == BezierPath::WindingRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    QPainterPath pixels = painting.userToPixels().map(user);
    State& s = m_states.back();
    if (!s.hasClip) {
        s.clip = pixels;
        s.hasClip = true;
        return;
    }
    s.clip = s.clip.intersected(pixels);
}

void GraphicsContext::clipToMask(const Rect& rect, const QImage& mask)
{
    if (mask.isNull())
        return;
    GraphicsContextPainting painting(*this);
    QImage coverage(std::max(m_deviceWidth, 1), std::max(m_deviceHeight, 1), QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setWorldTransform(painting.imageTransform(rect));
        painter.drawImage(QRectF(rect.minX(), rect.minY(), rect.width(), rect.height()),
                          graphicsContextCoverageOf(mask));
    }
    State& s = m_states.back();
    if (s.mask.isNull()) {
        s.mask = coverage;
        return;
    }
    QImage combined = s.mask.copy();
    for (int y = 0; y < combined.height(); ++y) {
        uchar* row = combined.scanLine(y);
        const uchar* other = coverage.constScanLine(y);
        for (int x = 0; x < combined.width(); ++x)
            row[x] = uchar((uint(row[x]) * other[x] + 127) / 255);
    }
    s.mask = combined;
}

Rect GraphicsContext::clipBoundingBox() const
{
    const State& s = m_states.back();
    QRectF pixels = s.hasClip ? s.clip.boundingRect() : QRectF(0, 0, m_deviceWidth, m_deviceHeight);
    const QTransform toPixels = s.ctm * QTransform(1, 0, 0, -1, 0, m_deviceHeight);
    bool invertible = false;
    const QTransform inverse = toPixels.inverted(&invertible);
    if (!invertible)
        return Rect::zero();
    return toRect(inverse.mapRect(pixels));
}

float GraphicsContext::alpha() const noexcept
{
    return m_states.back().alpha;
}

void GraphicsContext::setAlpha(float alpha)
{
    m_states.back().alpha = alpha;
}

BlendMode GraphicsContext::blendMode() const noexcept
{
    return m_states.back().blend;
}

void GraphicsContext::setBlendMode(BlendMode mode)
{
    m_states.back().blend = mode;
}

void GraphicsContext::setShadow(Size offset, float blur, const GraphicsColor* color)
{
    State& s = m_states.back();
    s.hasShadow = color != nullptr;
    s.shadowOffset = QPointF(offset.width, offset.height);
    s.shadowBlur = blur;
    s.shadowColor = color ? Ref<GraphicsColor>::retain(const_cast<GraphicsColor*>(color)) : Ref<GraphicsColor>();
}

void GraphicsContext::setShadow(Size offset, float blur)
{
    Ref<GraphicsColor> color = GraphicsColor::makeRGB(0, 0, 0, 1.0f / 3.0f);
    setShadow(offset, blur, color.get());
}

bool GraphicsContext::hasShadow() const noexcept
{
    return m_states.back().hasShadow;
}

Size GraphicsContext::shadowOffset() const noexcept
{
    const QPointF& offset = m_states.back().shadowOffset;
    return {float(offset.x()), float(offset.y())};
}

float GraphicsContext::shadowBlur() const noexcept
{
    return m_states.back().shadowBlur;
}

Ref<GraphicsColor> GraphicsContext::shadowColor() const
{
    return m_states.back().shadowColor;
}

void GraphicsContext::setLineWidth(float width)
{
    m_states.back().lineWidth = width;
}

float GraphicsContext::lineWidth() const noexcept
{
    return m_states.back().lineWidth;
}

void GraphicsContext::setLineCap(BezierPath::LineCap cap)
{
    m_states.back().cap = cap;
}

BezierPath::LineCap GraphicsContext::lineCap() const noexcept
{
    return m_states.back().cap;
}

void GraphicsContext::setLineJoin(BezierPath::LineJoin join)
{
    m_states.back().join = join;
}

BezierPath::LineJoin GraphicsContext::lineJoin() const noexcept
{
    return m_states.back().join;
}

void GraphicsContext::setMiterLimit(float limit)
{
    m_states.back().miterLimit = limit;
}

float GraphicsContext::miterLimit() const noexcept
{
    return m_states.back().miterLimit;
}

void GraphicsContext::setLineDash(float phase, const std::vector<float>& lengths)
{
    m_states.back().dash = lengths;
    m_states.back().dashPhase = phase;
}

const std::vector<float>& GraphicsContext::lineDash() const noexcept
{
    return m_states.back().dash;
}

float GraphicsContext::lineDashPhase() const noexcept
{
    return m_states.back().dashPhase;
}

void GraphicsContext::setFlatness(float flatness)
{
    m_states.back().flatness = flatness;
}

float GraphicsContext::flatness() const noexcept
{
    return m_states.back().flatness;
}

void GraphicsContext::setLineAttributes(const BezierPath& path)
{
    setLineWidth(path.lineWidth());
    setLineCap(path.lineCapStyle());
    setLineJoin(path.lineJoinStyle());
    setMiterLimit(path.miterLimit());
    setLineDash(path.lineDashPhase(), path.lineDash());
    setFlatness(path.flatness());
}

void GraphicsContext::setShouldAntialias(bool antialias)
{
    m_states.back().antialias = antialias;
}

bool GraphicsContext::shouldAntialias() const noexcept
{
    return m_states.back().antialias;
}

void GraphicsContext::setInterpolationQuality(InterpolationQuality quality)
{
    m_states.back().interpolation = quality;
}

InterpolationQuality GraphicsContext::interpolationQuality() const noexcept
{
    return m_states.back().interpolation;
}

void GraphicsContext::setShouldSmoothFonts(bool smooth)
{
    m_states.back().smoothFonts = smooth;
}

bool GraphicsContext::shouldSmoothFonts() const noexcept
{
    return m_states.back().smoothFonts;
}

void GraphicsContext::setFillColor(const GraphicsColor& color)
{
    State& s = m_states.back();
    s.fill = Ref<GraphicsColor>::retain(const_cast<GraphicsColor*>(&color));
    s.fillPattern.reset();
}

void GraphicsContext::setStrokeColor(const GraphicsColor& color)
{
    State& s = m_states.back();
    s.stroke = Ref<GraphicsColor>::retain(const_cast<GraphicsColor*>(&color));
    s.strokePattern.reset();
}

namespace {

Ref<GraphicsColor> graphicsContextColorOf(const Color& color)
{
    const QColor q = toQColor(color);
    return GraphicsColor::makeRGB(float(q.redF()), float(q.greenF()), float(q.blueF()), float(q.alphaF()));
}

} // namespace

void GraphicsContext::setColor(const Color& color)
{
    Ref<GraphicsColor> converted = graphicsContextColorOf(color);
    setFillColor(*converted);
    setStrokeColor(*converted);
}

void GraphicsContext::setFillColor(const Color& color)
{
    setFillColor(*graphicsContextColorOf(color));
}

void GraphicsContext::setStrokeColor(const Color& color)
{
    setStrokeColor(*graphicsContextColorOf(color));
}

void GraphicsContext::setFillPattern(std::shared_ptr<const TilingPattern> pattern)
{
    m_states.back().fillPattern = std::move(pattern);
}

void GraphicsContext::setStrokePattern(std::shared_ptr<const TilingPattern> pattern)
{
    m_states.back().strokePattern = std::move(pattern);
}

Ref<GraphicsColor> GraphicsContext::fillColor() const
{
    return m_states.back().fill;
}

Ref<GraphicsColor> GraphicsContext::strokeColor() const
{
    return m_states.back().stroke;
}

void GraphicsContext::fillRect(const Rect& rect)
{
    fillPath(*BezierPath::bezierPathWithRect(rect), BezierPath::WindingRule::NonZero);
}

void GraphicsContext::strokeRect(const Rect& rect)
{
    strokePath(*BezierPath::bezierPathWithRect(rect));
}

void GraphicsContext::clearRect(const Rect& rect)
{
    saveGState();
    State& s = m_states.back();
    s.blend = BlendMode::Clear;
    s.hasShadow = false;
    s.alpha = 1;
    fillRect(rect);
    restoreGState();
}

void GraphicsContext::fillPath(const BezierPath& path, BezierPath::WindingRule rule)
{
    QPainterPath user = toQPainterPath(path);
    user.setFillRule(rule == BezierPath::WindingRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    GraphicsContextPainting(*this).fillPath(user);
}

void GraphicsContext::strokePath(const BezierPath& path)
{
    GraphicsContextPainting(*this).strokePath(toQPainterPath(path));
}

void GraphicsContext::strokeLine(Point from, Point to)
{
    Ref<BezierPath> path = BezierPath::make();
    path->moveToPoint(from);
    path->lineToPoint(to);
    strokePath(*path);
}

void GraphicsContext::fillEllipseInRect(const Rect& rect)
{
    fillPath(*BezierPath::bezierPathWithOvalInRect(rect), BezierPath::WindingRule::NonZero);
}

void GraphicsContext::drawImage(const Rect& rect, const QImage& image)
{
    if (image.isNull())
        return;
    GraphicsContextPainting(*this).drawImage(rect, image);
}

void GraphicsContext::drawImageMask(const Rect& rect, const QImage& mask)
{
    if (mask.isNull())
        return;
    const QImage coverage = graphicsContextCoverageOf(mask);
    const std::vector<float> rgba = m_states.back().fill->rgbaComponents();
    QImage painted(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    const float alpha = std::clamp(rgba[3], 0.0f, 1.0f);
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* cover = coverage.constScanLine(y);
        auto* row = reinterpret_cast<QRgb*>(painted.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x) {
            const float a = cover[x] * alpha;
            row[x] = qRgba(int(std::lround(a * std::clamp(rgba[0], 0.0f, 1.0f))),
                           int(std::lround(a * std::clamp(rgba[1], 0.0f, 1.0f))),
                           int(std::lround(a * std::clamp(rgba[2], 0.0f, 1.0f))), int(std::lround(a)));
        }
    }
    GraphicsContextPainting(*this).drawImage(rect, painted);
}

void GraphicsContext::drawAxialShading(Point start, Point end, const ShadingFunction& function, bool extendStart,
                                       bool extendEnd, const std::vector<float>& breaks)
{
    GraphicsContextPainting painting(*this);
    QPainterPath area = painting.wholeTargetInUserSpace();
    if (area.isEmpty())
        return;
    const double dx = double(end.x) - start.x, dy = double(end.y) - start.y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return;
    if (!extendStart || !extendEnd) {
        // The band between the lines through the ends, perpendicular to the axis, reaching as
        // far as the target does on the extended sides.
        const QRectF box = area.boundingRect();
        const double far = std::hypot(box.width(), box.height()) + std::hypot(box.center().x() - start.x,
                                                                               box.center().y() - start.y) + length;
        const double ux = dx / length, uy = dy / length;
        const double nx = -uy * far, ny = ux * far;
        const double from = extendStart ? -far : 0;
        const double to = extendEnd ? length + far : length;
        const QPointF a(start.x + ux * from, start.y + uy * from);
        const QPointF b(start.x + ux * to, start.y + uy * to);
        QPainterPath band;
        band.addPolygon(QPolygonF({a + QPointF(nx, ny), b + QPointF(nx, ny), b - QPointF(nx, ny), a - QPointF(nx, ny)}));
        band.closeSubpath();
        area = area.intersected(band);
    }
    QLinearGradient gradient(QPointF(start.x, start.y), QPointF(end.x, end.y));
    gradient.setStops(graphicsContextSampledStops(function, breaks));
    if (!breaks.empty())
        gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    gradient.setSpread(QGradient::PadSpread);
    painting.fillWithBrush(area, QBrush(gradient));
}

void GraphicsContext::drawRadialShading(Point startCenter, float startRadius, Point endCenter, float endRadius,
                                        const ShadingFunction& function, bool extendStart, bool extendEnd,
                                        const std::vector<float>& breaks)
{
    GraphicsContextPainting painting(*this);
    QPainterPath area = painting.wholeTargetInUserSpace();
    if (area.isEmpty())
        return;
    if (!extendStart && !extendEnd) {
        // The circles between the two sweep out the convex hull of the end circles.
        QPainterPath hull;
        const QPointF c0(startCenter.x, startCenter.y), c1(endCenter.x, endCenter.y);
        const double r0 = std::max(0.0f, startRadius), r1 = std::max(0.0f, endRadius);
        hull.addEllipse(c0, r0, r0);
        hull.addEllipse(c1, r1, r1);
        const double distance = std::hypot(c1.x() - c0.x(), c1.y() - c0.y());
        if (distance > std::fabs(r1 - r0)) {
            const double base = std::atan2(c1.y() - c0.y(), c1.x() - c0.x());
            const double spread = std::acos((r0 - r1) / distance);
            auto at = [](QPointF c, double r, double angle) {
                return QPointF(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
            };
            QPainterPath belt;
            belt.addPolygon(QPolygonF({at(c0, r0, base + spread), at(c1, r1, base + spread), at(c1, r1, base - spread),
                                       at(c0, r0, base - spread)}));
            belt.closeSubpath();
            hull.setFillRule(Qt::WindingFill);
            hull = hull.united(belt);
        }
        area = area.intersected(hull);
    }
    QRadialGradient gradient(QPointF(endCenter.x, endCenter.y), endRadius, QPointF(startCenter.x, startCenter.y),
                             startRadius);
    gradient.setStops(graphicsContextSampledStops(function, breaks));
    if (!breaks.empty())
        gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    gradient.setSpread(QGradient::PadSpread);
    painting.fillWithBrush(area, QBrush(gradient));
}

void GraphicsContext::beginTransparencyLayer()
{
    saveGState();
    auto layer = std::make_unique<Layer>();
    GraphicsContextPainting painting(*this);
    // The layer needs to hold only what the clip lets through.
    const State& outer = m_states.back();
    QRect area = painting.targetRect();
    if (outer.hasClip)
        area = outer.clip.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1).intersected(area);
    if (area.isEmpty())
        area = QRect(painting.targetRect().topLeft(), QSize(1, 1));
    layer->origin = area.topLeft();
    layer->image = painting.makeScratch(area.size());
    layer->painter = std::make_unique<QPainter>(&layer->image);
    // The layer keeps the state it began with below it; inside it, drawing starts plain.
    saveGState();
    layer->stateDepth = m_states.size();
    State& s = m_states.back();
    s.alpha = 1;
    s.blend = BlendMode::Normal;
    s.hasShadow = false;
    s.shadowColor = {};
    s.mask = QImage();
    m_layers.push_back(std::move(layer));
}

void GraphicsContext::endTransparencyLayer()
{
    if (m_layers.empty())
        return;
    std::unique_ptr<Layer> layer = std::move(m_layers.back());
    m_layers.pop_back();
    layer->painter->end();
    m_states.resize(layer->stateDepth - 1);
    GraphicsContextPainting painting(*this);
    const float alpha = std::clamp(m_states.back().alpha, 0.0f, 1.0f);
    if (alpha < 1) {
        const int factor = int(std::lround(alpha * 255));
        QImage coverage(layer->image.size(), QImage::Format_Alpha8);
        coverage.fill(uint(factor));
        graphicsContextMultiplyByCoverage(layer->image, coverage);
    }
    painting.compositeWithShadow(layer->image, layer->origin, nullptr);
    restoreGState();
}

void GraphicsContext::flush()
{
    if (d->ended)
        return;
    while (!m_layers.empty())
        endTransparencyLayer();
    if (d->rootPainter)
        d->rootPainter->end();
    d->ended = true;
    // Ending the painter ends the writer's file, which can now take what Qt cannot write.
    if (d->pdfWriter)
        d->writePDFAdditions();
}

GraphicsContext* GraphicsContext::current()
{
    auto& stack = currentGraphicsContextStack();
    return stack.empty() ? nullptr : stack.back().context.get();
}

bool GraphicsContext::currentIsFlipped()
{
    auto& stack = currentGraphicsContextStack();
    return !stack.empty() && stack.back().flipped;
}

void GraphicsContext::pushCurrent(GraphicsContext* context, bool flipped)
{
    currentGraphicsContextStack().push_back(
        {context ? Ref<GraphicsContext>::retain(context) : Ref<GraphicsContext>(), flipped});
}

void GraphicsContext::popCurrent()
{
    auto& stack = currentGraphicsContextStack();
    if (!stack.empty())
        stack.pop_back();
}

std::size_t GraphicsContext::currentStackDepth()
{
    return currentGraphicsContextStack().size();
}
