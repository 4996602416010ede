#include "KRXSessionContext.h"

#include "KRXAnimationRegistry.h"
#include "KRXCapabilities.h"
#include "KRXGL.h"
#include "KRXLog.h"
#include "KRXParticleManager.h"
#include "KRXRectCollection.h"
#include "KRXRectWrapper.h"
#include "KRXTexturedRectangle.h"
#include "KRXTransitionCurve.h"

#include "ImageFilterContext.h"

#include "Exception.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "PointerValue.h"
#include "UserDefaults.h"

#include <GL/glu.h>

#include <cmath>

TV_DEFINE_CLASS(KRXSessionContext, Object)

const QString KRXGLContextIsGoingAwayNotification = QStringLiteral("KRXGLContextIsGoingAwayNotification");

namespace {

struct KRXSessionSettings {
    bool greenScreen = false;
    float presentationModeFOV = 0;
};

// Read once, when the first session needs them, as the settings of a presentation are.
const KRXSessionSettings& krxSessionSettings()
{
    static const KRXSessionSettings settings = [] {
        KRXSessionSettings s;
        s.greenScreen = UserDefaults::standard().boolForKey(QStringLiteral("KRX_GreenScreen"));
        s.presentationModeFOV = float(UserDefaults::standard().doubleForKey(QStringLiteral("KRX_PresentationModeFOV")));
        return s;
    }();
    return settings;
}

QOpenGLFunctions_2_1* krxSessionGL(GLContext* context)
{
    return context ? context->functions() : nullptr;
}

/// The eye distance at which the display height exactly fills the view.
double krxEyeDistance(float displayHeight, float fovDegrees)
{
    return double(displayHeight) / (2.0 * std::tan(double(fovDegrees) * M_PI / 180.0 * 0.5));
}

} // namespace

KRXSessionContext::KRXSessionContext(Rect slideRect, Size displaySize, int displayDepth, const void* invalidationKey,
                                     GLContext* context, GLPixelFormat* pixelFormat)
    : m_slideRect(slideRect), m_displaySize(displaySize), m_depth(displayDepth), m_context(context),
      m_pixelFormat(pixelFormat), m_frontFacing(GL_CCW), m_clipStack(MutableArray::make()),
      m_invalidationKey(invalidationKey)
{
}

Ref<KRXSessionContext> KRXSessionContext::create(Rect slideRect, Size displaySize, int displayDepth,
                                                 const void* invalidationKey, GLContext* context,
                                                 GLPixelFormat* pixelFormat)
{
    Ref<KRXSessionContext> session = Ref<KRXSessionContext>::adopt(
        new KRXSessionContext(slideRect, displaySize, displayDepth, invalidationKey, context, pixelFormat));
    session->finishCreation();
    return session;
}

void KRXSessionContext::finishCreation()
{
    if (QOpenGLFunctions_2_1* gl = krxSessionGL(m_context))
        gl->glEnable(GL_TEXTURE_2D);
    m_capabilities = KRXCapabilities::createWithSession(this);
    const Ref<Number> buffers = objectCast<Number>(m_capabilities->valueForCapability(kKRXColorBuffers));
    m_isDoubleBuffered = buffers && buffers->intValue() == 2;
    m_goingAwayToken = NotificationCenter::defaultCenter().addObserver(
        KRXGLContextIsGoingAwayNotification, nullptr, [this](Notification& notification) {
            if (!m_invalidationKey)
                return;
            const auto* key = dynamic_cast<const PointerValue*>(notification.sender());
            if (key && key->pointerValue() == m_invalidationKey)
                m_contextIsInvalid = true;
        });
}

KRXSessionContext::~KRXSessionContext()
{
    m_ixContext = nullptr;
    m_goingAwayToken.reset();
}

void KRXSessionContext::setDisplaySize(Size size)
{
    m_displaySize = size;
    applyOrthoProjection();
}

void KRXSessionContext::makeCurrentContext()
{
    if (m_context)
        m_context->makeCurrent();
}

void KRXSessionContext::flushFrame()
{
    makeCurrentContext();
    if (m_context) {
        if (m_isDoubleBuffered)
            m_context->flushBuffer();
        else
            m_context->functions()->glFlush();
    }
    KRXLogIf(QStringLiteral("KRX_LogTextureInfo"), 100, "flushing");
}

int KRXSessionContext::newTDUniqueID()
{
    std::lock_guard<std::mutex> guard(m_idLock);
    return m_tdUniqueIDCounter++;
}

void KRXSessionContext::enableTarget(unsigned target)
{
    QOpenGLFunctions_2_1* gl = krxSessionGL(m_context);
    if (!gl)
        return;
    if (target == GL_TEXTURE_RECTANGLE_EXT) {
        gl->glDisable(GL_TEXTURE_2D);
        gl->glEnable(GL_TEXTURE_RECTANGLE_EXT);
        return;
    }
    gl->glDisable(GL_TEXTURE_RECTANGLE_EXT);
    gl->glEnable(GL_TEXTURE_2D);
}

ImageFilterContext* KRXSessionContext::ixContext()
{
    if (!m_ixContext)
        m_ixContext = ImageFilterContext::make(m_context, m_pixelFormat, Color::Space::DeviceRGB);
    return m_ixContext.get();
}

int KRXSessionContext::totalVRAM() const
{
    const Ref<Number> vram = objectCast<Number>(m_capabilities->valueForCapability(kKRXVram));
    return vram ? vram->intValue() : 0;
}

bool KRXSessionContext::usingRage128() const
{
    return m_capabilities->videoCardClass() == 1;
}

const Class& KRXSessionContext::texturedRectangleClass()
{
    return KRXTexturedRectangle::staticClass();
}

const Class& KRXSessionContext::rectWrapperClass()
{
    return KRXRectWrapper::staticClass();
}

const Class& KRXSessionContext::rectCollectionClass()
{
    return KRXRectCollection::staticClass();
}

void KRXSessionContext::applyOrthoProjection()
{
    QOpenGLFunctions_2_1* gl = krxSessionGL(m_context);
    if (!gl)
        return;
    const double width = m_displaySize.width;
    const double height = m_displaySize.height;
    const double depth = std::max(width, height);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    if (m_flipped)
        gl->glOrtho(0, width, 0, height, -depth, depth);
    else
        gl->glOrtho(0, width, height, 0, -depth, depth);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
}

float KRXSessionContext::perspectiveProjectionFOV() const
{
    const float fov = krxSessionSettings().presentationModeFOV;
    return fov > 0 ? fov : 20.0f;
}

void KRXSessionContext::applyDefaultProjection()
{
    QOpenGLFunctions_2_1* gl = krxSessionGL(m_context);
    if (!gl)
        return;
    const double width = m_displaySize.width;
    const double height = m_displaySize.height;
    const double depth = std::max(width, height);
    gl->glMatrixMode(GL_TEXTURE);
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    const float fov = perspectiveProjectionFOV();
    const double distance = krxEyeDistance(m_displaySize.height, fov);
    const double nearPlane = std::max(1.0, distance - 1.5 * depth);
    const double farPlane = distance + 15.0 * depth;
    gluPerspective(fov, width / height, nearPlane, farPlane);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    if (!m_flipped) {
        gl->glScalef(1, -1, 1);
        m_frontFacing = GL_CCW;
    } else {
        m_frontFacing = GL_CW;
    }
    gl->glFrontFace(m_frontFacing);
    gl->glTranslatef(float(-0.5 * width), float(-0.5 * height), float(-distance));
    if (krxSessionSettings().greenScreen)
        gl->glClearColor(0, 1, 0, 1);
}

Point KRXSessionContext::flattenCoordinates(KRX3DPoint point) const
{
    const double width = m_displaySize.width;
    const double height = m_displaySize.height;
    const double distance = krxEyeDistance(m_displaySize.height, perspectiveProjectionFOV());
    const double k = distance / (distance - point.z);
    return Point::make(float(k * (point.x - width / 2) + width / 2), float(k * (point.y - height / 2) + height / 2));
}

void KRXSessionContext::enableClipping(Rect rect)
{
    if (m_clipStack->count() == 0) {
        if (QOpenGLFunctions_2_1* gl = krxSessionGL(m_context))
            gl->glEnable(GL_SCISSOR_TEST);
    }
    m_clipStack->insertObject(KRXRectWrapper::createWithRect(rect), 0);
    applyClipStack();
}

void KRXSessionContext::disableClipping()
{
    if (m_clipStack->count() == 0)
        raiseException(ExceptionName::Generic, QStringLiteral("disableClipping called more often than enableClipping"));
    m_clipStack->removeObjectAtIndex(0);
    if (m_clipStack->count() > 0) {
        applyClipStack();
        return;
    }
    if (QOpenGLFunctions_2_1* gl = krxSessionGL(m_context))
        gl->glDisable(GL_SCISSOR_TEST);
}

bool KRXSessionContext::isClipped() const
{
    return m_clipStack->count() > 0;
}

void KRXSessionContext::forceDisableClipping()
{
    if (m_clipStack->count() == 0)
        return;
    m_clipStack->removeAllObjects();
    if (QOpenGLFunctions_2_1* gl = krxSessionGL(m_context))
        gl->glDisable(GL_SCISSOR_TEST);
}

void KRXSessionContext::scissorBoxForRect(Rect r, float displayHeight, bool flipped, int box[4])
{
    const int x = int(std::trunc(r.origin.x));
    const int y = int(std::trunc(r.origin.y));
    const int width = int(std::trunc(r.origin.x + r.size.width - float(x)));
    const int height = int(std::trunc(r.origin.y + r.size.height - float(y)));
    box[0] = x;
    box[1] = flipped ? y : int(std::trunc(displayHeight - float(y) - float(height)));
    box[2] = width;
    box[3] = height;
}

void KRXSessionContext::applyClipStack()
{
    Rect clip;
    bool first = true;
    for (const Ref<Object>& member : *m_clipStack) {
        const Rect rect = static_cast<KRXRectWrapper*>(member.get())->rect();
        clip = first ? rect : intersectionRect(clip, rect);
        first = false;
    }
    int box[4];
    scissorBoxForRect(clip, m_displaySize.height, m_flipped, box);
    if (QOpenGLFunctions_2_1* gl = krxSessionGL(m_context))
        gl->glScissor(box[0], box[1], box[2], box[3]);
}

void KRXSessionContext::ratioForBestFit(Size slide, Size display, long* numerator, long* denominator,
                                        bool allowScaleUp)
{
    long n = 1;
    long d = 1;
    if (allowScaleUp || display.width < slide.width || display.height < slide.height) {
        if (display.width / display.height > slide.width / slide.height) {
            n = long(std::trunc(display.height));
            d = long(std::trunc(slide.height));
        } else {
            n = long(std::trunc(display.width));
            d = long(std::trunc(slide.width));
        }
    }
    if (numerator)
        *numerator = n;
    if (denominator)
        *denominator = d;
}

Rect KRXSessionContext::bestFit(Size slide, Size display, bool allowScaleUp)
{
    long numerator = 1;
    long denominator = 1;
    ratioForBestFit(slide, display, &numerator, &denominator, allowScaleUp);
    float width = slide.width;
    float height = slide.height;
    if (!(numerator == 1 && denominator == 1) && denominator != 0) {
        width = slide.width * float(numerator) / float(denominator);
        height = slide.height * float(numerator) / float(denominator);
    }
    return Rect::makeXYWH(std::floor((display.width - width) * 0.5f), std::floor((display.height - height) * 0.5f),
                          width, height);
}

const Class& KRXSessionContext::particleManagerClass()
{
    return KRXParticleManager::staticClass();
}

const Class& KRXSessionContext::transitionCurveClass()
{
    return KRXTransitionCurve::staticClass();
}

KRXAnimationRegistry* KRXSessionContext::animationRegistry()
{
    return KRXAnimationRegistry::instance();
}
