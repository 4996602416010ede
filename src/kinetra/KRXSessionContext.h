#pragma once

#include "KRXTypes.h"

#include "Geometry.h"
#include "MutableArray.h"
#include "NotificationToken.h"
#include "Object.h"

#include <mutex>

class GLContext;
class GLPixelFormat;
class ImageFilterContext;
class KRXAnimationRegistry;
class KRXCapabilities;

/// Posted by the owner of a GL context just before it destroys the context. The object is a
/// PointerValue holding the invalidation key of the sessions of that context.
extern const QString KRXGLContextIsGoingAwayNotification; // "KRXGLContextIsGoingAwayNotification"

/// The one object through which GL drawing reaches a GL context: the slide rectangle and the
/// display size a frame is laid out in, the projections, a stack of scissor rectangles, the
/// identifiers of textured drawables and the renderer's capabilities.
///
/// The session neither makes nor frees its GL context: the owner makes the context current
/// before it creates the session, posts KRXGLContextIsGoingAwayNotification before destroying it
/// (after which the session's drawables delete no GL objects), and frees it. Every method runs on
/// the thread that owns the context, with the context current, except `newTDUniqueID`.
class KRXSessionContext : public Object {
    TV_OBJECT(KRXSessionContext)
public:
    /// Requires the context to be current. The context, the pixel format and the key are not
    /// retained; the key is compared by identity only, and a null key ignores the notification.
    static Ref<KRXSessionContext> create(Rect slideRect, Size displaySize, int displayDepth,
                                         const void* invalidationKey, GLContext* context, GLPixelFormat* pixelFormat);

    GLContext* context() const noexcept { return m_context; }
    GLPixelFormat* pixelFormat() const noexcept { return m_pixelFormat; }
    KRXCapabilities* capabilities() const noexcept { return m_capabilities.get(); }
    Rect slideRect() const noexcept { return m_slideRect; }
    Size displaySize() const noexcept { return m_displaySize; }
    /// Stores the size, then applies the orthographic projection.
    void setDisplaySize(Size size);
    int displayDepth() const noexcept { return m_depth; }
    float viewScale() const noexcept { return m_viewScale; }
    void setViewScale(float scale) noexcept { m_viewScale = scale; }
    bool flipped() const noexcept { return m_flipped; }
    void setFlipped(bool flipped) noexcept { m_flipped = flipped; }
    unsigned frontFacing() const noexcept { return m_frontFacing; }
    bool doubleBuffered() const noexcept { return m_isDoubleBuffered; }
    bool contextIsInvalid() const noexcept { return m_contextIsInvalid; }

    void makeCurrentContext();
    /// Ends the frame: a buffer swap when double-buffered, else glFlush().
    void flushFrame();
    /// The next identifier for a textured drawable, from 100 up; safe from any thread.
    int newTDUniqueID();
    /// GL_TEXTURE_RECTANGLE_EXT enables that target and disables GL_TEXTURE_2D; any other value
    /// does the opposite.
    void enableTarget(unsigned target);
    /// Made on first use, bound to the context and pixel format, output in device RGB.
    ImageFilterContext* ixContext();
    int totalVRAM() const;
    bool usingRage128() const;

    static const Class& texturedRectangleClass();
    static const Class& rectWrapperClass();
    static const Class& rectCollectionClass();
    static const Class& particleManagerClass();
    static const Class& transitionCurveClass();
    /// The shared registry of effects, made on first use.
    static KRXAnimationRegistry* animationRegistry();

    void applyOrthoProjection();
    void applyDefaultProjection();
    /// "KRX_PresentationModeFOV" when greater than 0, else 20 degrees.
    float perspectiveProjectionFOV() const;
    /// Where a point of the perspective space lands on the display plane.
    Point flattenCoordinates(KRX3DPoint point) const;

    /// Pushes a scissor rectangle in display pixels (top-left origin unless flipped); the
    /// scissor is the intersection of all pushed rectangles.
    void enableClipping(Rect rect);
    /// Pops the last rectangle; raises NSGenericException "disableClipping called more often
    /// than enableClipping" on an empty stack, changing nothing.
    void disableClipping();
    bool isClipped() const;
    /// Empties the stack and turns the scissor test off (nothing when already empty).
    void forceDisableClipping();
    /// The GL scissor box for a rectangle: (x, y, width, height) in GL's bottom-left origin.
    static void scissorBoxForRect(Rect rect, float displayHeight, bool flipped, int box[4]);

    /// The ratio numerator / denominator at which the slide best fits the display.
    static void ratioForBestFit(Size slideSize, Size displaySize, long* numerator, long* denominator,
                                bool allowScaleUp);
    /// The slide's rectangle, scaled by that ratio and centred on whole pixels.
    static Rect bestFit(Size slideSize, Size displaySize, bool allowScaleUp);

protected:
    ~KRXSessionContext() override;

private:
    KRXSessionContext(Rect slideRect, Size displaySize, int displayDepth, const void* invalidationKey,
                      GLContext* context, GLPixelFormat* pixelFormat);
    void finishCreation();
    void applyClipStack();

    Rect m_slideRect;
    Size m_displaySize;
    float m_viewScale = 1.0f;
    int m_depth;
    GLContext* m_context;
    GLPixelFormat* m_pixelFormat;
    Ref<KRXCapabilities> m_capabilities;
    bool m_isDoubleBuffered = false;
    bool m_flipped = false;
    unsigned m_frontFacing;
    Ref<MutableArray> m_clipStack; // index 0 is the most recently pushed
    bool m_contextIsInvalid = false;
    const void* m_invalidationKey;
    int m_tdUniqueIDCounter = 100;
    std::mutex m_idLock;
    Ref<ImageFilterContext> m_ixContext;
    NotificationToken m_goingAwayToken;
};
