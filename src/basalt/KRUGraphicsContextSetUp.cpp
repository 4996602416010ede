#include "KRUGraphicsContextSetUp.h"

#include "GraphicsContext.h"

KRUNSGraphicsContextState KRUSetUpNSGraphicsContextForCGContext(GraphicsContext* context)
{
    KRUNSGraphicsContextState state;
    state.previousContext = GraphicsContext::current();
    state.stackDepth = GraphicsContext::currentStackDepth();
    if (state.previousContext)
        state.previousContext->saveGState();
    GraphicsContext::pushCurrent(context, true);
    return state;
}

void KRUTearDownNSGraphicsContextWithState(const KRUNSGraphicsContextState& state)
{
    while (GraphicsContext::currentStackDepth() > state.stackDepth)
        GraphicsContext::popCurrent();
    if (state.previousContext && GraphicsContext::current() == state.previousContext)
        state.previousContext->restoreGState();
}
