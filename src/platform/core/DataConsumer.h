#pragma once

#include "Object.h"

#include <cstddef>

/// The sink into which the 2-D graphics library's PDF and image writers put their bytes: an info
/// pointer and two callbacks. `putBytes` answers how many bytes it took; fewer than given is a
/// write error for the writer. The release callback runs once, when the consumer goes.
class DataConsumer : public Object {
    TV_OBJECT(DataConsumer)
public:
    using PutBytes = std::size_t (*)(void* info, const void* buffer, std::size_t count);
    using ReleaseInfo = void (*)(void* info);
    struct Callbacks {
        PutBytes putBytes = nullptr;
        ReleaseInfo releaseConsumer = nullptr;
    };

    static Ref<DataConsumer> create(void* info, const Callbacks& callbacks);

    std::size_t putBytes(const void* buffer, std::size_t count);
    void* info() const noexcept { return m_info; }

protected:
    DataConsumer(void* info, const Callbacks& callbacks) : m_info(info), m_callbacks(callbacks) {}
    ~DataConsumer() override;

private:
    void* m_info;
    Callbacks m_callbacks;
};
