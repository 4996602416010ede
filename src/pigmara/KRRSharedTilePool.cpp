#include "KRRSharedTilePool.h"

#include "KRRSharedTileAllocation.h"
#include "KRRSharedTileBlock.h"

#include "KRUAssert.h"

#include <algorithm>

TV_DEFINE_CLASS(KRRSharedTilePool, Object)

Ref<KRRSharedTilePool> KRRSharedTilePool::create(KRRCanvas* canvas)
{
    return Ref<KRRSharedTilePool>::adopt(new KRRSharedTilePool(canvas));
}

KRRSharedTilePool::KRRSharedTilePool(KRRCanvas* canvas) : m_canvas(canvas) {}

KRRSharedTilePool::~KRRSharedTilePool() = default;

Ref<KRRSharedTileAllocation> KRRSharedTilePool::allocate(unsigned width, unsigned height, bool forColor)
{
    std::vector<Ref<KRRSharedTileBlock>>& blocks = forColor ? m_colorBlocks : m_alphaBlocks;
    for (const Ref<KRRSharedTileBlock>& block : blocks) {
        if (Ref<KRRSharedTileAllocation> allocation = block->allocate(width, height))
            return allocation;
    }
    Ref<KRRSharedTileBlock> block = KRRSharedTileBlock::create(this, forColor);
    blocks.push_back(block);
    Ref<KRRSharedTileAllocation> allocation = block->allocate(width, height);
    KRU_PARAMETER_ASSERT(allocation);
    if (!allocation) {
        // The rectangle is larger than a block: the empty block would only hold memory.
        blocks.pop_back();
    }
    return allocation;
}

void KRRSharedTilePool::releaseAllocation(KRRSharedTileAllocation* allocation)
{
    KRU_PARAMETER_ASSERT(allocation);
    if (!allocation)
        return;
    KRRSharedTileBlock* block = allocation->block();
    KRU_PARAMETER_ASSERT(block);
    if (!block)
        return;
    block->releaseAllocation(allocation);
    if (!block->isEmpty())
        return;
    std::vector<Ref<KRRSharedTileBlock>>& blocks = block->isColor() ? m_colorBlocks : m_alphaBlocks;
    const auto found = std::find_if(blocks.begin(), blocks.end(),
                                    [&](const Ref<KRRSharedTileBlock>& held) { return held.get() == block; });
    if (found != blocks.end())
        blocks.erase(found);
}

void KRRSharedTilePool::updateTexturesIfNecessary()
{
    for (const Ref<KRRSharedTileBlock>& block : m_colorBlocks)
        block->updateTexturesIfNecessary();
    for (const Ref<KRRSharedTileBlock>& block : m_alphaBlocks)
        block->updateTexturesIfNecessary();
}

void KRRSharedTilePool::forgetCanvas()
{
    for (const Ref<KRRSharedTileBlock>& block : m_colorBlocks)
        block->clearTexture();
    for (const Ref<KRRSharedTileBlock>& block : m_alphaBlocks)
        block->clearTexture();
    m_canvas = nullptr;
}
