#include "KRRFrame.h"

#include "KRRAffineTransformAdditions.h"
#include "KRRBezierPath.h"
#include "KRRBezierPathAdditions.h"
#include "KRRImage.h"
#include "KRRImageBinary.h"
#include "KRRImageRenderer.h"
#include "KRRRenderable.h"
#include "KRRUtility.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAVersion.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"
#include "KRULog.h"

#include "AffineTransformObject.h"
#include "Color.h"
#include "Array.h"
#include "BezierPath.h"
#include "BitmapContext.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "FilterImage.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "Number.h"
#include "PropertyList.h"
#include "String.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QBuffer>

#include <libxml/tree.h>

#include <bit>
#include <cmath>
#include <limits>
#include <mutex>

const char* const KRRFrameImagesKey = "Images";
const char* const KRRFrameMasksKey = "Masks";
const char* const KRRFrameAdornmentKey = "Adornment";

namespace {

// Piece indices in the order of the index's keys.
constexpr std::size_t kFramePieceTopLeft = 0;
constexpr std::size_t kFramePieceTop = 1;
constexpr std::size_t kFramePieceTopRight = 2;
constexpr std::size_t kFramePieceRight = 3;
constexpr std::size_t kFramePieceBottomRight = 4;
constexpr std::size_t kFramePieceBottom = 5;
constexpr std::size_t kFramePieceBottomLeft = 6;
constexpr std::size_t kFramePieceLeft = 7;
constexpr std::size_t kFramePieceCount = 8;

/// The single-precision epsilon, kept off the largest fitting scale so that rounding the scaled
/// insets up cannot push them past the picture.
constexpr float kFrameScaleEpsilon = 1.1920928955078125e-07f;

struct FrameLookupState {
    std::mutex lock;
    QString folder;
    Ref<Bundle> defaultScalesBundle;
    bool mapBuilt = false;
    QHash<QString, Ref<Bundle>> bundlesByName;
};

FrameLookupState& frameLookupState()
{
    static FrameLookupState state;
    return state;
}

/// The number a property-list value stands for: a number, or a string read as one, as the
/// index's values answer either.
std::optional<double> frameIndexNumber(const Object* value)
{
    if (auto* number = objectCast<const Number>(value))
        return number->doubleValue();
    if (auto* string = objectCast<const String>(value)) {
        bool ok = false;
        const double parsed = string->string().trimmed().toDouble(&ok);
        if (ok)
            return parsed;
        return 0.0;
    }
    return std::nullopt;
}

std::optional<double> frameIndexNumber(const Dictionary* index, const QString& key)
{
    if (!index)
        return std::nullopt;
    return frameIndexNumber(index->objectForKey(key).get());
}

QString frameIndexString(const Dictionary* index, const QString& key)
{
    if (!index)
        return {};
    if (Ref<String> string = index->objectForKeyAs<String>(key))
        return string->string();
    return {};
}

/// Draws the piece into the rect turned upside down within it: the bitmap is built the way up
/// it is drawn on the canvas, mirrored.
void drawFramePieceFlipped(KRRImageRenderer& piece, GraphicsContext& context, const Rect& rect)
{
    context.saveGState();
    context.translateCTM(0, rect.minY() + rect.maxY());
    context.scaleCTM(1, -1);
    piece.drawInRect(rect);
    context.restoreGState();
}

/// The names documents before version 9 know; any other is written as "Formal Shadow" there.
const QSet<QString>& frameNamesOfOlderDocuments()
{
    static const QSet<QString> names = {
        QStringLiteral("Antique"), QStringLiteral("Baby"), QStringLiteral("Blackboard"), QStringLiteral("brownbook"),
        QStringLiteral("Classic Silk"), QStringLiteral("Comic_blue"), QStringLiteral("Comic_shadow"),
        QStringLiteral("comic_v1"), QStringLiteral("Crayon Line"), QStringLiteral("Creme_Main"),
        QStringLiteral("Creme_Sidebar"), QStringLiteral("Creme_Small"), QStringLiteral("dots"),
        QStringLiteral("Formal Inset"), QStringLiteral("Formal Shadow"), QStringLiteral("Freestyle"),
        QStringLiteral("Graph Paper"), QStringLiteral("Green Paper"), QStringLiteral("green_linen"),
        QStringLiteral("hardcover-1"), QStringLiteral("hardcover-burgundy"), QStringLiteral("Hardcover"),
        QStringLiteral("Headlines"), QStringLiteral("Highlighter"), QStringLiteral("kids_v1"),
        QStringLiteral("kids-blue"), QStringLiteral("kids-pink"), QStringLiteral("Leather Book"),
        QStringLiteral("leatherbook"), QStringLiteral("Letterpress"), QStringLiteral("Linen Book"),
        QStringLiteral("Modern"), QStringLiteral("NewTravel"), QStringLiteral("Nightlife"), QStringLiteral("None"),
        QStringLiteral("notebook_tolvane"), QStringLiteral("Notebook"), QStringLiteral("oldwhite"),
        QStringLiteral("orangebook"), QStringLiteral("orangewood"), QStringLiteral("organic_v2"),
        QStringLiteral("Parchment"), QStringLiteral("photostack_v1"), QStringLiteral("Pinstripe"),
        QStringLiteral("Playtime_Blue"), QStringLiteral("Playtime_Green"), QStringLiteral("Playtime_waves"),
        QStringLiteral("Playtime"), QStringLiteral("Portfolio Inset"), QStringLiteral("Portfolio"),
        QStringLiteral("PrintedPaper"), QStringLiteral("Pushpin"), QStringLiteral("RoadTrip_receipt"),
        QStringLiteral("Roadtrip"), QStringLiteral("rosewood"), QStringLiteral("School Play"),
        QStringLiteral("Scrapbook2a"), QStringLiteral("Scrapbook2b"), QStringLiteral("Screenprint-Brush"),
        QStringLiteral("Showcase"), QStringLiteral("Silkscreen"), QStringLiteral("Spiral"),
        QStringLiteral("spiralbook-creme"), QStringLiteral("spiralbook"), QStringLiteral("Storyboard"),
        QStringLiteral("Tech Black"), QStringLiteral("Vintage Inset"), QStringLiteral("Vintage"),
        QStringLiteral("Watercolor_tolvane"), QStringLiteral("Watercolor"), QStringLiteral("Watermark"),
        QStringLiteral("White Corners"), QStringLiteral("woodbook_v1"),
    };
    return names;
}

std::uint32_t frameRotateLeft11(std::uint32_t value)
{
    return std::rotl(value, 11);
}

/// The largest scale of one axis at which both insets, rounded up, fit the length.
float frameLargestFittingScale(float length, float first, float second, float minimum)
{
    const float sum = first + second;
    if (length > sum || sum <= 0)
        return 1.0f;
    const auto fits = [&](float scale) {
        return std::ceil(scale * first) + std::ceil(scale * second) <= length;
    };
    // A side without an inset takes no share of the picture and limits nothing.
    std::vector<float> candidates;
    if (first > 0)
        candidates.push_back(std::floor(length * first / sum) / first - kFrameScaleEpsilon);
    if (second > 0)
        candidates.push_back(std::floor(length * second / sum) / second - kFrameScaleEpsilon);
    float scale = *std::max_element(candidates.begin(), candidates.end());
    if (!fits(scale))
        scale = *std::min_element(candidates.begin(), candidates.end());
    if (scale < minimum || !fits(scale))
        scale = minimum;
    return scale;
}

} // namespace

TV_DEFINE_CLASS(KRRFrame, KRRStroke)

KRRFrame::KRRFrame()
{
    setWidth(2.0f);
}

KRRFrame::~KRRFrame() = default;

Ref<KRRStroke> KRRFrame::makeBlank() const
{
    return Ref<KRRFrame>::adopt(new KRRFrame);
}

// Finding frame bundles.

QString KRRFrame::framesFolder()
{
    FrameLookupState& state = frameLookupState();
    {
        std::lock_guard guard(state.lock);
        if (!state.folder.isEmpty())
            return state.folder;
    }
    Ref<Bundle> owner = Bundle::forClass(staticClass());
    return owner ? QDir(owner->resourcePath()).filePath(QStringLiteral("Frames")) : QString();
}

void KRRFrame::setFramesFolder(const QString& folder)
{
    FrameLookupState& state = frameLookupState();
    std::lock_guard guard(state.lock);
    state.folder = folder;
    state.mapBuilt = false;
    state.bundlesByName.clear();
}

void KRRFrame::setDefaultScalesBundle(Bundle* bundle)
{
    FrameLookupState& state = frameLookupState();
    std::lock_guard guard(state.lock);
    state.defaultScalesBundle = Ref<Bundle>::retain(bundle);
}

QStringList KRRFrame::frameBundlePaths()
{
    const QString folder = framesFolder();
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList paths;
    const QStringList entries =
        dir.entryList({QStringLiteral("*.krrframe")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        paths.append(dir.filePath(entry));
    return paths;
}

Ref<Bundle> KRRFrame::frameBundleForName(const QString& name)
{
    FrameLookupState& state = frameLookupState();
    {
        std::lock_guard guard(state.lock);
        if (state.mapBuilt)
            return state.bundlesByName.value(name);
    }
    QHash<QString, Ref<Bundle>> map;
    for (const QString& path : frameBundlePaths()) {
        Ref<Bundle> bundle = Bundle::withPath(path);
        if (!bundle)
            continue;
        const QString bundleName = nameOfFrameInBundle(*bundle);
        if (map.contains(bundleName))
            KRULog(1, "Two or more frame bundles are named \"%@\"", bundleName);
        map.insert(bundleName, bundle);
    }
    std::lock_guard guard(state.lock);
    if (!state.mapBuilt) {
        state.bundlesByName = std::move(map);
        state.mapBuilt = true;
    }
    return state.bundlesByName.value(name);
}

QString KRRFrame::nameOfFrameInBundle(const Bundle& bundle)
{
    Ref<Dictionary> index = p_propertyListForBundle(bundle);
    const QString name = frameIndexString(index.get(), QStringLiteral("name"));
    if (!name.isNull())
        return name;
    return QFileInfo(bundle.bundlePath()).completeBaseName();
}

Ref<Object> KRRFrame::previewImageForFrameInBundle(const Bundle& bundle)
{
    Ref<Dictionary> index = p_propertyListForBundle(bundle);
    const QString resource = frameIndexString(index.get(), QStringLiteral("preview-image"));
    if (resource.isEmpty())
        return nullptr;
    const QString path = bundle.pathForImageResource(resource);
    if (path.isEmpty())
        return nullptr;
    return Image::fromFile(path);
}

Ref<KRRFrame> KRRFrame::frameFromBundle(Bundle* bundle, KREDataManager* dataManager)
{
    Ref<KRRFrame> frame = Ref<KRRFrame>::adopt(new KRRFrame);
    frame->initWithBundle(bundle, dataManager);
    return frame;
}

QImage KRRFrame::imageRefFromData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool KRRFrame::isKnownToOlderDocuments(const QString& name)
{
    return frameNamesOfOlderDocuments().contains(name);
}

Ref<Dictionary> KRRFrame::p_propertyListForBundle(const Bundle& bundle)
{
    const QString path = bundle.pathForResource(QStringLiteral("index"), QStringLiteral("plist"));
    if (path.isEmpty())
        return nullptr;
    return objectCast<Dictionary>(PropertyList::readFile(path));
}

const QStringList& KRRFrame::p_imageKeys()
{
    static const QStringList keys = {
        QStringLiteral("Top Left"),     QStringLiteral("Top"),    QStringLiteral("Top Right"),   QStringLiteral("Right"),
        QStringLiteral("Bottom Right"), QStringLiteral("Bottom"), QStringLiteral("Bottom Left"), QStringLiteral("Left")};
    return keys;
}

std::vector<Ref<KRRImageBinary>> KRRFrame::p_imageBinariesForKeys(const QStringList& keys, const QString& suffix,
                                                                  const Dictionary* propertyList,
                                                                  const QString& resourcePath,
                                                                  KREDataManager& dataManager)
{
    std::vector<Ref<KRRImageBinary>> binaries;
    for (const QString& key : keys) {
        const QString file = frameIndexString(propertyList, key + suffix);
        if (file.isEmpty())
            continue;
        // The index names files inside its own bundle only.
        if (QDir::isAbsolutePath(file) || QDir::cleanPath(file).startsWith(QStringLiteral("..")))
            continue;
        if (Ref<KRRImageBinary> binary = KRRImageBinary::imageBinaryFromFile(resourcePath + file, dataManager))
            binaries.push_back(std::move(binary));
    }
    return binaries;
}

// Making a frame.

void KRRFrame::initWithBundle(Bundle* bundle, KREDataManager* dataManager)
{
    setColor(Color::black().get());
    setWidth(2.0f);
    setCap(0);
    setJoin(0);
    setPattern(KRRStrokePattern::solidPattern().get());
    m_assetScale = 1.0f;
    m_minimumAssetScale = 1.0f;

    Ref<Dictionary> index = bundle ? p_propertyListForBundle(*bundle) : nullptr;
    if (std::optional<double> relative = frameIndexNumber(index.get(), QStringLiteral("Adornment Location Relative"))) {
        const double absolute =
            frameIndexNumber(index.get(), QStringLiteral("Adornment Location Absolute")).value_or(0.0);
        m_adornmentPosition = Point{float(*relative), float(absolute)};
    }
    m_frameName = frameIndexString(index.get(), QStringLiteral("name"));
    // A bundle without a name of its own is listed under its folder's name; the frame takes that
    // name, so that it finds its pieces and is read back from documents.
    if (m_frameName.isNull() && bundle)
        m_frameName = nameOfFrameInBundle(*bundle);
    m_dataManager = Ref<KREDataManager>::retain(dataManager);
    const auto integer = [&](const char* key) {
        return float(int(frameIndexNumber(index.get(), QString::fromUtf8(key)).value_or(0.0)));
    };
    m_leftInset = integer("Left Frame Inset");
    m_rightInset = integer("Right Frame Inset");
    m_topInset = integer("Top Frame Inset");
    m_bottomInset = integer("Bottom Frame Inset");
    m_tilingMode = int(frameIndexNumber(index.get(), QStringLiteral("Stretch Tiles")).value_or(0.0));
    if (std::optional<double> minimum = frameIndexNumber(index.get(), QStringLiteral("Minimum Asset Scale")))
        m_minimumAssetScale = KRRClamp(float(*minimum), 0.1f, 1.0f);

    Ref<Bundle> scalesBundle;
    {
        FrameLookupState& state = frameLookupState();
        std::lock_guard guard(state.lock);
        scalesBundle = state.defaultScalesBundle;
    }
    if (!scalesBundle)
        scalesBundle = Bundle::main();
    // Read for every frame made, so that a changed file applies to the next frame.
    const QString scalesPath =
        scalesBundle->pathForResource(QStringLiteral("KRRFrameDefaultScales"), QStringLiteral("plist"));
    if (!scalesPath.isEmpty() && !m_frameName.isNull()) {
        Ref<Dictionary> scales = objectCast<Dictionary>(PropertyList::readFile(scalesPath));
        if (std::optional<double> scale = frameIndexNumber(scales.get(), m_frameName))
            setAssetScale(float(*scale));
    }
}

Ref<Bundle> KRRFrame::bundle() const
{
    return frameBundleForName(m_frameName);
}

Ref<Dictionary> KRRFrame::assets() const
{
    Ref<Bundle> frameBundle = bundle();
    std::vector<KeyValue> entries;
    std::vector<Ref<Object>> images;
    std::vector<Ref<Object>> masks;
    if (frameBundle) {
        Ref<Dictionary> index = p_propertyListForBundle(*frameBundle);
        const QString resourcePath = frameBundle->resourcePath() + u'/';
        // Equal frames share the pieces' bytes: they are not the document's data.
        KREDataManager& shared = KREDataManager::sharedNonDocumentDataManager();
        for (Ref<KRRImageBinary>& binary : p_imageBinariesForKeys(p_imageKeys(), {}, index.get(), resourcePath, shared))
            images.push_back(std::move(binary));
        for (Ref<KRRImageBinary>& binary :
             p_imageBinariesForKeys(p_imageKeys(), QStringLiteral(" Mask"), index.get(), resourcePath, shared))
            masks.push_back(std::move(binary));
        std::vector<Ref<KRRImageBinary>> adornment = p_imageBinariesForKeys(
            {QString::fromUtf8(KRRFrameAdornmentKey)}, {}, index.get(), resourcePath, shared);
        if (!adornment.empty())
            entries.emplace_back(KRRFrameAdornmentKey, adornment.front());
    }
    entries.emplace_back(KRRFrameImagesKey, Array::make(std::move(images)));
    entries.emplace_back(KRRFrameMasksKey, Array::make(std::move(masks)));
    return Dictionary::make(entries);
}

void KRRFrame::p_loadAssets()
{
    if (m_assetsLoaded)
        return;
    m_assetsLoaded = true;
    Ref<Dictionary> loaded = assets();
    const auto renderers = [&](const char* key) {
        std::vector<Ref<KRRImageRenderer>> result;
        if (Ref<Array> binaries = loaded->objectForKeyAs<Array>(QString::fromUtf8(key))) {
            for (std::size_t i = 0; i < binaries->count(); ++i) {
                if (Ref<KRRImageBinary> binary = binaries->objectAtIndexAs<KRRImageBinary>(i))
                    result.push_back(Ref<KRRImageRenderer>::retain(binary->imageRenderer()));
            }
        }
        return result;
    };
    m_images = renderers(KRRFrameImagesKey);
    m_masks = renderers(KRRFrameMasksKey);
    if (Ref<KRRImageBinary> adornment = loaded->objectForKeyAs<KRRImageBinary>(QString::fromUtf8(KRRFrameAdornmentKey)))
        m_adornment = Ref<KRRImageRenderer>::retain(adornment->imageRenderer());
    if (m_images.size() == kFramePieceCount)
        p_setBorderWidths();
}

void KRRFrame::p_setBorderWidths()
{
    const Size bottomLeft = m_images[kFramePieceBottomLeft]->naturalSize();
    const Size topRight = m_images[kFramePieceTopRight]->naturalSize();
    m_leftWidth = std::ceil(m_assetScale * bottomLeft.width);
    m_rightWidth = std::ceil(m_assetScale * topRight.width);
    m_topHeight = std::ceil(m_assetScale * topRight.height);
    m_bottomHeight = std::ceil(m_assetScale * bottomLeft.height);
}

bool KRRFrame::hasImages()
{
    p_loadAssets();
    return m_images.size() == kFramePieceCount;
}

bool KRRFrame::hasMask()
{
    p_loadAssets();
    return m_masks.size() == kFramePieceCount;
}

bool KRRFrame::hasAdornment()
{
    p_loadAssets();
    return bool(m_adornment);
}

void KRRFrame::setAssetScale(float scale)
{
    scale = KRRClamp(scale, m_minimumAssetScale, 1.0f);
    if (scale == m_assetScale)
        return;
    m_assetScale = scale;
    if (m_images.size() == kFramePieceCount) {
        p_setBorderWidths();
        p_freeCachedImages();
    }
}

float KRRFrame::maximumAssetScaleForImageSize(Size size)
{
    const float m = m_minimumAssetScale;
    const float w = size.width;
    const float h = size.height;
    if (w > m_leftInset + m_rightInset && h > m_topInset + m_bottomInset)
        return 1.0f;
    if (w < std::ceil(m * m_leftInset) + std::ceil(m * m_rightInset)
        || h < std::ceil(m * m_topInset) + std::ceil(m * m_bottomInset))
        return 0.0f;
    const float sx = frameLargestFittingScale(w, m_leftInset, m_rightInset, m);
    const float sy = frameLargestFittingScale(h, m_topInset, m_bottomInset, m);
    return std::min(sx, sy);
}

// Geometry.

Size KRRFrame::minimumRenderedSize()
{
    p_loadAssets();
    return Size{m_leftWidth + m_rightWidth, m_topHeight + m_bottomHeight};
}

Rect KRRFrame::coverageRect(const Rect& rect)
{
    p_loadAssets();
    return p_coverageRect(rect);
}

Rect KRRFrame::adornmentRectForRect(const Rect& coverage)
{
    p_loadAssets();
    return p_adornmentRectForRect(coverage);
}

Rect KRRFrame::p_coverageRect(const Rect& rect) const
{
    const float s = m_assetScale;
    const float li = std::ceil(s * m_leftInset);
    const float ri = std::ceil(s * m_rightInset);
    const float ti = std::ceil(s * m_topInset);
    const float bi = std::ceil(s * m_bottomInset);
    return Rect{rect.origin.x + li - m_leftWidth, rect.origin.y + ti - m_topHeight,
                rect.size.width - li - ri + m_leftWidth + m_rightWidth,
                rect.size.height - ti - bi + m_topHeight + m_bottomHeight};
}

Rect KRRFrame::p_adornmentRectForRect(const Rect& coverage) const
{
    if (!m_adornment)
        return Rect::zero();
    const Size natural = m_adornment->naturalSize();
    const float aw = natural.width * m_assetScale;
    const float ah = natural.height * m_assetScale;
    const float x = coverage.origin.x + m_leftWidth
        + m_adornmentPosition.x * (coverage.size.width - m_leftWidth - m_rightWidth) - aw / 2;
    const float y = coverage.origin.y + m_adornmentPosition.y + m_topHeight / 2 - ah / 2;
    return Rect{x, y, aw, ah};
}

void KRRFrame::p_getCanvasSpaceCornersForRect(const Rect& rect, const AffineTransformObject& transform,
                                              Point* upperLeft, Point* lowerLeft, Point* lowerRight,
                                              Point* upperRight)
{
    // Every geometric question needs the border widths.
    p_loadAssets();
    m_orientation = KRRGetCanvasSpaceCorners(rect, transform.transformStruct(), upperLeft, lowerLeft, lowerRight,
                                             upperRight);
}

Size KRRFrame::p_canvasAlignedSpace(const Rect& rect, const AffineTransformObject& transform,
                                    AffineTransform* placement)
{
    Point ul, ll, lr, ur;
    p_getCanvasSpaceCornersForRect(rect, transform, &ul, &ll, &lr, &ur);
    const float angle = KRRAngleFromDelta(KRRSubtractPoints(ur, ul));
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Rotated about the origin first, then moved to the visible upper-left corner.
    *placement = AffineTransform{c, s, -s, c, ul.x, ul.y};
    return Size{KRRDistance(ur, ul), KRRDistance(ul, ll)};
}

bool KRRFrame::willRenderForRect(const Rect& rect, const AffineTransformObject& transform)
{
    AffineTransform placement;
    const Size size = p_canvasAlignedSpace(rect, transform, &placement);
    const Rect c = coverageRect(Rect::make(Point::zero(), size));
    const Size minimum = minimumRenderedSize();
    // Comparisons with a number that is not one fail, so such a rect does not render.
    return c.size.width >= minimum.width && c.size.height >= minimum.height;
}

Rect KRRFrame::boundsOfBaseRect(const Rect& rect, const AffineTransformObject& transform)
{
    AffineTransform placement;
    const Size size = p_canvasAlignedSpace(rect, transform, &placement);
    p_loadAssets();
    Rect covered = coverageRect(Rect::make(Point::zero(), size));
    // The adornment is placed on the coverage when drawn, so the bounds take it from there too.
    if (m_adornment)
        covered = unionRect(covered, p_adornmentRectForRect(covered));
    return boundsOfTransformedRect(*AffineTransformObject::make(placement), covered);
}

Rect KRRFrame::p_coverageForDrawing(const Rect& rect, bool axisAligned) const
{
    Rect c = p_coverageRect(rect);
    if (axisAligned)
        c.size = KRRCeilSize(c.size);
    return c;
}

void KRRFrame::p_ensureCachedImages(Size size, bool missing)
{
    if (missing || !KRRNearlyEqualSizes(size, m_size)) {
        m_size = size;
        p_rebuildCachedImages();
    }
}

void KRRFrame::clipRect(const Rect& rect, const AffineTransformObject& transform)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    AffineTransform placement;
    const Size size = p_canvasAlignedSpace(rect, transform, &placement);
    context->concatCTM(placement);
    p_clipRect(Rect::make(Point::zero(), size), isAxisAligned(transform));
    // The clip stays; the matrix is given back. The placement is a rotation and a move, so it
    // always has an inverse.
    if (std::optional<AffineTransform> inverse = invert(placement))
        context->concatCTM(*inverse);
}

void KRRFrame::p_clipRect(const Rect& rect, bool axisAligned)
{
    if (!hasMask())
        return;
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const Rect c = p_coverageForDrawing(rect, axisAligned);
    p_ensureCachedImages(c.size, m_frameMask.isNull());
    if (m_frameMask.isNull())
        return;
    // The mask's samples say how much is cut; the clip lets through what they keep.
    QImage keep(m_frameMask.width(), m_frameMask.height(), QImage::Format_Alpha8);
    for (int y = 0; y < m_frameMask.height(); ++y) {
        const std::uint8_t* from = m_frameMask.constScanLine(y);
        std::uint8_t* to = keep.scanLine(y);
        for (int x = 0; x < m_frameMask.width(); ++x)
            to[x] = std::uint8_t(255 - from[x]);
    }
    context->clipToMask(c, keep);
}

void KRRFrame::frameRect(const Rect& rect, const AffineTransformObject& transform)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    AffineTransform placement;
    const Size size = p_canvasAlignedSpace(rect, transform, &placement);
    context->saveGState();
    context->concatCTM(placement);
    p_frameRect(Rect::make(Point::zero(), size), isAxisAligned(transform));
    context->restoreGState();
}

void KRRFrame::p_frameRect(const Rect& rect, bool axisAligned)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const Rect c = p_coverageForDrawing(rect, axisAligned);
    if (hasImages()) {
        p_ensureCachedImages(c.size, m_frameImage.isNull());
        if (!m_frameImage.isNull())
            context->drawImage(c, m_frameImage);
    }
    if (m_adornment) {
        const Rect ar = p_adornmentRectForRect(c);
        context->saveGState();
        context->translateCTM(0, ar.minY() + ar.maxY());
        context->scaleCTM(1, -1);
        m_adornment->drawInRect(ar);
        context->restoreGState();
    }
}

Ref<BezierPath> KRRFrame::bezierPathForFrameRect(const Rect& rect, const AffineTransformObject& transform)
{
    AffineTransform placement;
    const Size size = p_canvasAlignedSpace(rect, transform, &placement);
    p_loadAssets();
    const Rect c = coverageRect(Rect::make(Point::zero(), size));
    Ref<BezierPath> path = KRRBezierPath::bezierPathWithPath(*BezierPath::bezierPathWithRect(c));
    if (m_adornment)
        path = uniteWithBezierPath(*path, *BezierPath::bezierPathWithRect(p_adornmentRectForRect(c)));
    path->transformUsingAffineTransform(placement);
    return path;
}

AffineTransform KRRFrame::cgAffineTransformForRect(const Rect& rect, const AffineTransformObject& transform)
{
    AffineTransform placement;
    p_canvasAlignedSpace(rect, transform, &placement);
    const Rect c = coverageRect(rect);
    return concat(AffineTransform::translation(c.origin.x, c.origin.y), placement);
}

Ref<KRRImage> KRRFrame::imageRenderableForRect(const Rect& rect, const AffineTransformObject& transform)
{
    if (!hasImages())
        return nullptr;
    AffineTransform placement;
    const Size size = p_canvasAlignedSpace(rect, transform, &placement);
    const Rect c = p_coverageForDrawing(Rect::make(Point::zero(), size), isAxisAligned(transform));
    p_ensureCachedImages(c.size, m_frameImage.isNull());
    Ref<KRRImage> image = KRRImage::imageWithImageRef(m_frameImage);
    if (!image)
        return nullptr;
    // The image renderable draws its bitmap upright; the frame bitmap is stored upside down, so
    // it is turned over within the coverage.
    AffineTransform t = AffineTransform::scale(1, -1);
    t = concat(t, AffineTransform::translation(c.origin.x, c.origin.y + c.size.height));
    t = concat(t, placement);
    image->setTransform(AffineTransformObject::make(t).get());
    return image;
}

void KRRFrame::prepareFrameWithSize(Size size)
{
    const Rect c = coverageRect(Rect::make(Point::zero(), size));
    if (!KRRNearlyEqualSizes(c.size, m_size)) {
        m_size = c.size;
        p_rebuildCachedImages();
    }
}

Ref<FilterImage> KRRFrame::ixEngineMaskForRenderable(KRRRenderable* renderable)
{
    p_loadAssets();
    if (!hasMask() || !renderable || !renderable->transform())
        return nullptr;
    const Rect r = Rect::make(Point::zero(), renderable->naturalSize());
    const AffineTransformObject& transform = *renderable->transform();
    AffineTransform placement;
    prepareFrameWithSize(p_canvasAlignedSpace(r, transform, &placement));
    if (m_frameMask.isNull())
        return nullptr;
    const int w = m_frameMask.width();
    const int h = m_frameMask.height();
    const int bytesPerRow = (w * 4 + 15) / 16 * 16;
    std::vector<std::uint8_t> memory(std::size_t(bytesPerRow) * std::size_t(h), 0);
    Ref<BitmapContext> bitmap =
        BitmapContext::make(memory.data(), w, h, bytesPerRow, BitmapContext::Format::PremultipliedARGB32);
    if (!bitmap)
        return nullptr;
    bitmap->drawImage(Rect::makeXYWH(0, 0, float(w), float(h)), m_frameMask);
    bitmap->flush();
    Ref<FilterImage> image = FilterImage::imageWithBitmap(bitmap->makeImage());
    if (!image)
        return nullptr;
    return image->imageByApplyingTransform(cgAffineTransformForRect(r, transform));
}

_KRRLayerInfo* KRRFrame::maskLayerInfo()
{
    p_loadAssets();
    if (!hasMask() || m_maskData.empty() || m_frameMask.isNull())
        return nullptr;
    const float s = m_assetScale;
    const auto margin = [](float width, float inset) {
        const int value = int(width - inset);
        return value > 0 ? value : 0;
    };
    const int w = m_frameMask.width();
    const int h = m_frameMask.height();
    m_maskLayer = _KRRLayerInfo{};
    m_maskLayer.alphaData = m_maskData.data();
    m_maskLayer.alphaBytesPerRow = int(m_maskBytesPerRow);
    m_maskLayer.frameMaxX = w - 1;
    m_maskLayer.frameMaxY = h - 1;
    m_maskLayer.clipMinX = margin(m_leftWidth, std::ceil(s * m_leftInset));
    m_maskLayer.clipMaxX = w - 1 - margin(m_rightWidth, std::ceil(s * m_rightInset));
    m_maskLayer.clipMinY = margin(m_bottomHeight, std::ceil(s * m_bottomInset));
    m_maskLayer.clipMaxY = h - 1 - margin(m_topHeight, std::ceil(s * m_topInset));
    m_maskLayer.bitmapType = 14;
    m_maskLayer.fade = 1.0f;
    return &m_maskLayer;
}

bool KRRFrame::p_isFlipped(const AffineTransformObject& transform)
{
    return KRRIsFlipped(transform);
}

// The cached bitmaps.

void KRRFrame::p_freeCachedImages()
{
    m_frameImage = QImage();
    m_frameMask = QImage();
    m_maskData.clear();
    m_maskData.shrink_to_fit();
    m_maskBytesPerRow = 0;
}

void KRRFrame::p_rebuildCachedImages()
{
    p_freeCachedImages();
    if (m_images.size() == kFramePieceCount)
        m_frameImage = p_buildFrame(m_images, m_size, false);
    if (m_masks.size() == kFramePieceCount)
        m_frameMask = p_buildFrame(m_masks, m_size, true);
}

QImage KRRFrame::p_buildFrame(const std::vector<Ref<KRRImageRenderer>>& pieces, Size size, bool isMask)
{
    p_loadAssets();
    if (pieces.size() != kFramePieceCount || !(size.width >= 1) || !(size.height >= 1))
        return {};
    // Larger than any bitmap can be: nothing is built (QImage's own limit decides).
    const double limit = double(std::numeric_limits<int>::max());
    if (double(size.width) >= limit || double(size.height) >= limit)
        return {};
    const int w = int(unsigned(size.width));
    const int h = int(unsigned(size.height));
    // The pieces are drawn over opaque black for a mask, so that what no piece covers keeps the
    // content; over transparency for the frame.
    QImage bitmap(w, h, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return {};
    bitmap.fill(isMask ? 0xFF000000u : 0u);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&bitmap);
        CurrentGraphicsContextScope current(context.get(), false);
        GraphicsContext& g = *context;
        g.setInterpolationQuality(InterpolationQuality::High);
        const float W = float(w);
        const float H = float(h);
        const float L = m_leftWidth;
        const float R = m_rightWidth;
        const float T = m_topHeight;
        const float B = m_bottomHeight;
        drawFramePieceFlipped(*pieces[kFramePieceTopLeft], g, Rect{0, 0, L, T});
        drawFramePieceFlipped(*pieces[kFramePieceBottomLeft], g, Rect{0, H - B, L, B});
        drawFramePieceFlipped(*pieces[kFramePieceTopRight], g, Rect{W - R, 0, R, T});
        drawFramePieceFlipped(*pieces[kFramePieceBottomRight], g, Rect{W - R, H - B, R, B});
        // A strip one unit long stays one unit: scaling it would lose it.
        const auto tileLength = [&](float natural) { return natural > 1 ? natural * m_assetScale : natural; };
        p_drawTiles(*pieces[kFramePieceLeft], g,
                    Rect{0, T, L, tileLength(pieces[kFramePieceLeft]->naturalSize().height)}, T, H - B, true);
        p_drawTiles(*pieces[kFramePieceRight], g,
                    Rect{W - R, T, R, tileLength(pieces[kFramePieceRight]->naturalSize().height)}, T, H - B, true);
        p_drawTiles(*pieces[kFramePieceTop], g,
                    Rect{L, 0, tileLength(pieces[kFramePieceTop]->naturalSize().width), T}, L, W - R, false);
        p_drawTiles(*pieces[kFramePieceBottom], g,
                    Rect{L, H - B, tileLength(pieces[kFramePieceBottom]->naturalSize().width), B}, L, W - R, false);
    }
    if (!isMask)
        return bitmap;

    // The mask keeps one grey sample a pixel, rows padded to 16 bytes, for the movie renderer.
    m_maskBytesPerRow = (unsigned(w) + 15u) & ~15u;
    m_maskData.assign(std::size_t(m_maskBytesPerRow) * std::size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
        std::uint8_t* to = m_maskData.data() + std::size_t(y) * m_maskBytesPerRow;
        for (int x = 0; x < w; ++x)
            to[x] = std::uint8_t(qGray(from[x]));
    }
    QImage mask(m_maskData.data(), w, h, int(m_maskBytesPerRow), QImage::Format_Grayscale8);
    return mask.copy();
}

void KRRFrame::p_drawTiles(KRRImageRenderer& piece, GraphicsContext& context, const Rect& rect, float start,
                           float end, bool vertical)
{
    Rect t = KRRIntegralRect(rect);
    const float run = end - start;
    // A corner-to-corner run of no length, or a piece of no length, has nothing to fill.
    if (!(run > 0))
        return;
    Rect runRect = t;
    if (vertical)
        runRect.size.height = run;
    else
        runRect.size.width = run;
    if (m_tilingMode == KRRFrameTilingStretch) {
        drawFramePieceFlipped(piece, context, runRect);
        return;
    }
    const float tile = vertical ? t.size.height : t.size.width;
    if (!(tile > 0))
        return;
    const int n = int(std::ceil(run / tile));
    if (m_tilingMode == KRRFrameTilingFitWholeTiles) {
        const float step = run / float(n);
        float pos = start + step;
        float from = start;
        for (int i = 0; i < n; ++i) {
            const float edge = KRRRound(pos);
            if (vertical) {
                t.origin.y = from;
                t.size.height = edge - from;
            } else {
                t.origin.x = from;
                t.size.width = edge - from;
            }
            drawFramePieceFlipped(piece, context, t);
            from = edge;
            pos += step;
        }
        return;
    }
    context.saveGState();
    context.clipToRect(runRect);
    for (int i = 0; i < n; ++i) {
        drawFramePieceFlipped(piece, context, t);
        if (vertical)
            t.origin.y += tile;
        else
            t.origin.x += tile;
    }
    context.restoreGState();
}

// Values.

bool KRRFrame::isEqual(const Object* other) const
{
    if (!KRRStroke::isEqual(other))
        return false;
    const auto& frame = static_cast<const KRRFrame&>(*other);
    return m_frameName == frame.m_frameName && m_assetScale == frame.m_assetScale;
}

std::size_t KRRFrame::hash() const
{
    std::uint32_t h = frameRotateLeft11(std::uint32_t(KRRStroke::hash()));
    h = frameRotateLeft11(h ^ std::uint32_t(qHash(m_frameName)));
    h = frameRotateLeft11(h ^ std::bit_cast<std::uint32_t>(m_assetScale));
    return h;
}

Ref<Object> KRRFrame::copy() const
{
    Ref<KRRFrame> result = frameFromBundle(frameBundleForName(m_frameName).get(), m_dataManager.get());
    // A frame without a bundle keeps its name all the same.
    if (result->m_frameName.isNull())
        result->m_frameName = m_frameName;
    result->m_minimumAssetScale = m_minimumAssetScale;
    result->setAssetScale(m_assetScale);
    return result;
}

// The archive form.

void KRRFrame::registerArchivingFactories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<KRRFrame>::adopt(new KRRFrame)); });
    });
}

bool KRRFrame::p_needsDowngradeWhenSavingToVersion(KRAVersion version) const
{
    return version < KRA09MinimumDocumentVersion && !isKnownToOlderDocuments(m_frameName);
}

void KRRFrame::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(archiver);
    // A frame stands where a stroke is expected: the class attribute makes the reader build a
    // frame whatever the element is called.
    kraxmlSetKRClassOnNodeOrRaise(node, this);
    const QString name = p_needsDowngradeWhenSavingToVersion(version) ? QStringLiteral("Formal Shadow") : m_frameName;
    if (!name.isNull())
        kraxmlSetNSStringNsPropOrRaise(node, KeyrackNamespace, "name", name);
    kraxmlSetDoubleNsPropOrRaise(node, KeyrackNamespace, "asset_scale", double(m_assetScale));
}

Ref<Object> KRRFrame::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    QString name;
    if (!kraxmlGetNSStringNsProp(node, KeyrackNamespace, "name", &name))
        name = QString();
    double scale = 1.0;
    if (!kraxmlGetDoubleNsProp(node, KeyrackNamespace, "asset_scale", &scale))
        scale = 1.0;
    Ref<Bundle> frameBundle = name.isNull() ? nullptr : frameBundleForName(name);
    initWithBundle(frameBundle.get(), unarchiver.dataManager());
    // Without its bundle the frame draws nothing but keeps its name for the next save.
    if (m_frameName.isNull())
        m_frameName = name;
    setAssetScale(float(scale));
    return Ref<Object>::retain(this);
}
