#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

#include <memory>

class DataConsumer;
class Enumerator;
class GraphicsContext;
class MutableData;
class QIODevice;
class QPdfWriter;

/// A one-page PDF in memory that renderables draw into as they draw on the canvas: the page covers
/// the bounds, whose top-left corner is the origin of the renderables' flipped coordinates.
///
/// While open the context is the current graphics context (flipped) with its graphics state saved;
/// contexts close in the reverse order of opening. Main thread only.
class QPPdfImageContext : public Object {
    TV_OBJECT(QPPdfImageContext)
public:
    /// The PDF of the renderables, each drawn with its layers; a null array without an enumerator.
    static QByteArray dataForRenderables(Enumerator* renderables, const Rect& bounds);

    /// An open context, made current.
    static Ref<QPPdfImageContext> initWithBounds(const Rect& bounds);

    /// What to draw into; null once closed.
    GraphicsContext* context() const noexcept;
    /// Closes the context the first time and answers the finished PDF, the same data every time.
    const QByteArray& finalData();

protected:
    QPPdfImageContext();
    ~QPPdfImageContext() override;

private:
    void p_closeContext();

    QString mImageType; // never set
    Ref<GraphicsContext> mImageContext;
    QByteArray mFinalData;
    /// The toolkit's context over the PDF context: in this platform the same object, made current
    /// flipped.
    GraphicsContext* mNsgContext = nullptr;
    Ref<MutableData> mPdfData;
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<QPdfWriter> m_writer;
};
