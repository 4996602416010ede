#pragma once

// Pixel conversions between the client buffers and bitmaps that textured rectangles read.
// Each takes the destination, the source and a pixel count. A 32-bit "ARGB" pixel is one native
// word 0xAARRGGBB; "RGBA" and "RGB" pixels are bytes in that memory order. A 16-bit pixel is one
// native word with alpha in bit 15 and then five bits each of red, green and blue.
//
// The 16-bit forms set bit 15 from the source's alpha (its top bit), and always for sources
// without alpha: the textures read that bit as alpha, so a clear bit would make the texel
// transparent.

#include <cstdint>

void KRXconvertARGBtoRGBA(void* destination, const void* source, int count);
void KRXconvertRGBAtoARGB(void* destination, const void* source, int count);
void KRXconvertRGBtoARGB(void* destination, const void* source, int count);
void KRXconvertARGBtoRGB555(void* destination, const void* source, int count);
void KRXconvertRGBAtoRGB555(void* destination, const void* source, int count);
void KRXconvertRGBtoRGB555(void* destination, const void* source, int count);
