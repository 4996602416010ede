#include "GLPixelFormat.h"

TV_DEFINE_CLASS(GLPixelFormat, Object)

Ref<GLPixelFormat> GLPixelFormat::make(const Attributes& attributes)
{
    return Ref<GLPixelFormat>::adopt(new GLPixelFormat(attributes));
}

QSurfaceFormat GLPixelFormat::surfaceFormat() const
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    const int channelBits = m_attributes.colorBits >= 32 ? 8 : m_attributes.colorBits / 3;
    format.setRedBufferSize(channelBits);
    format.setGreenBufferSize(channelBits);
    format.setBlueBufferSize(channelBits);
    format.setAlphaBufferSize(m_attributes.colorBits >= 32 ? 8 : 0);
    format.setDepthBufferSize(m_attributes.depthBits);
    format.setStencilBufferSize(m_attributes.stencilBits);
    format.setSwapBehavior(m_attributes.doubleBuffered ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    format.setSwapInterval(m_attributes.swapInterval);
    return format;
}
