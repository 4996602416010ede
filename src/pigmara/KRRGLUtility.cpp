#include "KRRGLUtility.h"

#include "KRULog.h"

#include "Color.h"
#include "GLContext.h"

#include <QOpenGLFunctions_2_1>

namespace {

QOpenGLFunctions_2_1* krrGLCurrentFunctions()
{
    GLContext* context = GLContext::current();
    return context ? context->functions() : nullptr;
}

void krrGLPrepareUntexturedBlend(QOpenGLFunctions_2_1& gl)
{
    gl.glDisable(GL_TEXTURE_2D);
    gl.glDisable(0x84F5); // GL_TEXTURE_RECTANGLE
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void krrGLQuad(QOpenGLFunctions_2_1& gl, Point a, Point b, Point c, Point d)
{
    gl.glBegin(GL_QUADS);
    gl.glVertex2f(a.x, a.y);
    gl.glVertex2f(b.x, b.y);
    gl.glVertex2f(c.x, c.y);
    gl.glVertex2f(d.x, d.y);
    gl.glEnd();
}

} // namespace

void KRRGLSetColor(const Color& color)
{
    Ref<Color> device = color.usingColorSpace(Color::Space::DeviceRGB);
    if (!device) {
        KRULog(1, "failed to convert color to device color space: %@", color.description());
        return;
    }
    if (QOpenGLFunctions_2_1* gl = krrGLCurrentFunctions())
        gl->glColor4f(device->redComponent(), device->greenComponent(), device->blueComponent(), device->alphaComponent());
}

void KRRGLFrameRect(const Rect& rect, float width)
{
    QOpenGLFunctions_2_1* gl = krrGLCurrentFunctions();
    if (!gl)
        return;
    const Rect inner = insetRect(rect, width, width);
    krrGLPrepareUntexturedBlend(*gl);
    const Point iLL{inner.minX(), inner.minY()}, iLR{inner.maxX(), inner.minY()};
    const Point iUR{inner.maxX(), inner.maxY()}, iUL{inner.minX(), inner.maxY()};
    const Point rLL{rect.minX(), rect.minY()}, rLR{rect.maxX(), rect.minY()};
    const Point rUR{rect.maxX(), rect.maxY()}, rUL{rect.minX(), rect.maxY()};
    krrGLQuad(*gl, iLL, iLR, rLR, rLL);
    krrGLQuad(*gl, iLR, iUR, rUR, rLR);
    krrGLQuad(*gl, iUR, iUL, rUL, rUR);
    krrGLQuad(*gl, iUL, iLL, rLL, rUL);
}

void KRRGLFillRect(const Rect& rect)
{
    QOpenGLFunctions_2_1* gl = krrGLCurrentFunctions();
    if (!gl)
        return;
    krrGLPrepareUntexturedBlend(*gl);
    krrGLQuad(*gl, Point{rect.minX(), rect.minY()}, Point{rect.maxX(), rect.minY()}, Point{rect.maxX(), rect.maxY()},
              Point{rect.minX(), rect.maxY()});
}
