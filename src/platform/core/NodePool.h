#pragma once

// Blocks of one size for the nodes of the keyed tables, kept on free lists instead of going back
// to the allocator: a table's entries are small nodes made and freed by the hundred thousand when
// documents and JSON texts are read and released, and the general allocator spends several times
// more on each than a list does. A thread takes and returns blocks on its own list without a
// lock; a block freed on another thread joins that thread's list. The lists of a thread that ends
// go to one shared list, which threads refill from before they ask the allocator for more.
// Memory given to the pool stays in it, so it holds what the most nodes alive at once needed.
//
// Builds with the address or thread sanitizer use the allocator for every node: both learn of a
// block's end only from the allocator, so a block the pool handed on unseen would read to them as
// a use after free or as a race between its old and its new owner.

#include <cstddef>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TOLVANE_NODE_POOL_ENABLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TOLVANE_NODE_POOL_ENABLED 0
#endif
#endif
#ifndef TOLVANE_NODE_POOL_ENABLED
#define TOLVANE_NODE_POOL_ENABLED 1
#endif

// The lists' heads are reached on every allocation and release. A thread-local of a shared
// library is found by default through a call into the dynamic loader; in the initial-exec model
// it is an offset from the thread pointer, which the loader fixes when the library is loaded. The
// libraries are loaded with the program, and a module opened later has the loader's spare static
// room for the few bytes of a size the program never used.
#if defined(__GNUC__)
#define TOLVANE_NODE_POOL_TLS [[gnu::tls_model("initial-exec")]]
#else
#define TOLVANE_NODE_POOL_TLS
#endif

namespace detail {

template <std::size_t Size>
class NodePool {
public:
    static void* allocate()
    {
#if TOLVANE_NODE_POOL_ENABLED
        ThreadList& list = threadList();
        if (!list.head)
            refill(list);
        Block* block = list.head;
        list.head = block->next;
        // The next block is read at the next allocation; readers allocate in quick runs, and a
        // freed block is seldom still in the cache.
#if defined(__GNUC__)
        __builtin_prefetch(list.head, 1);
#endif
        return block;
#else
        return ::operator new(sizeof(Block));
#endif
    }

    static void deallocate(void* pointer) noexcept
    {
#if TOLVANE_NODE_POOL_ENABLED
        ThreadList& list = threadList();
        if (!list.head)
            enlistDonor(); // a thread that only frees hands its blocks on too
        auto* block = static_cast<Block*>(pointer);
        block->next = list.head;
        list.head = block;
#else
        ::operator delete(pointer);
#endif
    }

private:
    union Block {
        Block* next;
        alignas(std::max_align_t) unsigned char bytes[Size];
    };
    static constexpr std::size_t BlocksPerChunk = 64;

    struct Shared {
        std::mutex mutex;
        Block* head = nullptr;
    };
    /// Made once and never destroyed: threads that end after the statics are gone still return
    /// their blocks here.
    static Shared& shared()
    {
        static Shared* instance = new Shared;
        return *instance;
    }

    /// A thread's own free list. The head is a plain thread-local, valid for the whole life of
    /// the thread, so blocks freed by other thread-local destructors after the donor has run still
    /// have a place to go (they stay with the thread then).
    struct ThreadList {
        Block* head = nullptr;
    };
    static ThreadList& threadList()
    {
        TOLVANE_NODE_POOL_TLS thread_local ThreadList list;
        return list;
    }
    /// Hands the list to the shared one when the thread ends; made when the thread's list is first
    /// empty.
    struct Donor {
        ~Donor()
        {
            ThreadList& list = threadList();
            if (!list.head)
                return;
            Block* last = list.head;
            while (last->next)
                last = last->next;
            Shared& pool = shared();
            std::lock_guard lock(pool.mutex);
            last->next = pool.head;
            pool.head = list.head;
            list.head = nullptr;
        }
    };

    static void enlistDonor()
    {
        TOLVANE_NODE_POOL_TLS thread_local Donor donor;
        (void)donor;
    }

    static void refill(ThreadList& list)
    {
        enlistDonor();
        {
            Shared& pool = shared();
            std::lock_guard lock(pool.mutex);
            if (pool.head) {
                list.head = pool.head;
                pool.head = nullptr;
                return;
            }
        }
        auto* blocks = static_cast<Block*>(::operator new(sizeof(Block) * BlocksPerChunk));
        for (std::size_t i = 0; i + 1 < BlocksPerChunk; ++i)
            blocks[i].next = &blocks[i + 1];
        blocks[BlocksPerChunk - 1].next = nullptr;
        list.head = blocks;
    }
};

} // namespace detail
