#include "KRXBlackDrawable.h"

#include "KRXGL.h"
#include "KRXSessionContext.h"

#include <cstdint>

TV_DEFINE_CLASS(KRXBlackDrawable, KRXTexturedDrawable)

KRXBlackDrawable::KRXBlackDrawable(Size size, KRXSessionContext* session)
    : m_rectSize(size), m_session(Ref<KRXSessionContext>::retain(session))
{
    if (!session)
        return;
    m_tdUniqueID = session->newTDUniqueID();
    m_displaySize = session->displaySize();
    session->makeCurrentContext();
    m_context = GLContext::current();
    QOpenGLFunctions_2_1* gl = m_context ? m_context->functions() : nullptr;
    if (!gl)
        return;
    const std::uint32_t black[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLclampf priority = 1.0f;
    gl->glPrioritizeTextures(1, &m_texture, &priority);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, black);
}

KRXBlackDrawable::~KRXBlackDrawable()
{
    if (m_texture == 0 || !m_session || m_session->contextIsInvalid())
        return;
    KRXSavedGLContext saved;
    if (QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(m_context))
        gl->glDeleteTextures(1, &m_texture);
}

Ref<KRXBlackDrawable> KRXBlackDrawable::createWithRectSize(Size size, KRXSessionContext* session)
{
    return Ref<KRXBlackDrawable>::adopt(new KRXBlackDrawable(size, session));
}

Point KRXBlackDrawable::center() const
{
    const Rect bounds = boundingRect();
    return Point::make(bounds.midX(), bounds.midY());
}

unsigned KRXBlackDrawable::singleTextureTarget()
{
    return GL_TEXTURE_2D;
}

void KRXBlackDrawable::enableTarget()
{
    if (m_session)
        m_session->enableTarget(GL_TEXTURE_2D);
}

void KRXBlackDrawable::setBlendingFunction()
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL()) {
        gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void KRXBlackDrawable::setGLColorForOpacity(float opacity)
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glColor4f(1, 1, 1, opacity);
}

void KRXBlackDrawable::drawQuad(Rect quad, float alpha)
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return;
    enableTarget();
    if (alpha < 1) {
        setBlendingFunction();
        gl->glColor4f(1, 1, 1, alpha);
    } else {
        gl->glColor4f(1, 1, 1, 1);
    }
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glBegin(GL_QUADS);
    gl->glTexCoord2f(0, 0);
    gl->glVertex2f(quad.minX(), quad.minY());
    gl->glTexCoord2f(0, 1);
    gl->glVertex2f(quad.minX(), quad.maxY());
    gl->glTexCoord2f(1, 1);
    gl->glVertex2f(quad.maxX(), quad.maxY());
    gl->glTexCoord2f(1, 0);
    gl->glVertex2f(quad.maxX(), quad.minY());
    gl->glEnd();
}

void KRXBlackDrawable::drawAtOffset(Point offset, float scale, float opacity, bool highDetail)
{
    drawAtOffset(offset, scale, opacity, highDetail, true);
}

void KRXBlackDrawable::drawSubrect(Rect part, Point offset, float scale, float opacity)
{
    drawSubrect(part, offset, scale, opacity, true);
}

void KRXBlackDrawable::drawAtOffset(Point offset, float scale, float opacity, bool, bool pushAttribs)
{
    QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(m_context);
    if (!gl)
        return;
    pushDrawingState(gl, offset, pushAttribs);
    drawQuad(Rect::makeXYWH(m_offset.x, m_offset.y, scale * m_rectSize.width, scale * m_rectSize.height),
             opacity * m_opacity);
    popDrawingState(gl, pushAttribs);
}

void KRXBlackDrawable::drawSubrect(Rect part, Point offset, float scale, float opacity, bool pushAttribs)
{
    QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(m_context);
    if (!gl)
        return;
    // A part applies the emphasis transforms before moving to the offset.
    pushDrawingState(gl, offset, pushAttribs, true);
    drawQuad(Rect::makeXYWH(part.origin.x + m_offset.x, part.origin.y + m_offset.y, scale * part.size.width,
                            scale * part.size.height),
             opacity * m_opacity);
    popDrawingState(gl, pushAttribs);
}
