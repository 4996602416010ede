#pragma once

// Shadow bitmaps built from what a renderable drew, and the hand-over of platform colours to the
// drawing layer.
//
// Colour bitmaps are 32-bit premultiplied native words 0xAARRGGBB, rows of `rowBytes` bytes of
// which the first 4 × width are pixels; alpha buffers have one byte a pixel. The buffers belong to
// the caller. Before each row is written its place is checked against the destination (start to
// start + height × rowBytes): a row that would land outside, as with a row length shorter than
// the width, is reported to the platform's assertion handler, which raises
// NSInternalInconsistencyException before anything is written outside the buffer.

#include "Object.h"

#include <cstdint>

class Color;
class GraphicsColor;
class GraphicsColorSpace;

/// alpha[y][x] = the alpha of colour[y][x]; bytes of a row beyond the width are left alone.
void KRRExtractAlphaChannel(const std::uint8_t* colorBitmap, int colorRowBytes, std::uint8_t* alphaBuffer,
                            int alphaRowBytes, int width, int height);
/// Every byte b becomes (b × trunc(opacity × 255)) >> 8: the division is by 256, so 255 at
/// opacity 1 becomes 254.
void KRRSetAlphaBufferOpacity(std::uint8_t* alphaBuffer, int rowBytes, int width, int height, float opacity);
/// Each alpha byte s becomes the colour premultiplied by it: a = (s × A) >> 8, then
/// (a × R) >> 8 and so on, with R, G, B, A the colour's generic RGB components times 255,
/// truncated (and clamped to 0 … 1 first).
void KRRColorizeAlphaBuffer(const std::uint8_t* alphaBuffer, int alphaRowBytes, std::uint8_t* colorBitmap,
                            int colorRowBytes, int width, int height, const GraphicsColor& color);

/// The colour for the drawing layer: CMYK keeps its components in a device CMYK space, anything
/// else becomes RGB in the generic space (the device space while substituting); a colour without
/// an RGB form is opaque black.
Ref<GraphicsColor> KRRCGColorWithNSColor(const Color& color);
/// The process's generic RGB space, or a new device RGB space while device spaces stand in.
Ref<GraphicsColorSpace> KRRGenericRGBColorSpace();
/// Makes device spaces stand for the generic ones (or not) for the whole process; answers the
/// previous setting.
bool KRRSubstituteDeviceForGeneric(bool substitute);
bool KRRIsSubstitutingDeviceForGeneric();
