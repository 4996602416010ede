#include "QPPdfImageContext.h"

#include "KRRCompositorLayer.h"
#include "KRRRenderable.h"
#include "KRUCGDataConsumerUtils.h"

#include "DataConsumer.h"
#include "Enumerator.h"
#include "GraphicsContext.h"
#include "MutableData.h"

#include <QIODevice>
#include <QPageSize>
#include <QPdfWriter>

TV_DEFINE_CLASS(QPPdfImageContext, Object)

namespace {

/// The PDF writer's output, handed to a data consumer as it comes.
class PdfImageContextConsumerDevice : public QIODevice {
public:
    explicit PdfImageContextConsumerDevice(Ref<DataConsumer> consumer) : m_consumer(std::move(consumer))
    {
        open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        return m_consumer ? qint64(m_consumer->putBytes(data, std::size_t(length))) : -1;
    }

private:
    Ref<DataConsumer> m_consumer;
};

} // namespace

QPPdfImageContext::QPPdfImageContext() = default;

QPPdfImageContext::~QPPdfImageContext()
{
    p_closeContext();
}

Ref<QPPdfImageContext> QPPdfImageContext::initWithBounds(const Rect& bounds)
{
    Ref<QPPdfImageContext> self = Ref<QPPdfImageContext>::adopt(new QPPdfImageContext);
    self->mPdfData = MutableData::make();
    self->m_device = std::make_unique<PdfImageContextConsumerDevice>(KRUCreateNSMutableDataDataConsumer(self->mPdfData));

    // One page whose media box is (0, 0, width, height), one device unit a point.
    self->m_writer = std::make_unique<QPdfWriter>(self->m_device.get());
    self->m_writer->setResolution(72);
    self->m_writer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    self->m_writer->setPageSize(
        QPageSize(QSizeF(bounds.size.width, bounds.size.height), QPageSize::Point, QString(), QPageSize::ExactMatch));
    self->mImageContext = GraphicsContext::makeForPDFWriter(self->m_writer.get());

    // Toolkit drawing finds a current, flipped focus while the renderables draw.
    KRRCompositorLayer::flippedView();
    self->mNsgContext = self->mImageContext.get();
    self->mNsgContext->saveGState();
    GraphicsContext::pushCurrent(self->mNsgContext, true);
    // (px, py) of the renderables lands at (px − x, height + y − py): the bounds' origin is the
    // page's top-left corner.
    self->mImageContext->translateCTM(-bounds.origin.x, bounds.size.height + bounds.origin.y);
    self->mImageContext->scaleCTM(1, -1);
    return self;
}

GraphicsContext* QPPdfImageContext::context() const noexcept
{
    return mImageContext.get();
}

const QByteArray& QPPdfImageContext::finalData()
{
    p_closeContext();
    return mFinalData;
}

void QPPdfImageContext::p_closeContext()
{
    if (!mImageContext)
        return;
    mNsgContext->restoreGState();
    if (GraphicsContext::current() == mNsgContext)
        GraphicsContext::popCurrent();
    mNsgContext = nullptr;
    // Ending the drawing ends the page; the writer then finishes the file.
    mImageContext->flush();
    mImageContext = nullptr;
    m_writer.reset();
    m_device.reset();
    mFinalData = mPdfData->bytes();
    mPdfData->setData(QByteArray());
}

QByteArray QPPdfImageContext::dataForRenderables(Enumerator* renderables, const Rect& bounds)
{
    if (!renderables)
        return QByteArray();
    const Ref<QPPdfImageContext> context = initWithBounds(bounds);
    while (const Ref<Object> object = renderables->nextObject())
        if (auto* renderable = dynamic_cast<KRRRenderable*>(object.get()))
            renderable->renderLayeredIntoContext(*context->context());
    return context->finalData();
}
