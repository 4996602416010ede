#include "BezierPathDrawing.h"

#include "GraphicsContext.h"

void strokeBezierPath(const BezierPath& path)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    context->setLineAttributes(path);
    context->strokePath(path);
    context->restoreGState();
}

void fillBezierPath(const BezierPath& path)
{
    if (GraphicsContext* context = GraphicsContext::current())
        context->fillPath(path, path.windingRule());
}

void addClipBezierPath(const BezierPath& path)
{
    if (GraphicsContext* context = GraphicsContext::current())
        context->clipToPath(path, path.windingRule());
}

void fillRectInCurrentContext(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    context->saveGState();
    context->setBlendMode(BlendMode::Copy);
    context->fillRect(rect);
    context->restoreGState();
}
