#pragma once

// What the library's .cpp files share to reach GL: the compatibility-profile function table of
// the current context and the few enums the Qt headers do not spell in the extension form.
// Included by .cpp files only; public headers speak of GL values as plain unsigned numbers.

#include "GLContext.h"

#include <QOpenGLFunctions_2_1>

#ifndef GL_TEXTURE_RECTANGLE_EXT
#define GL_TEXTURE_RECTANGLE_EXT 0x84F5
#endif
#ifndef GL_PROXY_TEXTURE_RECTANGLE_EXT
#define GL_PROXY_TEXTURE_RECTANGLE_EXT 0x84F7
#endif

/// The function table of the context current on this thread; null when none of ours is current.
inline QOpenGLFunctions_2_1* krxCurrentGL()
{
    GLContext* context = GLContext::current();
    return context ? context->functions() : nullptr;
}

/// Makes the context current (when there is one) and answers its function table, or null.
inline QOpenGLFunctions_2_1* krxMakeCurrentGL(GLContext* context)
{
    if (!context || !context->makeCurrent())
        return nullptr;
    return context->functions();
}

/// Remembers the context current on this thread and makes it current again when it goes out of
/// scope; with no context before, the thread stays on whatever was made current since.
class KRXSavedGLContext {
public:
    KRXSavedGLContext() : m_previous(Ref<GLContext>::retain(GLContext::current())) {}
    ~KRXSavedGLContext()
    {
        if (m_previous)
            m_previous->makeCurrent();
    }
    KRXSavedGLContext(const KRXSavedGLContext&) = delete;
    KRXSavedGLContext& operator=(const KRXSavedGLContext&) = delete;

private:
    Ref<GLContext> m_previous;
};
