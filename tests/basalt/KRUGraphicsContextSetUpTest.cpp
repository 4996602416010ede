#include "KRUGraphicsContextSetUp.h"

#include "GraphicsContext.h"

#include <gtest/gtest.h>

TEST(KRUGraphicsContextSetUpTest, SetsUpAFlippedCurrentContextAndPutsThePreviousOneBack)
{
    QImage outerImage(2, 2, QImage::Format_ARGB32_Premultiplied);
    QImage innerImage(2, 2, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> outer = GraphicsContext::makeForImage(&outerImage);
    Ref<GraphicsContext> inner = GraphicsContext::makeForImage(&innerImage);
    CurrentGraphicsContextScope scope(outer.get(), false);
    outer->setAlpha(0.5f);

    const KRUNSGraphicsContextState state = KRUSetUpNSGraphicsContextForCGContext(inner.get());
    EXPECT_EQ(GraphicsContext::current(), inner.get());
    EXPECT_TRUE(GraphicsContext::currentIsFlipped());
    EXPECT_EQ(outer->gStateDepth(), 1u);
    // Whatever the drawing code does to the previous context's state is undone.
    outer->setAlpha(0.1f);
    GraphicsContext::pushCurrent(nullptr, false);

    KRUTearDownNSGraphicsContextWithState(state);
    EXPECT_EQ(GraphicsContext::current(), outer.get());
    EXPECT_FALSE(GraphicsContext::currentIsFlipped());
    EXPECT_EQ(outer->gStateDepth(), 0u);
    EXPECT_EQ(outer->alpha(), 0.5f);
}

TEST(KRUGraphicsContextSetUpTest, WorksWithoutAPreviousContext)
{
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    Ref<GraphicsContext> context = GraphicsContext::makeForImage(&image);
    const std::size_t depth = GraphicsContext::currentStackDepth();
    const KRUNSGraphicsContextState state = KRUSetUpNSGraphicsContextForCGContext(context.get());
    EXPECT_EQ(state.previousContext, nullptr);
    EXPECT_EQ(GraphicsContext::current(), context.get());
    KRUTearDownNSGraphicsContextWithState(state);
    EXPECT_EQ(GraphicsContext::currentStackDepth(), depth);
}
