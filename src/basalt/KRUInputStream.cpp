#include "KRUInputStream.h"

KRUInputStream::~KRUInputStream() = default;

std::uint32_t KRUReadFully(KRUInputStream& stream, void* buffer, std::uint32_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::uint32_t total = 0;
    while (total < size) {
        const std::uint32_t got = stream.readToBuffer(bytes + total, size - total);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}
