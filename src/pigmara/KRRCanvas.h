#pragma once

#include "KRRSubviewAbsolverView.h"
#include "KRRTile.h"

#include "Color.h"
#include "Geometry.h"
#include "NotificationToken.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class AffineTransformObject;
class BitmapImageRep;
class DisplayLink;
class Image;
class KRRLabel;
class Notification;
class Window;
struct DisplayLinkTime;
class Array;
class GLContext;
class GLPixelFormat;
class GLSurface;
class ImageFilterContext;
class Timer;
class KRRBitmapRenderingQualityInfo;
class KRRCoverageArea;
class KRRObjectsToRender;
class KRRRenderable;
class KRRSharedTilePool;
class KRUMutablePointerSet;
class KRXSessionContext;
class GraphicsContext;

/// Where a canvas's renderables draw (`KRRCanvas::renderingDestination`).
inline constexpr int KRRRenderingDestinationDirect = 0;
inline constexpr int KRRRenderingDestinationCompositor = 1;
inline constexpr int KRRRenderingDestinationNonScreen = 2;

/// The view that shows renderables: the drawables canvas, the page canvas, the printing and
/// export canvases are its subclasses.
///
/// A subclass answers `objectsToRender` with what to draw, bottom first; the canvas keeps apart
/// the set of renderables registered with it (every renderable whose canvas it is, in no order,
/// not retained), which hears of zoom changes and is detached when the canvas goes.
///
/// Every draw request goes through `drawRect`: on a canvas whose destination is the compositor,
/// composited frames come from the GL canvas (an accelerated canvas) and nothing is drawn here
/// otherwise; the direct and non-screen destinations draw each renderable that meets the update
/// rectangle straight into the current 2-D context, bottom first, over the background colour.
/// While the current context is a PDF writer or a printer the destination answers
/// `KRRRenderingDestinationNonScreen` whatever is stored; bitmap contexts count as screen, as the
/// compositor's tiles need.
///
/// The zoom (`scale`) scales the view's unit square, so one canvas unit covers `scale` view
/// units; `viewScale` multiplies it by the window's user-space scale factor (the main screen's
/// without a window): device pixels per canvas unit, which every drawing path uses. The canvas is
/// flipped: y grows downwards.
///
/// The user defaults "KRRAcceleratedCanvas", "KRRFilterForShadow", "KRRFilterForReflection" and
/// "KRRDisplayFrameRate" are read when a canvas is made; "KRRBlending" and "KRRFontSmoothing"
/// once per process.
class KRRCanvas : public KRRSubviewAbsolverView {
    TV_OBJECT(KRRCanvas)
public:
    static Ref<KRRCanvas> create(const Rect& frame);

    // Registration, sent by renderables as they join and leave.
    void registerRenderable(KRRRenderable* renderable);
    void unregisterRenderable(KRRRenderable* renderable);
    const KRUMutablePointerSet& registeredRenderables() const noexcept { return *m_registeredRenderables; }

    /// The renderables to draw, bottom first; none in the base.
    virtual Ref<Array> objectsToRender() const;
    /// The list the drawing paths use: the objects to render (the snapshot of the last layout
    /// while subcompositing is supported, none before the first).
    Ref<Array> p_internalObjectsToRender() const;

    // Destination and compositor.
    void setRenderingDestination(int destination) noexcept { m_destination = destination; }
    /// `KRRRenderingDestinationNonScreen` while the current context does not draw to the screen.
    int renderingDestination() const;
    int storedRenderingDestination() const noexcept { return m_destination; }
    bool usesCompositor() const noexcept { return m_usesCompositor; }
    /// On: the destination becomes the compositor and every renderable to draw invalidates. Off:
    /// a compositor destination becomes direct (another stays) and acceleration goes off.
    void setUsesCompositor(bool uses);
    bool isAccelerated() const noexcept { return m_accelerated; }
    /// On: buffer swaps wait for the vertical blank and the canvas hears of its window's events
    /// and of its own frame changes (which move its GL surface). Off: it stops hearing them. The
    /// GL context and the session stay either way.
    void setAccelerated(bool accelerated);
    bool isOpaque() const override { return isAccelerated(); }
    bool frameRateDisplayEnabled() const noexcept { return m_fpsDisplayEnabled; }
    /// A change starts or stops the frame-rate label and its timer.
    void setFrameRateDisplayEnabled(bool enabled);
    /// The frame-rate timer's action: the frames composited in the interval, less the one that
    /// began it, over the seconds it lasted, shown as "%.2f FPS"; then a new interval begins.
    void updateFrameRate();
    /// While the frame rate is shown in a window: the one-second timer and the half-opaque label
    /// that every frame draws on top at the visible origin + (1, 1); none otherwise.
    Timer* frameRateTimer() const noexcept { return m_fpsTimer.get(); }
    KRRLabel* frameRateLabel() const noexcept { return m_fpsRenderable.get(); }
    int frameCount() const noexcept { return m_frameCount; }

    // GL context and session.
    /// The canvas's GL context, made on the first request from `pixelFormat` (a framebuffer
    /// object of the session's display size) and made current then; null where the platform
    /// gives no GL.
    GLContext* openGLContext();
    /// A new pixel format: accelerated, 32-bit colour, double-buffered only when asked for.
    Ref<GLPixelFormat> pixelFormat() const;
    virtual bool wantsDoubleBufferedOpenGLContext() const { return false; }
    /// Clears the current context, then keeps the given one.
    void setOpenGLContext(GLContext* context);
    /// Posts KRXGLContextIsGoingAwayNotification for the context, drops every texture made on it
    /// and the session bound to it, then releases it; nothing without a context.
    void clearGLContext();
    bool hasOpenGLContext() const noexcept { return static_cast<bool>(m_openGLContext); }
    /// The image-filter context on the GL context, made on the first request; none while the
    /// canvas is not accelerated. Dropped with the GL context.
    ImageFilterContext* IXContext();
    bool forcesIXSoftwareRendering() const noexcept { return m_forcesIXSoftwareRendering; }
    /// A change drops the image-filter context, redisplays the canvas and makes every renderable
    /// render its compositor tiles afresh.
    void setForcesIXSoftwareRendering(bool forces);
    KRXSessionContext* sessionContext() const noexcept { return m_session.get(); }
    /// On an accelerated canvas whose destination is the compositor, makes the session of the GL
    /// context when there is none.
    void ensureSessionContextExists();
    /// The visible rectangle's size in window pixels, made integral.
    Size _sessionDisplaySize() const;
    /// The pool of shared tile blocks, made on the first request.
    KRRSharedTilePool* sharedTilePool();

    // What renderables consult while they draw.
    /// The cached user default "KRRBlending" (false when absent).
    static bool allowsBlending();
    /// The cached user default "KRRFontSmoothing" (true when absent).
    static bool allowsFontSmoothing();
    bool supportsSubcompositing() const;
    bool rendersBlackAndWhite() const noexcept { return m_renderBlackAndWhite; }
    void setRendersBlackAndWhite(bool blackAndWhite) noexcept { m_renderBlackAndWhite = blackAndWhite; }
    bool isStatic() const noexcept { return m_isStatic; }
    void setIsStatic(bool isStatic) noexcept { m_isStatic = isStatic; }
    int bitmapImageQuality() const noexcept { return m_bitmapImageQuality; }
    void setBitmapImageQuality(int quality) noexcept { m_bitmapImageQuality = quality; }
    int chartQuality() const noexcept { return m_chartQuality; }
    void setChartQuality(int quality) noexcept { m_chartQuality = quality; }
    /// Made by each direct draw while the bitmap quality is not 2; none before.
    KRRBitmapRenderingQualityInfo* bitmapRenderingQualityInfo() const noexcept { return m_bitmapRenderingQualityInfo.get(); }
    /// Null: nothing is filled behind the renderables.
    const Ref<Color>& backgroundColor() const noexcept { return m_backgroundColor; }
    void setBackgroundColor(Ref<Color> color) noexcept { m_backgroundColor = std::move(color); }
    virtual bool allowsFilters() const { return true; }
    /// Whether the canvas shows page guides, for a canvas that has them (the drawables canvas);
    /// none in the base, which has no pages. Text outlines its boxes while guides show.
    virtual std::optional<bool> showsPageGuides() const { return std::nullopt; }
    bool wantsFilterForShadow() const { return m_wantsFilterForShadow && allowsFilters(); }
    void setWantsFilterForShadow(bool wants) noexcept { m_wantsFilterForShadow = wants; }
    bool wantsFilterForReflection() const { return m_wantsFilterForReflection && allowsFilters(); }
    void setWantsFilterForReflection(bool wants) noexcept { m_wantsFilterForReflection = wants; }
    virtual bool scaleShadowsWhenZooming() const { return true; }
    virtual bool isRenderableInBackgroundForBlendSubcompositing(const KRRRenderable*) const { return false; }
    bool optimizesForResponsiveness() const noexcept { return m_optimizesForResponsiveness; }
    /// Turning it off gives font smoothing back.
    void setOptimizesForResponsiveness(bool optimizes);
    bool fontSmoothingTemporarilyDisabled() const noexcept { return m_fontSmoothingTemporarilyDisabled; }
    /// A change makes the renderables that need a subcomposite invalidate (before the change when
    /// turning it on, after when turning it off).
    void setFontSmoothingTemporarilyDisabled(bool disabled);
    /// Seconds of frame preparation above which font smoothing goes off: the user default
    /// "KRRFontSmoothingShutOffThreshold" while no positive value is cached, 0.1 for a missing,
    /// zero or negative value.
    static double fontSmoothingShutOffThreshold();

    // What renderables ask of the canvas they are on. A canvas that shows its renderables
    // elsewhere (inside text, for example) answers these.
    /// A transform the renderables map their shadow offsets through; none in the base.
    virtual Ref<AffineTransformObject> additionalShadowTransform() const;
    virtual bool respondsToInvalidateRenderable() const { return false; }
    virtual void invalidateRenderable(KRRRenderable*) {}
    virtual bool respondsToInvalidateRenderableInRect() const { return false; }
    virtual void invalidateRenderableInRect(KRRRenderable*, const Rect&) {}

    // Zoom.
    float scale() const noexcept { return m_scale; }
    void setScale(float scale) { setScale(scale, true); }
    /// With `keepCenter` the frame grows or shrinks with the zoom and the visible centre stays on
    /// the same canvas point; without it the frame is left to the caller. Every registered
    /// renderable hears `viewScaleDidChange` once, and the compositor layers start afresh.
    void setScale(float scale, bool keepCenter);
    float viewScale() const;
    float viewScaleWithoutUserSpaceScale() const noexcept { return m_scale; }
    /// Device pixels per view unit: the device pixel ratio of the window the canvas is shown in,
    /// or of the main screen.
    float userSpaceScaleFactor() const;

    // Invalidation.
    /// Refreshes the background that subcomposited renderables above the given one copied from
    /// the rectangle (canvas space); without a snapshot of the last layout, the renderable is
    /// subcomposited afresh on the next draw instead.
    virtual void invalidateSubcompositedRenderablesAbove(KRRRenderable* renderable, const Rect& rect);
    void failedToInvalidateSubcompositedRenderablesAbove(KRRRenderable* renderable, const Rect& rect);
    /// Invalidates at once, in the rectangle (canvas space), every renderable above the given one
    /// that needs a subcomposite; used when a compositor layer has rendered tiles afresh. Only
    /// while subcompositing is supported (reported otherwise).
    void immediateInvalidateSubcompositedRenderablesAbove(KRRRenderable* renderable, const Rect& rect);
    /// Every renderable to render throws its compositor tiles away.
    void flushRenderableCompositorLayers();

    // Subcompositing.
    /// Paints everything behind the renderable in the rectangle (canvas space) into the context,
    /// which arrives set up for canvas units; only while subcompositing is supported (reported
    /// otherwise). The members of a blending group are painted against their group only, and
    /// with blending allowed nothing is painted under a blended renderable twice.
    void subcompositeRenderablesBehind(KRRRenderable* renderable, const Rect& rect, GraphicsContext& context);
    /// For each member of the list painted behind `below` (or every member without it), the
    /// device area in which blended renderables between it and `below` already paint it.
    std::unordered_map<const Object*, Ref<KRRCoverageArea>> coveragesForRenderables(const Array& members,
                                                                                    const Rect& rect,
                                                                                    const KRRRenderable* below);
    /// The page offset of the renderable being prepared (a reference's page), (0, 0) when none is
    /// pushed; every push is matched by one pop.
    void pushPageOffsetOfUpdatingRenderable(Point offset) { m_pageOffsetsOfUpdatingRenderables.push_back(offset); }
    void popPageOffsetOfUpdatingRenderable();
    Point pageOffsetOfUpdatingRenderable() const noexcept;

    // Drawing.
    bool isFlipped() const override { return true; }
    void drawRect(const Rect& rect) override;
    /// Reports that composited drawing needs acceleration and draws nothing.
    void compositeRect(const Rect& rect);
    /// While subcompositing is supported, marks which renderables lie above one that cannot be
    /// subcomposited.
    void layoutIfNeeded() override;
    void p_updateIsAboveNonSubcompositableFlagsForRenderables(const Array& renderables);
    /// The snapshot of the last layout; none before the first.
    KRRObjectsToRender* currentObjectsToRender() const noexcept { return m_currentObjectsToRender.get(); }

    // Composited frames through GL.
    /// One composited frame of the update rectangle (canvas space) into the GL context: clears
    /// to the background colour, prepares and blits every renderable that meets the visible rect
    /// (or the update rect, with `shouldClipToUpdateRect`) and flushes. A canvas whose GL context
    /// cannot be made stops compositing and draws on the direct path instead (logged once).
    void acceleratedCompositeRect(const Rect& rect);
    virtual bool shouldClipToUpdateRect() const { return false; }
    /// A subclass that draws more after the frame answers true and flushes itself.
    virtual bool subclassWillFlush() const { return false; }
    /// Blits the renderables in order, each clipped to the parts of the rectangle that blended
    /// renderables above it do not already paint (with "KRRBlending" on).
    void blitRenderables(const Array& renderables, const Rect& rect);
    /// Ends the frame, unless a content image is being captured.
    void flushAcceleratedDrawing();
    /// The visible origin times the view scale.
    Point scrollOffsetInWindowCoordinates() const;
    /// Buffer swaps wait for the vertical blank (1) or not (0): the swap interval of the pixel
    /// formats the canvas makes from now on.
    void setVBLSynch(bool synch);
    int swapInterval() const noexcept { return m_swapInterval; }
    /// The frame buffer's pixels of the rectangle (display pixels, top-left origin) as 8-bit
    /// RGBA rows, opaque; null without a GL context.
    Ref<BitmapImageRep> imageRepFromFrame(const Rect& rect);
    /// The canvas composited in software from its renderables' tile bitmaps, from the canvas
    /// origin: (scale × size, cut to whole pixels) + 1 pixels each way, bottom layer first, over
    /// opaque white unless `alphaBackground`. The record's pixels are its own.
    struct LayerImage {
        _KRRLayerInfo info;
        std::vector<std::uint8_t> colorData;
    };
    std::unique_ptr<LayerImage> layerForCanvasInRect(const Rect& rect, bool alphaBackground);
    /// The canvas rectangle drawn (as its destination says) into a new image covering the
    /// integral device rectangle around it; rows 4 × width bytes made up to a multiple of 16.
    QImage bitmapImageRefFromRect(const Rect& rect);
    /// Seconds the last composited frame spent preparing its renderables; 0 unless the canvas
    /// optimises for responsiveness.
    double lastPrepareToDrawDuration() const noexcept { return m_lastPrepareToDrawDuration; }
    /// The clock that times the preparation and the frame rate, in seconds; a steady clock unless
    /// one is given.
    void setPreparationClock(std::function<double()> clock) { m_preparationClock = std::move(clock); }

    // Holding screen updates, process-wide: while the zoom of an accelerated canvas in a visible
    // window lays out anew, the top-level windows do not repaint; the window's next flush (or a
    // caller) ends the hold.
    static void disableScreenUpdates();
    static void enableScreenUpdatesIfNeeded();
    static bool screenUpdatesDisabled();

    // The captured content image, which the canvas draws instead of compositing while it exists
    // (a window being miniaturized or closed). Captures nest.
    void beginCapturingContentImage();
    void endCapturingContentImage();
    Image* capturedContentImage() const noexcept { return m_contentImage.get(); }
    /// Draws the canvas once from a captured image, so that the window keeps the picture.
    void fillWindowBackingStore();
    void windowWillClose(Notification& notification);
    void windowWillMiniaturize(Notification& notification);
    void windowDidDeminiaturize(Notification& notification);

    // The display link that paces movie renderables.
    /// Made and started on the first request; none for a static canvas or without a display.
    DisplayLink* displayLink();
    void lockDisplayLink() { m_displayLinkLock.lock(); }
    void unlockDisplayLink() { m_displayLinkLock.unlock(); }
    /// Display-link thread: asks every registered renderable with a frame source for a frame of
    /// the output time and hands those with a new one to the main thread. Answers 0.
    int p_renderTime(const DisplayLinkTime& outputTime);
    /// Main thread: the renderables with new frames redraw; in a window not visible every frame
    /// source is serviced.
    void p_newTickwellFrame(const std::vector<Ref<KRRRenderable>>& renderables);
    void p_cleanUpDisplayLink();
    /// Follows the display of the window the notification is about (a window that moved).
    void windowChangedScreen(Notification& notification);
    /// The display link follows the display; 0 and the display it follows already change nothing.
    void windowChangedScreen(int displayID);
    int displayID() const noexcept { return m_displayID; }
    /// An accelerated canvas hears of its window closing, miniaturizing and coming back.
    void viewWillMoveToWindow(Window* window) override;
    /// Starts or stops the frame-rate timer for the new window.
    void viewDidMoveToWindow() override;

    // The GL surface on screen. Once the canvas's widget is shown in a window, an accelerated
    // compositing canvas draws its frames into a GL surface kept over its visible rect on whole
    // window pixels; without one (no window, no GL) frames are read back into the 2-D drawing.
    GLSurface* glSurface() const noexcept { return m_glSurface.get(); }
    /// Puts the surface over the visible rect (made when missing, hidden while a content image is
    /// captured) and asks it to draw; nothing unless the canvas composites on screen.
    void p_updateGLSurface();
    void setNeedsDisplayInRect(const Rect& rect) override;

protected:
    explicit KRRCanvas(const Rect& frame);
    ~KRRCanvas() override;
    QWidget* makeWidget(QWidget* parent) override;

private:
    void _adjustBitmapRenderingQualityInRenderables(const Array& renderables, const Rect& updateRect);
    void p_invalidateRenderablesNeedingSubcomposite();
    void p_scaleUnitSquareToSize(Size factor);
    void p_scrollPoint(Point point);
    void p_updateFPSTimerAndRenderable();
    void p_registerForWindowNotifications(Window* window);
    void p_drawGLSurfaceFrame();
    void p_dropGLSurfaceContext();
    double p_now() const;

    float m_scale = 1.0f;
    int m_destination = KRRRenderingDestinationCompositor;
    bool m_usesCompositor = false;
    Ref<Color> m_backgroundColor;
    bool m_renderBlackAndWhite = false;
    bool m_isStatic = false;
    int m_bitmapImageQuality = 2;
    int m_chartQuality = 2;
    Ref<KRRBitmapRenderingQualityInfo> m_bitmapRenderingQualityInfo;
    bool m_accelerated = false;
    Ref<KRUMutablePointerSet> m_registeredRenderables;
    bool m_wantsFilterForShadow = false;
    bool m_wantsFilterForReflection = false;
    bool m_optimizesForResponsiveness = false;
    bool m_fontSmoothingTemporarilyDisabled = false;
    bool m_fpsDisplayEnabled = false;
    Ref<GLContext> m_openGLContext;
    Ref<KRXSessionContext> m_session;
    Ref<KRRSharedTilePool> m_sharedTilePool;
    std::vector<Point> m_pageOffsetsOfUpdatingRenderables;
    int m_swapInterval = 1;
    double m_lastPrepareToDrawDuration = 0;
    std::function<double()> m_preparationClock;
    bool m_loggedMissingGL = false;
    Ref<Image> m_contentImage;
    unsigned m_beginCapturingContentCount = 0;
    Ref<DisplayLink> m_displayLink;
    int m_displayID = 0;
    std::recursive_mutex m_displayLinkLock;
    std::atomic<bool> m_deallocating{false};
    std::vector<NotificationToken> m_windowObservations;
    std::vector<NotificationToken> m_frameObservations;
    NotificationToken m_screenObservation;
    Ref<ImageFilterContext> m_ixContext;
    bool m_forcesIXSoftwareRendering = false;
    Ref<Timer> m_fpsTimer;
    double m_fpsDate = 0;
    int m_frameCount = 0;
    Ref<KRRLabel> m_fpsRenderable;
    Ref<GLSurface> m_glSurface;
    bool m_drawingGLSurfaceFrame = false;
    Ref<KRRObjectsToRender> m_currentObjectsToRender;
};
