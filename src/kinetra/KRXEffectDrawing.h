#pragma once

// What the effects share to draw a frame: drawing a whole image, the colour-buffer clear, the
// model-view matrix steps and back-face culling, all on the GL context current on the thread.
// Included by the effects' .cpp files only.

#include "KRXEmphasisTransform.h"
#include "KRXGL.h"
#include "KRXSessionContext.h"
#include "KRXTexturedDrawable.h"

#include "Array.h"

/// Draws the whole image with its top-left corner at (x, y); nothing for a null image.
inline void krxDrawImage(KRXTexturedDrawable* image, float x, float y, float opacity, bool highDetail, float scale = 1)
{
    if (image)
        image->drawAtOffset(Point::make(x, y), scale, opacity, highDetail);
}

inline void krxClearColorBuffer()
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glClear(GL_COLOR_BUFFER_BIT);
}

inline void krxFlush()
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glFlush();
}

inline void krxPushMatrix()
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glPushMatrix();
}

inline void krxPopMatrix()
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glPopMatrix();
}

inline void krxTranslate(float x, float y, float z = 0)
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glTranslatef(x, y, z);
}

inline void krxRotate(float degrees, float x, float y, float z)
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glRotatef(degrees, x, y, z);
}

inline void krxScale(float x, float y, float z)
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glScalef(x, y, z);
}

inline void krxEnableBackFaceCulling()
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL()) {
        gl->glEnable(GL_CULL_FACE);
        gl->glCullFace(GL_BACK);
    }
}

inline void krxDisableCulling()
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glDisable(GL_CULL_FACE);
}

/// The session's clip to a rectangle for the length of a scope.
class KRXScopedClip {
public:
    KRXScopedClip(KRXSessionContext* session, Rect rect) : m_session(session)
    {
        if (m_session)
            m_session->enableClipping(rect);
    }
    ~KRXScopedClip()
    {
        if (m_session)
            m_session->disableClipping();
    }
    KRXScopedClip(const KRXScopedClip&) = delete;
    KRXScopedClip& operator=(const KRXScopedClip&) = delete;

private:
    KRXSessionContext* m_session;
};

/// Appends an emphasis transform to an image for one draw and gives the image its own list back.
class KRXScopedEmphasisTransform {
public:
    KRXScopedEmphasisTransform(KRXTexturedDrawable* image, Ref<KRXEmphasisTransform> transform) : m_image(image)
    {
        if (!m_image)
            return;
        m_saved = m_image->emphasisEffectTransforms();
        m_image->appendEmphasisEffectTransform(std::move(transform));
    }
    ~KRXScopedEmphasisTransform()
    {
        if (m_image)
            m_image->setEmphasisEffectTransforms(m_saved.get());
    }
    KRXScopedEmphasisTransform(const KRXScopedEmphasisTransform&) = delete;
    KRXScopedEmphasisTransform& operator=(const KRXScopedEmphasisTransform&) = delete;

private:
    KRXTexturedDrawable* m_image;
    Ref<Array> m_saved;
};
