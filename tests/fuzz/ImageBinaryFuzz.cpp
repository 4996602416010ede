// The bytes of an image file as a document holds them: a PDF document's first page or any bitmap
// format the platform decodes, else the broken-image placeholder. Whatever renderer the bytes get
// has a size and draws into a small bitmap.

#include "FuzzSupport.h"

#include "KRRImageBinary.h"
#include "KRRImageRenderer.h"

#include "KREData.h"

#include "Exception.h"
#include "GraphicsContext.h"

#include <QImage>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Ref<KREData> file = KREData::createWithNSData(bytes, QStringLiteral("image"), 0);
    const Ref<KRRImageBinary> binary = KRRImageBinary::imageBinaryWithData(file.get());
    KRRImageRenderer* renderer = binary->imageRenderer();
    TOLVANE_FUZZ_CHECK(renderer);
    renderer->naturalSize();
    QImage target(16, 16, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
        const Ref<GraphicsContext> context = GraphicsContext::makeForImage(&target);
        CurrentGraphicsContextScope current(context.get(), false);
        renderer->drawInRect(Rect::makeXYWH(0, 0, 16, 16));
        context->flush();
    }
    return 0;
}
