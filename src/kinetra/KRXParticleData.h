#pragma once

// The per-vertex arrays of particle systems: uploading one to a vertex buffer (keeping only the
// visible vertices) and reversing the order of its particles. Included by .cpp files only.

#include "KRXGL.h"

#include <algorithm>
#include <cstdint>
#include <vector>

/// 0 for an empty array. Otherwise compacts the array to the vertices whose visibility byte is
/// non-zero (all of them without visibilities), fills a new GL_ARRAY_BUFFER with `visibleCount`
/// elements for static drawing, frees the client array and answers the buffer's name.
template <class T>
unsigned setupVBOWithData(std::vector<T>& data, int vertexCount, const std::vector<std::uint8_t>* visibilities,
                          int visibleCount)
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (data.empty() || !gl)
        return 0;
    if (visibilities && !visibilities->empty()) {
        std::vector<T> visible;
        visible.reserve(std::size_t(std::max(0, visibleCount)));
        for (int i = 0; i < vertexCount && std::size_t(i) < data.size() && std::size_t(i) < visibilities->size(); ++i) {
            if ((*visibilities)[std::size_t(i)])
                visible.push_back(data[std::size_t(i)]);
        }
        data.swap(visible);
    }
    const std::size_t count = std::min(data.size(), std::size_t(std::max(0, visibleCount)));
    unsigned buffer = 0;
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(T)), data.data(), GL_STATIC_DRAW);
    std::vector<T>().swap(data);
    return buffer;
}

/// Puts the particles (groups of `groupSize` entries) in reverse order, each group's entries kept
/// in order.
template <class T>
void reverseParticleDataInArray(std::vector<T>& data, int count, int groupSize)
{
    if (data.empty() || groupSize <= 0)
        return;
    const std::size_t groups = std::min(std::size_t(std::max(0, count)), data.size()) / std::size_t(groupSize);
    std::vector<T> reversed(data.size());
    for (std::size_t g = 0; g < groups; ++g) {
        std::copy_n(data.begin() + std::ptrdiff_t(g * groupSize), groupSize,
                    reversed.begin() + std::ptrdiff_t((groups - 1 - g) * groupSize));
    }
    std::copy(data.begin() + std::ptrdiff_t(groups * groupSize), data.end(),
              reversed.begin() + std::ptrdiff_t(groups * groupSize));
    data.swap(reversed);
}
