#pragma once

#include "NodePool.h"

#include <memory>

namespace detail {

/// A standard allocator that takes single nodes from the node pool of their size and anything
/// larger from the ordinary allocator. Stateless: every instance can free what another made.
template <class T>
class NodePoolAllocator {
public:
    using value_type = T;

    NodePoolAllocator() noexcept = default;
    template <class U>
    NodePoolAllocator(const NodePoolAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count == 1 && alignof(T) <= alignof(std::max_align_t))
            return static_cast<T*>(NodePool<sizeof(T)>::allocate());
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (count == 1 && alignof(T) <= alignof(std::max_align_t))
            NodePool<sizeof(T)>::deallocate(pointer);
        else
            std::allocator<T>().deallocate(pointer, count);
    }

    template <class U>
    bool operator==(const NodePoolAllocator<U>&) const noexcept
    {
        return true;
    }
};

/// The largest block the pools hand out by size.
inline constexpr std::size_t SmallBlockLimit = 128;

/// A block of 1 to 128 bytes from the pool of its size, rounded up to 16 bytes.
inline void* allocateSmallBlock(std::size_t bytes)
{
    switch ((bytes + 15) / 16) {
    case 1: return NodePool<16>::allocate();
    case 2: return NodePool<32>::allocate();
    case 3: return NodePool<48>::allocate();
    case 4: return NodePool<64>::allocate();
    case 5: return NodePool<80>::allocate();
    case 6: return NodePool<96>::allocate();
    case 7: return NodePool<112>::allocate();
    default: return NodePool<128>::allocate();
    }
}

inline void deallocateSmallBlock(void* pointer, std::size_t bytes) noexcept
{
    switch ((bytes + 15) / 16) {
    case 1: NodePool<16>::deallocate(pointer); return;
    case 2: NodePool<32>::deallocate(pointer); return;
    case 3: NodePool<48>::deallocate(pointer); return;
    case 4: NodePool<64>::deallocate(pointer); return;
    case 5: NodePool<80>::deallocate(pointer); return;
    case 6: NodePool<96>::deallocate(pointer); return;
    case 7: NodePool<112>::deallocate(pointer); return;
    default: NodePool<128>::deallocate(pointer); return;
    }
}

/// A standard allocator for arrays that are mostly small (the entries of a table of a handful of
/// keys): an array of up to 128 bytes takes a block of the pool of its size, a larger one comes
/// from the ordinary allocator. Stateless, like the node allocator.
template <class T>
class SmallBlockAllocator {
public:
    using value_type = T;

    SmallBlockAllocator() noexcept = default;
    template <class U>
    SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (pooled(count))
            return static_cast<T*>(allocateSmallBlock(count * sizeof(T)));
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (pooled(count))
            deallocateSmallBlock(pointer, count * sizeof(T));
        else
            std::allocator<T>().deallocate(pointer, count);
    }

    template <class U>
    bool operator==(const SmallBlockAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    static constexpr bool pooled(std::size_t count) noexcept
    {
        return count > 0 && count <= SmallBlockLimit / sizeof(T) && alignof(T) <= alignof(std::max_align_t);
    }
};

} // namespace detail
