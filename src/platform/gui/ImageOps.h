#pragma once

// The platform's image-processing routines on caller-owned buffers: 8-bit planes (one byte a
// pixel) and 32-bit pixels (native words 0xAARRGGBB, or any four-byte layout for the
// permutation). Sources and destinations must not overlap unless a function says so.

#include <cstddef>
#include <cstdint>

struct PlanarBuffer8 {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowBytes = 0;
};

struct ARGBBuffer8888 {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowBytes = 0;
};

namespace ImageOps {

/// What the convolutions read beyond the buffer's edges.
enum class Edge { Extend, Background };

/// A tent (triangle) filter of `kernelWidth` × `kernelHeight` pixels, both odd: weights fall
/// linearly from the centre, (k + 1) / 2 there to 1 at the ends, normalised to sum 1, applied
/// along rows and then columns and rounded to the nearest byte. An even size is made odd by
/// adding 1. Beyond the edges the source is extended, or 0 (`background` for planes, each channel
/// of `background` for pixels). Source and destination have the same size. Answers false, and
/// writes nothing, for a size mismatch or a missing buffer.
bool tentConvolvePlanar8(const PlanarBuffer8& source, const PlanarBuffer8& destination, int kernelHeight,
                         int kernelWidth, Edge edge, std::uint8_t background = 0);
bool tentConvolveARGB8888(const ARGBBuffer8888& source, const ARGBBuffer8888& destination, int kernelHeight,
                          int kernelWidth, Edge edge, std::uint32_t background = 0);

/// The tent blur of an alpha plane as shadows use it (zeros beyond the edges) with every
/// result then scaled by the opacity: v × trunc(opacity × 255) >> 8.
bool tentBlurPlanar8WithOpacity(const PlanarBuffer8& source, const PlanarBuffer8& destination, int kernelSize,
                                float opacity);

/// The rows in reverse order; source and destination may be the same buffer.
bool verticalReflectPlanar8(const PlanarBuffer8& source, const PlanarBuffer8& destination);
bool verticalReflectARGB8888(const ARGBBuffer8888& source, const ARGBBuffer8888& destination);

/// Destination byte i of each pixel is source byte map[i] (each 0 to 3), in memory order; source
/// and destination may be the same buffer.
bool permuteChannelsARGB8888(const ARGBBuffer8888& source, const ARGBBuffer8888& destination,
                             const std::uint8_t map[4]);

} // namespace ImageOps
