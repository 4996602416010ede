#include "KRCExtras.h"

#include "BitmapImageRep.h"
#include "Bundle.h"
#include "Color.h"
#include "Exception.h"
#include "GraphicsContext.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "KRULog.h"
#include "View.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QSaveFile>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

Size krcExtrasScaled(Size size, float largestSide)
{
    const float w = size.width;
    const float h = size.height;
    const float factor = h >= w ? largestSide / h : largestSide / w;
    // Halves away from zero, as the system's rounding of sizes does.
    return Size{std::round(w * factor), std::round(factor * h)};
}

struct KRCNamedImageCache {
    std::mutex lock;
    QHash<QString, Ref<Image>> byName;
};

KRCNamedImageCache& krcNamedImageCache()
{
    static KRCNamedImageCache* cache = new KRCNamedImageCache; // kept for the process
    return *cache;
}

void krcRaiseIfFlipped(const Image& image)
{
    if (image.isFlipped())
        raiseException(ExceptionName::InternalInconsistency,
                       QStringLiteral("TIFFRepresentation doesn't work right with flipped images"));
}

// An image of the size whose pixels `draw` paints, with its context current (not flipped).
Ref<Image> krcExtrasDrawnImage(int width, int height, const std::function<void(GraphicsContext&)>& draw)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    {
        Ref<GraphicsContext> context = GraphicsContext::makeForImage(&pixels);
        CurrentGraphicsContextScope scope(context.get(), false);
        draw(*context);
    }
    return Image::make(pixels);
}

} // namespace

Size ShrinkProportionally(Size size, float largestSide)
{
    if (largestSide / size.width < 1 || largestSide / size.height < 1)
        return krcExtrasScaled(size, largestSide);
    return size;
}

Size GrowProportionally(Size size, float largestSide)
{
    if (largestSide / size.width > 1 || largestSide / size.height > 1)
        return krcExtrasScaled(size, largestSide);
    return size;
}

void FlipContextAboutRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->translateCTM(0, 2 * rect.origin.y + rect.size.height);
    context->scaleCTM(1, -1);
}

Ref<Image> KRCImageNamed(const QString& name, const Bundle* bundle)
{
    const QString fileName = QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".tiff") : name;
    KRCNamedImageCache& cache = krcNamedImageCache();
    {
        std::lock_guard guard(cache.lock);
        if (Ref<Image> known = cache.byName.value(fileName))
            return known;
    }
    const QString folder = bundle ? bundle->resourcePath() : QString();
    const QString path = folder + QLatin1Char('/') + fileName;
    Ref<Image> image = bundle ? Image::fromFile(path) : nullptr;
    if (!image) {
        KRULog(10, "Could not load image named '%@' from bundle path %@", fileName, path);
        return nullptr;
    }
    std::lock_guard guard(cache.lock);
    // Another thread may have loaded the same name meanwhile; keep the first.
    if (Ref<Image> first = cache.byName.value(fileName))
        return first;
    cache.byName.insert(fileName, image);
    return image;
}

Size largestRepSize(const Image& image)
{
    Size largest{0, 0};
    const std::vector<Ref<BitmapImageRep>> reps = image.representations();
    for (auto it = reps.rbegin(); it != reps.rend(); ++it) {
        const Size size = (*it)->size();
        if (size.width > largest.width || size.height > largest.height)
            largest = size;
    }
    return largest;
}

void drawNicelyScaledInRect(const Image& image, const Rect& rect, CompositingOperation operation, float fraction)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const Size drawn = ShrinkProportionally(largestRepSize(image), rect.size.width);
    const Rect destination = Rect::makeXYWH(rect.origin.x + std::floor((rect.size.width - drawn.width) / 2),
                                            rect.origin.y + std::floor((rect.size.height - drawn.height) / 2),
                                            drawn.width, drawn.height);
    const InterpolationQuality previous = context->interpolationQuality();
    context->setInterpolationQuality(InterpolationQuality::High);
    drawImageInRect(image, destination, Rect{Point{0, 0}, image.size()}, operation, fraction);
    context->setInterpolationQuality(previous);
}

void drawNicelyScaledInRect(const Image& image, const Rect& rect, View* view, CompositingOperation operation,
                            float fraction)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    if (view && view->isFlipped())
        FlipContextAboutRect(rect);
    drawNicelyScaledInRect(image, rect, operation, fraction);
    context->restoreGState();
}

void drawStretchedInFrame(const Image& image, const Rect& frame, View* view, float capWidth, float alpha)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const float W = image.size().width;
    const float H = image.size().height;
    const float x = frame.origin.x;
    const float y = frame.origin.y;
    const float c = capWidth;
    const float middle = frame.size.width - 2 * c;
    context->saveGState();
    if (view && view->isFlipped())
        FlipContextAboutRect(frame);
    const CompositingOperation over = CompositingOperation::SourceOver;
    drawImageInRect(image, Rect::makeXYWH(x, y, c, H), Rect::makeXYWH(0, 0, c, H), over, alpha);
    drawImageInRect(image, Rect::makeXYWH(x + c, y, middle, H), Rect::makeXYWH(c, 0, W - 2 * c, H), over, alpha);
    drawImageInRect(image, Rect::makeXYWH(x + c + middle, y, c, H), Rect::makeXYWH(c + (W - 2 * c), 0, c, H), over,
                    alpha);
    context->restoreGState();
}

Ref<Image> imageWithMaxSize(Image& image, int largestSide, int leftPad)
{
    const Size size = ShrinkProportionally(largestRepSize(image), float(largestSide));
    if (leftPad == 0 && size.width == image.size().width && size.height == image.size().height)
        return Ref<Image>::retain(&image);
    return krcExtrasDrawnImage(int(size.width) + leftPad, int(size.height), [&](GraphicsContext& context) {
        context.setInterpolationQuality(InterpolationQuality::High);
        drawImageInRect(image, Rect::makeXYWH(float(leftPad), 0, size.width, size.height), Rect{Point{0, 0}, image.size()},
                        CompositingOperation::Copy, 1);
    });
}

QByteArray JPEGDataWithMaxSize(const Image& image, float largestSide, float compressionFactor)
{
    const Size size = ShrinkProportionally(largestRepSize(image), largestSide);
    Ref<Image> drawn = krcExtrasDrawnImage(int(size.width), int(size.height), [&](GraphicsContext& context) {
        context.setFillColor(*Color::white());
        context.fillRect(Rect::makeXYWH(0, 0, size.width, size.height));
        context.setInterpolationQuality(InterpolationQuality::High);
        drawImageInRect(image, Rect::makeXYWH(0, 0, size.width, size.height), Rect{Point{0, 0}, image.size()},
                        CompositingOperation::SourceOver, 1);
    });
    return drawn ? drawn->jpegRepresentation(compressionFactor) : QByteArray();
}

namespace {

// The JPEG file of the image, through its TIFF form; empty when there is nothing to encode.
QByteArray krcExtrasJPEGFile(const Image& image, float compressionFactor)
{
    krcRaiseIfFlipped(image);
    Ref<BitmapImageRep> rep = BitmapImageRep::fromData(image.tiffRepresentation());
    if (!rep)
        return {};
    Ref<Image> converted = Image::makeWithRepresentations({rep});
    return converted ? converted->jpegRepresentation(compressionFactor) : QByteArray();
}

} // namespace

bool writeJPEGDataWithCompression(const Image& image, float compressionFactor, const QString& path)
{
    const QByteArray jpeg = krcExtrasJPEGFile(image, compressionFactor);
    if (jpeg.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(jpeg) != jpeg.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString temporaryJPEGFileWithCompression(const Image& image, float compressionFactor)
{
    const QByteArray jpeg = krcExtrasJPEGFile(image, compressionFactor);
    if (jpeg.isEmpty())
        return {};
    // mkstemps makes the file exclusively with mode 0600, so no other user can open or replace it
    // between choosing the name and writing it.
    static const QByteArray suffix = QByteArrayLiteral(").jpeg");
    QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/Parlix Image(XXXXXX")) + suffix;
    const int fd = ::mkstemps(name.data(), int(suffix.size()));
    if (fd < 0)
        return {};
    qsizetype written = 0;
    while (written < jpeg.size()) {
        const ssize_t n = ::write(fd, jpeg.constData() + written, std::size_t(jpeg.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool closed = ::close(fd) == 0;
    if (written != jpeg.size() || !closed) {
        ::unlink(name.constData());
        return {};
    }
    return QFile::decodeName(name);
}

Ref<BitmapImageRep> bitmapImageRep(const Image& image)
{
    const std::vector<Ref<BitmapImageRep>> reps = image.representations();
    if (!reps.empty())
        return reps.front();
    krcRaiseIfFlipped(image);
    return BitmapImageRep::fromData(image.tiffRepresentation());
}

Ref<Color> menuWindowBackgroundColor()
{
    static Color* const pattern = [] {
        static const float levels[4] = {250.0f / 255, 1.0f, 250.0f / 255, 233.0f / 255};
        Ref<Image> stripes = krcExtrasDrawnImage(8, 8, [](GraphicsContext& context) {
            for (int i = 0; i < 8; ++i) {
                // Row i counts from the top, y = 7 being the top row in this unflipped picture.
                context.setFillColor(*Color::deviceWhite(levels[i % 4], 0.9f));
                context.fillRect(Rect::makeXYWH(0, float(7 - i), 8, 1));
            }
        });
        return Color::pattern(stripes).leak();
    }();
    return Ref<Color>::retain(pattern);
}
