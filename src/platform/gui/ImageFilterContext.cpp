#include "ImageFilterContext.h"

TV_DEFINE_CLASS(ImageFilterContext, Object)

Ref<ImageFilterContext> ImageFilterContext::make(GLContext* context, GLPixelFormat* pixelFormat,
                                                 Color::Space outputColorSpace, bool usesSoftwareRenderer)
{
    return Ref<ImageFilterContext>::adopt(new ImageFilterContext(context, pixelFormat, outputColorSpace, usesSoftwareRenderer));
}
