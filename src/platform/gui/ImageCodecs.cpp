#include "ImageCodecs.h"

#include "Color.h"
#include "Data.h"

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// libtiff reads and writes through these over a byte array in memory.
struct TiffMemoryFile {
    QByteArray bytes;
    toff_t position = 0;
};

tsize_t tiffMemoryRead(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto* file = static_cast<TiffMemoryFile*>(handle);
    if (file->position >= toff_t(file->bytes.size()))
        return 0;
    const tsize_t count = std::min<tsize_t>(size, tsize_t(toff_t(file->bytes.size()) - file->position));
    std::memcpy(buffer, file->bytes.constData() + file->position, std::size_t(count));
    file->position += toff_t(count);
    return count;
}

tsize_t tiffMemoryWrite(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto* file = static_cast<TiffMemoryFile*>(handle);
    const toff_t end = file->position + toff_t(size);
    if (end > toff_t(file->bytes.size()))
        file->bytes.resize(qsizetype(end));
    std::memcpy(file->bytes.data() + file->position, buffer, std::size_t(size));
    file->position = end;
    return size;
}

toff_t tiffMemorySeek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<TiffMemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = toff_t(file->bytes.size());
    file->position = base + offset;
    return file->position;
}

int tiffMemoryClose(thandle_t)
{
    return 0;
}

toff_t tiffMemorySize(thandle_t handle)
{
    return toff_t(static_cast<TiffMemoryFile*>(handle)->bytes.size());
}

int tiffMemoryMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}

void tiffMemoryUnmap(thandle_t, tdata_t, toff_t) {}

TIFF* tiffOpenMemory(TiffMemoryFile& file, const char* mode)
{
    return TIFFClientOpen("memory", mode, &file, tiffMemoryRead, tiffMemoryWrite, tiffMemorySeek, tiffMemoryClose,
                          tiffMemorySize, tiffMemoryMap, tiffMemoryUnmap);
}

// libtiff reports through process-wide handlers; a file we cannot read is an answer, not a log line.
void tiffQuietHandlers()
{
    static const bool quiet = [] {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
        return true;
    }();
    (void)quiet;
}

Ref<BitmapImageRep> tiffReadAsRGBA(TIFF* tiff, std::uint32_t width, std::uint32_t height, bool unassociated)
{
    std::vector<std::uint32_t> raster(std::size_t(width) * height);
    if (!TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0))
        return nullptr;
    BitmapImageRep::Layout layout;
    layout.width = int(width);
    layout.height = int(height);
    layout.colorSpaceName = ColorSpaceName::CalibratedRGB;
    layout.bitmapFormat = unassociated ? unsigned(BitmapImageRep::AlphaNonpremultiplied) : 0u;
    Ref<BitmapImageRep> bitmap = BitmapImageRep::make(layout);
    if (!bitmap)
        return nullptr;
    std::uint8_t* out = bitmap->bitmapData();
    for (std::size_t i = 0; i < raster.size(); ++i) {
        const std::uint32_t p = raster[i];
        out[4 * i] = std::uint8_t(TIFFGetR(p));
        out[4 * i + 1] = std::uint8_t(TIFFGetG(p));
        out[4 * i + 2] = std::uint8_t(TIFFGetB(p));
        out[4 * i + 3] = std::uint8_t(TIFFGetA(p));
    }
    return bitmap;
}

} // namespace

namespace ImageCodecs {

void writeBits(std::uint8_t* row, qsizetype bitOffset, int bits, std::uint32_t value) noexcept
{
    switch (bits) {
    case 8:
        row[bitOffset / 8] = std::uint8_t(value);
        return;
    case 16: {
        const std::uint16_t v = std::uint16_t(value);
        std::memcpy(row + bitOffset / 8, &v, 2);
        return;
    }
    case 32:
        std::memcpy(row + bitOffset / 8, &value, 4);
        return;
    default:
        for (int i = 0; i < bits; ++i) {
            const qsizetype bit = bitOffset + i;
            const std::uint8_t mask = std::uint8_t(1u << (7 - bit % 8));
            if ((value >> (bits - 1 - i)) & 1u)
                row[bit / 8] |= mask;
            else
                row[bit / 8] &= std::uint8_t(~mask);
        }
    }
}

bool isTIFF(const QByteArray& data) noexcept
{
    return data.size() >= 4
        && (data.startsWith(QByteArrayLiteral("II*\0")) || data.startsWith(QByteArrayLiteral("MM\0*")));
}

Ref<BitmapImageRep> readTIFF(const QByteArray& data)
{
    tiffQuietHandlers();
    TiffMemoryFile file{data, 0};
    TIFF* tiff = tiffOpenMemory(file, "rm");
    if (!tiff)
        return nullptr;
    struct Closer {
        TIFF* tiff;
        ~Closer() { TIFFClose(tiff); }
    } closer{tiff};

    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG, photometric = 0, extraCount = 0;
    std::uint16_t* extraTypes = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height)
        || width == 0 || height == 0 || width > 0x8000 || height > 0x8000)
        return nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    const bool unassociated = extraCount > 0 && extraTypes && extraTypes[0] == EXTRASAMPLE_UNASSALPHA;

    QString space;
    int colors = 0;
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
        space = ColorSpaceName::CalibratedWhite;
        colors = 1;
        break;
    case PHOTOMETRIC_MINISWHITE:
        space = ColorSpaceName::CalibratedBlack;
        colors = 1;
        break;
    case PHOTOMETRIC_RGB:
        space = ColorSpaceName::CalibratedRGB;
        colors = 3;
        break;
    case PHOTOMETRIC_SEPARATED:
        space = ColorSpaceName::DeviceCMYK;
        colors = 4;
        break;
    default:
        break;
    }
    const bool direct = colors > 0 && !TIFFIsTiled(tiff) && (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16)
        && int(samples) >= colors && int(samples) <= colors + 1 && int(samples) - colors == int(extraCount);
    Ref<BitmapImageRep> bitmap;
    if (!direct) {
        bitmap = tiffReadAsRGBA(tiff, width, height, unassociated);
    } else {
        BitmapImageRep::Layout layout;
        layout.width = int(width);
        layout.height = int(height);
        layout.bitsPerSample = bits;
        layout.samplesPerPixel = samples;
        layout.hasAlpha = int(samples) > colors;
        layout.isPlanar = planar == PLANARCONFIG_SEPARATE && samples > 1;
        layout.colorSpaceName = space;
        layout.bytesPerRow = int(TIFFScanlineSize(tiff));
        layout.bitmapFormat = unassociated ? unsigned(BitmapImageRep::AlphaNonpremultiplied) : 0u;
        bitmap = BitmapImageRep::make(layout);
        if (!bitmap)
            return nullptr;
        for (int plane = 0; plane < bitmap->numberOfPlanes(); ++plane) {
            std::uint8_t* bytes = bitmap->planeData(plane);
            for (std::uint32_t row = 0; row < height; ++row)
                if (TIFFReadScanline(tiff, bytes + qsizetype(row) * layout.bytesPerRow, row, std::uint16_t(plane)) < 0)
                    return nullptr;
        }
    }
    if (!bitmap)
        return nullptr;
    std::uint32_t profileLength = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileLength, &profile) && profile && profileLength)
        bitmap->setProperty(ImageProperty::ColorSyncProfileData,
                            Data::make(QByteArray(static_cast<const char*>(profile), qsizetype(profileLength))));
    return bitmap;
}

QByteArray writeTIFF(const BitmapImageRep& bitmap, const QByteArray& profile, int compression)
{
    tiffQuietHandlers();
    const int colors = bitmap.samplesPerPixel() - (bitmap.hasAlpha() ? 1 : 0);
    const QString& space = bitmap.colorSpaceName();
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    if (space == ColorSpaceName::DeviceCMYK)
        photometric = PHOTOMETRIC_SEPARATED;
    else if (space == ColorSpaceName::CalibratedBlack || space == ColorSpaceName::DeviceBlack)
        photometric = PHOTOMETRIC_MINISWHITE;
    else if (colors < 3)
        photometric = PHOTOMETRIC_MINISBLACK;

    TiffMemoryFile file;
    TIFF* tiff = tiffOpenMemory(file, "w");
    if (!tiff)
        return QByteArray();
    const int width = bitmap.pixelsWide();
    const int height = bitmap.pixelsHigh();
    const int bits = bitmap.bitsPerSample();
    const int samples = bitmap.samplesPerPixel();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(samples));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    if (!TIFFSetField(tiff, TIFFTAG_COMPRESSION, std::uint16_t(compression))) {
        TIFFClose(tiff);
        return QByteArray();
    }
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(height));
    if (photometric == PHOTOMETRIC_SEPARATED)
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    if (bitmap.hasAlpha()) {
        const std::uint16_t kind = (bitmap.bitmapFormat() & BitmapImageRep::AlphaNonpremultiplied)
            ? EXTRASAMPLE_UNASSALPHA : EXTRASAMPLE_ASSOCALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, std::uint16_t(1), &kind);
    }
    if (!profile.isEmpty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, std::uint32_t(profile.size()), profile.constData());

    // Rows in the file are the samples packed in colour order; a bitmap stored that way already
    // goes out as it is.
    const qsizetype packedBytes = (qsizetype(bits) * samples * width + 7) / 8;
    const bool asStored = !bitmap.isPlanar() && !(bitmap.bitmapFormat() & BitmapImageRep::AlphaFirst)
        && bitmap.bitsPerPixel() == bits * samples;
    std::vector<std::uint8_t> row(std::size_t(packedBytes) + 4);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        if (asStored) {
            std::memcpy(row.data(), bitmap.bitmapData() + qsizetype(y) * bitmap.bytesPerRow(), std::size_t(packedBytes));
        } else {
            std::fill(row.begin(), row.end(), 0);
            qsizetype bit = 0;
            for (int x = 0; x < width; ++x)
                for (int s = 0; s < samples; ++s, bit += bits)
                    ImageCodecs::writeBits(row.data(), bit, bits, bitmap.sample(x, y, s));
        }
        ok = TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0) >= 0;
    }
    TIFFClose(tiff);
    return ok ? file.bytes : QByteArray();
}

namespace {

struct PngWriteState {
    QByteArray bytes;
    std::jmp_buf jump;
};

void pngWriteToArray(png_structp png, png_bytep data, png_size_t length)
{
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    state->bytes.append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void pngFlushNothing(png_structp) {}

void pngFail(png_structp png, png_const_charp)
{
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    std::longjmp(state->jump, 1);
}

void pngIgnoreWarning(png_structp, png_const_charp) {}

} // namespace

QByteArray writePNG(const BitmapImageRep& bitmap, const QByteArray& profile, bool interlaced)
{
    const int width = bitmap.pixelsWide();
    const int height = bitmap.pixelsHigh();
    const bool alpha = bitmap.hasAlpha();
    const int colors = bitmap.samplesPerPixel() - (alpha ? 1 : 0);
    const QString& space = bitmap.colorSpaceName();
    const bool black = space == ColorSpaceName::CalibratedBlack || space == ColorSpaceName::DeviceBlack;
    const bool grey = colors < 3 && space != ColorSpaceName::DeviceCMYK;
    const int sourceBits = bitmap.bitsPerSample();
    int depth = 8;
    if (sourceBits == 16)
        depth = 16;
    else if (grey && !alpha && sourceBits < 8)
        depth = sourceBits;
    const int channels = (grey ? 1 : 3) + (alpha ? 1 : 0);
    const bool premultiplied = alpha && !(bitmap.bitmapFormat() & BitmapImageRep::AlphaNonpremultiplied);

    // Each row as PNG stores it: big-endian samples, colour unpremultiplied.
    const qsizetype rowBytes = (qsizetype(depth) * channels * width + 7) / 8;
    std::vector<std::uint8_t> pixels(std::size_t(rowBytes) * height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.data() + qsizetype(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            if (depth < 8) {
                std::uint32_t value = bitmap.sample(x, y, 0);
                if (black)
                    value = ((1u << depth) - 1u) - value;
                const qsizetype bit = qsizetype(x) * depth;
                row[bit / 8] |= std::uint8_t(value << (8 - depth - bit % 8));
                continue;
            }
            if (depth == 16 && (grey || colors == 3)) {
                const std::uint32_t a = alpha ? bitmap.sample(x, y, colors) : 65535u;
                for (int c = 0; c < channels; ++c) {
                    std::uint32_t value = c < channels - (alpha ? 1 : 0) ? bitmap.sample(x, y, c) : a;
                    if (c < channels - (alpha ? 1 : 0)) {
                        if (black)
                            value = (premultiplied ? a : 65535u) - std::min(value, premultiplied ? a : 65535u);
                        if (premultiplied)
                            value = a ? std::min<std::uint32_t>(65535u, (value * 65535u + a / 2) / a) : 0;
                    }
                    row[(qsizetype(x) * channels + c) * 2] = std::uint8_t(value >> 8);
                    row[(qsizetype(x) * channels + c) * 2 + 1] = std::uint8_t(value);
                }
                continue;
            }
            std::uint8_t p[4];
            bitmap.rgba8(x, y, p);
            if (premultiplied)
                for (int i = 0; i < 3; ++i)
                    p[i] = p[3] ? std::uint8_t(std::min(255, (p[i] * 255 + p[3] / 2) / p[3])) : 0;
            std::uint8_t* out = row + qsizetype(x) * channels * (depth / 8);
            if (depth == 16) {
                // CMYK at 16 bits goes out as 8-bit values widened.
                for (int c = 0; c < channels; ++c) {
                    const std::uint8_t v = c == channels - 1 && alpha ? p[3] : p[c];
                    out[2 * c] = v;
                    out[2 * c + 1] = v;
                }
                continue;
            }
            if (grey) {
                out[0] = p[0];
                if (alpha)
                    out[1] = p[3];
            } else {
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
                if (alpha)
                    out[3] = p[3];
            }
        }
    }

    PngWriteState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, pngFail, pngIgnoreWarning);
    if (!png)
        return QByteArray();
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return QByteArray();
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[std::size_t(y)] = pixels.data() + qsizetype(y) * rowBytes;
    if (setjmp(state.jump)) {
        png_destroy_write_struct(&png, &info);
        return QByteArray();
    }
    png_set_write_fn(png, &state, pngWriteToArray, pngFlushNothing);
    const int colorType = grey ? (alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                               : (alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!profile.isEmpty()) {
        // A profile libpng finds unfit for the image is left out rather than failing the file.
        png_set_benign_errors(png, 1);
        png_set_iCCP(png, info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(profile.constData()), png_uint_32(profile.size()));
    }
    png_write_info(png, info);
    if (interlaced)
        png_set_interlace_handling(png);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return state.bytes;
}

} // namespace ImageCodecs
