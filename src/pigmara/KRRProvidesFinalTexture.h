#pragma once

#include "Object.h"

class Array;
class KRRTextureSet;
class KRXSessionContext;
class KRXTexturedDrawable;

/// The source of ready-made textures for a texture set: the view object of a drawable, which may
/// know how its chunks look once a build has reached a stage without the set flattening them.
/// The set tells it before and after it rebuilds its textures. The set does not retain it.
class KRRProvidesFinalTexture {
public:
    virtual void willGenerateTexturesFor(KRRTextureSet* set) = 0;
    virtual void didGenerateTexturesFor(KRRTextureSet* set) = 0;
    /// A texture showing the chunks (KRXChunkName) made of the renderables as they look once the
    /// build has reached the stage, or null to have the set make one.
    virtual Ref<KRXTexturedDrawable> finalTextureForStage(int stage, Array* chunks, Array* renderables,
                                                          KRXSessionContext* session) = 0;
    /// The final texture of a stage alone, or null.
    virtual Ref<KRXTexturedDrawable> finalTextureForChunk(int stage, KRXSessionContext* session) = 0;

protected:
    ~KRRProvidesFinalTexture() = default;
};
