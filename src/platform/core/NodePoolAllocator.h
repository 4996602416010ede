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

} // namespace detail
