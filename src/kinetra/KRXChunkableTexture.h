#pragma once

#include "KRXTexturedDrawable.h"

#include "Array.h"
#include "Range.h"

class KRXChunkName;

/// A textured drawable made of chunks: pieces of one object that an effect builds in stages and
/// shows or hides one by one. The effect sets a visibility per chunk (0 hidden, 1 shown and
/// settled, 2 shown and active, 3 shown and settled apart from the others), then calls
/// `doneSettingVisibilities`; the drawable then regroups its chunks into as few textures as those
/// visibilities allow and draws them back to front.
class KRXChunkableTexture : public KRXTexturedDrawable {
    TV_OBJECT(KRXChunkableTexture)
public:
    /// Every chunk (KRXChunkName) in the order added.
    virtual Ref<Array> chunks() const = 0;
    /// The highest build stage of any chunk.
    virtual int chunkStages() const = 0;
    /// The z orders present (numbers), ascending.
    virtual Ref<Array> sortedZValues() const = 0;
    /// The chunks at the z order in the order added; null for a z order without chunks.
    virtual Ref<Array> chunksAtZ(int zOrder) const = 0;
    /// What the chunk is made of; null for a chunk the drawable does not hold.
    virtual Ref<Array> renderablesForChunk(const KRXChunkName* chunk) const = 0;
    /// Does not regroup the textures: the effect calls `doneSettingVisibilities` after the last.
    virtual void setChunkVisibility(const KRXChunkName* chunk, int visibility) = 0;
    /// 0 for a chunk the drawable does not hold.
    virtual int chunkVisibility(const KRXChunkName* chunk) const = 0;
    /// The current textures, back to front, regrouped first when the chunks changed.
    virtual Ref<Array> visibleTextures() = 0;
    /// The visibility the texture was made for; 0 for a texture the drawable does not hold.
    virtual int textureVisibility(const KRXTexturedDrawable* texture) const = 0;
    /// The chunks the texture shows; null for a texture the drawable does not hold.
    virtual Ref<Array> chunksForTexture(const KRXTexturedDrawable* texture) const = 0;
    /// The text indexes that the active chunks cover.
    virtual Range activeChunkIndices() const = 0;
    virtual void doneSettingVisibilities() = 0;

protected:
    KRXChunkableTexture() = default;
    ~KRXChunkableTexture() override = default;
};
