#pragma once

// A GL context drawing into a framebuffer object, and a session over it, for the tests that
// draw. Each test gets a fresh context; a missing GL fails the test.

#include "KRXSessionContext.h"

#include "GLContext.h"

#include <QImage>
#include <QString>

#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

class QOpenGLFunctions_2_1;

class GLSessionTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override;
    void TearDown() override;

    /// Clears the framebuffer to transparent black and applies the orthographic projection.
    void clear();
    QImage pixels() { return m_context->readPixels(); }
    QOpenGLFunctions_2_1* gl() const;

    Ref<GLContext> m_context;
    Ref<KRXSessionContext> m_session;
};

/// Whether every channel of two premultiplied 0xAARRGGBB pixels differs by at most one.
::testing::AssertionResult pixelsClose(unsigned actual, unsigned expected);

/// Sets user defaults for the length of a test, in a domain of their own.
class ScopedDefaults {
public:
    explicit ScopedDefaults(std::initializer_list<std::pair<QString, bool>> values);
    ~ScopedDefaults();
    ScopedDefaults(const ScopedDefaults&) = delete;
    ScopedDefaults& operator=(const ScopedDefaults&) = delete;
};
