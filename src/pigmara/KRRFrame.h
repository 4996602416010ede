#pragma once

#include "KRRStroke.h"
#include "KRRTile.h"

#include "AffineTransform.h"

#include <QImage>
#include <QSet>
#include <QStringList>

#include <vector>

class AffineTransformObject;
class BezierPath;
class Bundle;
class Dictionary;
class FilterImage;
class KREDataManager;
class KRRImage;
class KRRImageBinary;
class KRRImageRenderer;
class KRRRenderable;

/// How an edge piece fills the run between two corners.
enum KRRFrameTilingMode : int {
    /// Copies at the piece's size one after the other, the last cut off at the run's end.
    KRRFrameTilingRepeat = 0,
    /// As many copies as repeating would start, each stretched so that they end at the run's end.
    KRRFrameTilingFitWholeTiles = 1,
    /// One copy stretched over the run.
    KRRFrameTilingStretch = 2,
};

/// The keys of the asset dictionary.
extern const char* const KRRFrameImagesKey; // "Images"
extern const char* const KRRFrameMasksKey; // "Masks"
extern const char* const KRRFrameAdornmentKey; // "Adornment"

/// A picture frame: a border drawn from artwork around an image or shape, held where a stroke
/// would be.
///
/// The artwork comes from a frame bundle, a folder "<name>.krrframe" of the frames folder with
/// a property list "index.plist" naming eight pieces (four corners and four edges that repeat or
/// stretch along the sides), optional mask pieces that cut the content to the frame's inner
/// outline, and an optional adornment placed on the top edge. Documents store only the frame's
/// name and asset scale; the pieces are loaded from the bundle of that name on first need, their
/// bytes shared between frames through the non-document data manager.
///
/// The border is built once into a bitmap (and the masks into an 8-bit mask) of the size needed
/// and reused until the size changes by 0.01 or more. Everything is drawn upright and unscaled
/// along the rect's visible top edge on the canvas, whatever rotation, scale or mirroring the
/// drawable's transform holds.
///
/// Its stroke fields keep the initial black, width 2, butt, miter and solid; it supports none of
/// them, so equality and hashing look at the name and asset scale only. Main thread only.
class KRRFrame : public KRRStroke {
    TV_OBJECT(KRRFrame)
public:
    // Finding frame bundles.
    /// Where frame bundles are looked for: the "Frames" folder of the bundle that holds this
    /// class unless set.
    static QString framesFolder();
    /// Frame bundles are looked for in this folder from now on (tests use fixture folders); the
    /// map from names to bundles is built again on the next lookup. An empty folder restores the
    /// default.
    static void setFramesFolder(const QString& folder);
    /// The bundle whose "KRRFrameDefaultScales" gives new frames their asset scale: the main
    /// bundle unless set; none restores it.
    static void setDefaultScalesBundle(Bundle* bundle);
    /// The folders with the extension "krrframe" in the frames folder, sorted by name.
    static QStringList frameBundlePaths();
    /// The bundle of that name; the map is built on the first lookup and kept (two bundles of one
    /// name are reported, the later one kept).
    static Ref<Bundle> frameBundleForName(const QString& name);
    /// "name" of the bundle's index when it is a string, else the folder's name without its
    /// extension.
    static QString nameOfFrameInBundle(const Bundle& bundle);
    /// The image file the bundle's "preview-image" names, referenced and not yet read; none when
    /// the key or the file is missing.
    static Ref<Object> previewImageForFrameInBundle(const Bundle& bundle);
    /// A new frame from the bundle (or none, for a frame without artwork) and a document's data
    /// manager.
    static Ref<KRRFrame> frameFromBundle(Bundle* bundle, KREDataManager* dataManager);
    /// The first image decoded from the bytes; a null image when they hold none.
    static QImage imageRefFromData(const QByteArray& data);
    /// Whether the name is one of the frames that documents before version 9 know.
    static bool isKnownToOlderDocuments(const QString& name);

    static Ref<Dictionary> p_propertyListForBundle(const Bundle& bundle);
    /// "Top Left", "Top", "Top Right", "Right", "Bottom Right", "Bottom", "Bottom Left", "Left":
    /// the pieces' indices 0 to 7.
    static const QStringList& p_imageKeys();
    /// For each key with the suffix appended that the property list has, the file at the resource
    /// path followed by its value; missing keys and unreadable files are skipped.
    static std::vector<Ref<KRRImageBinary>> p_imageBinariesForKeys(const QStringList& keys, const QString& suffix,
                                                                   const Dictionary* propertyList,
                                                                   const QString& resourcePath,
                                                                   KREDataManager& dataManager);

    const QString& frameName() const noexcept { return m_frameName; }
    KREDataManager* dataManager() const noexcept { return m_dataManager.get(); }
    /// The frame bundle of the frame's name.
    Ref<Bundle> bundle() const;
    /// The piece files of the frame's bundle: "Images" and "Masks" (arrays of `KRRImageBinary`)
    /// and, when there is one, "Adornment".
    Ref<Dictionary> assets() const;
    /// Exactly eight pieces (after loading them).
    bool hasImages();
    /// Exactly eight mask pieces.
    bool hasMask();
    bool hasAdornment();

    float assetScale() const noexcept { return m_assetScale; }
    float minimumAssetScale() const noexcept { return m_minimumAssetScale; }
    /// Clamped to the minimum asset scale .. 1; a new scale resizes the border and drops the
    /// cached bitmaps.
    void setAssetScale(float scale);
    /// The largest asset scale at which the frame fits a picture of the size: 1 when it fits at
    /// full scale, 0 when it does not fit even at the minimum.
    float maximumAssetScaleForImageSize(Size size);
    /// Which corner of the framed rect was upper left on the canvas at the last corner
    /// computation (0 to 3, as `KRRGetCanvasSpaceCorners` numbers them).
    int orientation() const noexcept { return m_orientation; }
    float leftWidth() const noexcept { return m_leftWidth; }
    float rightWidth() const noexcept { return m_rightWidth; }
    float topHeight() const noexcept { return m_topHeight; }
    float bottomHeight() const noexcept { return m_bottomHeight; }
    float leftInset() const noexcept { return m_leftInset; }
    float rightInset() const noexcept { return m_rightInset; }
    float topInset() const noexcept { return m_topInset; }
    float bottomInset() const noexcept { return m_bottomInset; }
    int tilingMode() const noexcept { return m_tilingMode; }
    Point adornmentPosition() const noexcept { return m_adornmentPosition; }

    /// The border widths together, after loading the pieces.
    Size minimumRenderedSize();
    /// The area the frame covers around a framed rect: the pieces overlap it by their scaled
    /// insets and stand out by the rest of their width.
    Rect coverageRect(const Rect& rect);
    /// Where the adornment sits for a frame whose coverage is the rect.
    Rect adornmentRectForRect(const Rect& coverage);
    /// Whether the rect is large enough, at its canvas size, for the frame's border.
    bool willRenderForRect(const Rect& rect, const AffineTransformObject& transform);
    /// The canvas-space bounds of the frame and its adornment drawn around the rect.
    Rect boundsOfBaseRect(const Rect& rect, const AffineTransformObject& transform);
    /// Clips the current context to the frame's mask around the rect; the clip stays, the matrix
    /// is given back. Nothing without mask pieces.
    void clipRect(const Rect& rect, const AffineTransformObject& transform);
    /// Draws the frame and its adornment around the rect into the current context.
    void frameRect(const Rect& rect, const AffineTransformObject& transform);
    /// The outline of the frame around the rect on the canvas, adornment included.
    Ref<BezierPath> bezierPathForFrameRect(const Rect& rect, const AffineTransformObject& transform);
    /// Maps the frame's own space (origin at its coverage's origin) onto the canvas.
    AffineTransform cgAffineTransformForRect(const Rect& rect, const AffineTransformObject& transform);
    /// An image renderable of the frame placed around the rect; none without pieces.
    Ref<KRRImage> imageRenderableForRect(const Rect& rect, const AffineTransformObject& transform);
    /// The frame's mask as an image of the filter engine, placed over the renderable's natural
    /// bounds as drawing places the frame; null without mask pieces or a renderable.
    Ref<FilterImage> ixEngineMaskForRenderable(KRRRenderable* renderable);
    /// Builds the cached bitmaps for the coverage of a rect of the size, when it differs.
    void prepareFrameWithSize(Size size);
    /// The cached frame bitmap, upside down in memory: its last row is the top of the frame.
    const QImage& frameImageRef() const noexcept { return m_frameImage; }
    /// The cached mask, stored the same way: 8-bit samples, 255 where the content is cut off, 0
    /// where it shows (every sample 0 before any mask piece is drawn).
    const QImage& maskImageRef() const noexcept { return m_frameMask; }
    /// The mask as a compositing layer of 8-bit samples (as `maskImageRef`) for the movie
    /// renderer; none without a mask.
    _KRRLayerInfo* maskLayerInfo();
    /// The size the cached bitmaps were built for.
    Size cachedSize() const noexcept { return m_size; }
    static bool p_isFlipped(const AffineTransformObject& transform);

    bool supportsColor() const override { return false; }
    bool supportsWidth() const override { return false; }
    bool supportsLineOptions() const override { return false; }
    bool supportsPattern() const override { return false; }

    /// Of exactly this class, with the same name and exactly the same asset scale.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// A new frame from the bundle of the same name with the same data manager and asset scale.
    Ref<Object> copy() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// Whether writing at the version must name the frame "Formal Shadow".
    bool p_needsDowngradeWhenSavingToVersion(KRAVersion version) const;
    static void registerArchivingFactories();

protected:
    KRRFrame();
    ~KRRFrame() override;
    Ref<KRRStroke> makeBlank() const override;

private:
    void initWithBundle(Bundle* bundle, KREDataManager* dataManager);
    void p_loadAssets();
    void p_setBorderWidths();
    void p_freeCachedImages();
    void p_rebuildCachedImages();
    QImage p_buildFrame(const std::vector<Ref<KRRImageRenderer>>& pieces, Size size, bool isMask);
    void p_drawTiles(KRRImageRenderer& piece, GraphicsContext& context, const Rect& rect, float start, float end,
                     bool vertical);
    Rect p_adornmentRectForRect(const Rect& coverage) const;
    /// The coverage with the border widths as they stand (the pieces loaded or not).
    Rect p_coverageRect(const Rect& rect) const;
    void p_clipRect(const Rect& rect, bool axisAligned);
    void p_frameRect(const Rect& rect, bool axisAligned);
    /// The rect's corners on the canvas; records the orientation.
    void p_getCanvasSpaceCornersForRect(const Rect& rect, const AffineTransformObject& transform, Point* upperLeft,
                                        Point* lowerLeft, Point* lowerRight, Point* upperRight);
    /// The upright size of the rect on the canvas and the placement from the upright frame's space
    /// (origin at the rect's visible upper-left corner) onto the canvas.
    Size p_canvasAlignedSpace(const Rect& rect, const AffineTransformObject& transform, AffineTransform* placement);
    /// The coverage of the rect, its size rounded up to whole units for an axis-aligned frame.
    Rect p_coverageForDrawing(const Rect& rect, bool axisAligned) const;
    /// Rebuilds the cached bitmaps when `missing` or the size differs from the cached one.
    void p_ensureCachedImages(Size size, bool missing);

    QString m_frameName;
    Ref<KREDataManager> m_dataManager;
    std::vector<Ref<KRRImageRenderer>> m_images;
    std::vector<Ref<KRRImageRenderer>> m_masks;
    bool m_assetsLoaded = false;
    float m_leftWidth = 0;
    float m_rightWidth = 0;
    float m_topHeight = 0;
    float m_bottomHeight = 0;
    float m_leftInset = 0;
    float m_rightInset = 0;
    float m_topInset = 0;
    float m_bottomInset = 0;
    Ref<KRRImageRenderer> m_adornment;
    Point m_adornmentPosition;
    int m_tilingMode = KRRFrameTilingRepeat;
    float m_assetScale = 1;
    float m_minimumAssetScale = 1;
    QImage m_frameImage;
    QImage m_frameMask;
    Size m_size;
    _KRRLayerInfo m_maskLayer;
    std::vector<std::uint8_t> m_maskData;
    unsigned m_maskBytesPerRow = 0;
    int m_orientation = 0;
};
