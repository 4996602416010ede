#include "KRCBitmapFunctions.h"

#include "BitmapImageRep.h"

#include <cstring>

void ClearBitmapImageRep(BitmapImageRep* bitmap)
{
    if (!bitmap || bitmap->bytesPerRow() <= 0 || bitmap->pixelsHigh() <= 0)
        return;
    for (int plane = 0; plane < bitmap->numberOfPlanes(); ++plane) {
        if (std::uint8_t* data = bitmap->planeData(plane))
            std::memset(data, 0, std::size_t(bitmap->bytesPerRow()) * std::size_t(bitmap->pixelsHigh()));
    }
}
