#include "KRUGraphicsContextAdditions.h"

#include "GraphicsContext.h"

GraphicsContext* currentCGContext()
{
    return GraphicsContext::current();
}

GraphicsContext* currentCGContext(GraphicsContext& context)
{
    return &context;
}
