#pragma once

// Containers of DejaVu Sans 12 text drawn into a bitmap, y growing downwards like a container's,
// for the tests of what a container paints.

#include "KRWPDrawingState.h"

#include "ScrivelContainerGeometryFixture.h"

#include "BitmapContext.h"
#include "GraphicsContext.h"

#include <QImage>

#include <cmath>
#include <vector>

namespace scriveltest {

/// A white-free (transparent) bitmap of the size in points at the scale.
class DrawingBitmap {
public:
    DrawingBitmap(int width, int height, float scale = 1)
        : m_pixels(std::size_t(width * scale) * std::size_t(height * scale), 0u)
    {
        const int w = int(width * scale);
        const int h = int(height * scale);
        m_context = BitmapContext::make(m_pixels.data(), w, h, w * 4, BitmapContext::Format::PremultipliedARGB32);
        m_context->translateCTM(0, float(h));
        m_context->scaleCTM(scale, -scale);
    }
    GraphicsContext* context() const { return m_context.get(); }
    QImage image() const { return m_context->makeImage(); }
    QRgb pixel(int x, int y) const { return image().pixel(x, y); }
    int alpha(int x, int y) const { return qAlpha(pixel(x, y)); }
    /// The device rows of the column holding ink.
    std::vector<int> inkedRows(int x) const
    {
        const QImage picture = image();
        std::vector<int> rows;
        for (int y = 0; y < picture.height(); ++y) {
            if (qAlpha(picture.pixel(x, y)) > 0)
                rows.push_back(y);
        }
        return rows;
    }
    /// The device columns of the row holding ink.
    std::vector<int> inkedColumns(int y) const
    {
        const QImage picture = image();
        std::vector<int> columns;
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) > 0)
                columns.push_back(x);
        }
        return columns;
    }

private:
    std::vector<std::uint32_t> m_pixels;
    Ref<BitmapContext> m_context;
};

class ContainerDrawingTest : public ContainerGeometryTest {
protected:
    /// Runs the step with the container's drawing state set up for the bitmap.
    template <typename Step> void drawInto(DrawingBitmap& bitmap, Step step)
    {
        CurrentGraphicsContextScope current(bitmap.context(), true);
        KRWPDrawingState state;
        container->setUpDrawingState(&state, nullptr, owner.canvas.get());
        step(state);
    }
};

} // namespace scriveltest
