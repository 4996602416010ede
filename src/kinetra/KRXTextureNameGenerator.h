#pragma once

#include "Geometry.h"

class GLContext;

/// Makes the one texture of a generator-backed textured rectangle and destroys it again; the
/// texture's content is the generator's.
class KRXTextureNameGenerator {
public:
    virtual ~KRXTextureNameGenerator() = default;
    /// A texture name (0 when none could be made) and, through `size`, its size in texels.
    virtual unsigned createTextureNameForContext(GLContext* context, Size* size) = 0;
    virtual void destroyTextureName(unsigned name, GLContext* context) = 0;
};
