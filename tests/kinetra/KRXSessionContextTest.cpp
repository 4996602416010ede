#include "KRXSessionContext.h"

#include "KRXCapabilities.h"
#include "KRXLog.h"
#include "KRXTexturedRectangle.h"

#include "GLTestSupport.h"
#include "TestSupport.h"

#include "ImageFilterContext.h"

#include "Exception.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "PointerValue.h"
#include "String.h"

#include <QOpenGLFunctions_2_1>

#include <gtest/gtest.h>

namespace {

using KRXSessionContextTest = GLSessionTest;

TEST_F(KRXSessionContextTest, CapabilitiesOfMesaSoftwareRenderer)
{
    KRXCapabilities* capabilities = m_session->capabilities();
    EXPECT_EQ(capabilities->videoCardClass(), 3);
    EXPECT_TRUE(capabilities->supportsSingleTexture());
    EXPECT_TRUE(capabilities->valueForCapability(kKRXSingleTextureSupported));
    EXPECT_FLOAT_EQ(capabilities->glslVersion(), 1.0f);
    EXPECT_GE(capabilities->openGLVersion(), 2.1f);
    EXPECT_TRUE(capabilities->supportsFBO());
    EXPECT_TRUE(capabilities->supportsVBO());
    EXPECT_TRUE(capabilities->valueForCapability(QStringLiteral("GL_ARB_vertex_shader")));
    EXPECT_FALSE(capabilities->valueForCapability(kKRX7300GTWorkaround));
    const Ref<Number> cardClass = objectCast<Number>(capabilities->valueForCapability(kKRXVideoCardClass));
    ASSERT_TRUE(cardClass);
    EXPECT_EQ(cardClass->intValue(), 3);
    const Ref<String> renderer = objectCast<String>(capabilities->valueForCapability(kKRXRenderer));
    ASSERT_TRUE(renderer);
    EXPECT_TRUE(renderer->string().startsWith(QStringLiteral("llvmpipe"))) << renderer->string().toStdString();
    // An offscreen framebuffer object has one colour buffer, so frames end with glFlush.
    EXPECT_FALSE(m_session->doubleBuffered());
    // llvmpipe reports its memory through GLX_MESA_query_renderer.
    EXPECT_GT(m_session->totalVRAM(), 0);
    EXPECT_FALSE(m_session->usingRage128());
}

TEST_F(KRXSessionContextTest, CapabilityListIsLoggedWhenAsked)
{
    ScopedDefaults on({{QStringLiteral("KRX_LogCapabilities"), true}});
    testsupport::CapturedLog log;
    Ref<KRXSessionContext> session = KRXSessionContext::create(Rect::zero(), Size::make(kWidth, kHeight), 32, nullptr,
                                                               m_context.get(), nullptr);
    const QStringList messages = log.messages();
    ASSERT_GE(messages.size(), 3);
    EXPECT_EQ(messages.first(), QStringLiteral("KRXCapabilities List BEGIN ----------------"));
    EXPECT_EQ(messages.last(), QStringLiteral("KRXCapabilities List END   ----------------"));
    EXPECT_EQ(messages[1], QStringLiteral("CAPABILITY\tkKRXVendor\tMesa/X.org"));
    EXPECT_TRUE(messages.contains(QStringLiteral("CAPABILITY\tkKRXVideoCardClass\t3")));
}

TEST_F(KRXSessionContextTest, RequirementsCompareAgainstTheCapabilities)
{
    KRXCapabilities* capabilities = m_session->capabilities();
    const int maxSize = objectCast<Number>(capabilities->valueForCapability(kKRXMaxTextureSize))->intValue();
    ASSERT_GT(maxSize, 0);
    struct Case {
        const char* key;
        Ref<Object> value;
        bool satisfied;
    };
    const Case cases[] = {
        {"kKRXMaxTextureSize >=", Number::fromInt(maxSize), true},
        {"kKRXMaxTextureSize", Number::fromInt(maxSize), true},
        {"kKRXMaxTextureSize", Number::fromInt(maxSize + 1), false},
        {"  kKRXMaxTextureSize <  ", Number::fromInt(maxSize + 1), true},
        {"kKRXMaxTextureSize=<", Number::fromInt(maxSize - 1), false},
        {"kKRXMaxTextureSize ==", Number::fromInt(maxSize), true},
        {"kKRXMaxTextureSize <>", Number::fromInt(maxSize), false},
        {"kKRXVideoCardClass >", Number::fromInt(2), true},
        {"kKRXRenderer", Number::fromInt(1), false},
        {"kKRXVendor ==", str("Mesa/X.org"), true},
        {"kKRXNoSuchCapability !=", Number::fromInt(7), true},
        {"kKRXNoSuchCapability ==", Number::fromInt(7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(capabilities->satisfiesCapabilities(*Dictionary::make({{c.key, c.value}})), c.satisfied);
    }
    EXPECT_TRUE(capabilities->satisfiesCapabilities(*Dictionary::make()));
}

TEST(KRXCapabilitiesTest, CardClassAndVersionNumberFromStrings)
{
    struct Case {
        const char* renderer;
        int cardClass;
    };
    const Case cases[] = {
        {"ATi Rage 128 Pro", 1},     {"ATI Rage 128", 3},    {"ATI Radeon OpenGL Engine", 2},
        {"ATI Radeon 7500", 2},      {"ATI Radeon 9200", 2}, {"GeForce4 MX", 2},
        {"NVIDIA GeForce 7300 GT", 3}, {"llvmpipe (LLVM 15)", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(KRXCapabilities::videoCardClassForRenderer(QString::fromLatin1(c.renderer)), c.cardClass);
    }
    EXPECT_FLOAT_EQ(KRXCapabilities::leadingFloatValue(QStringLiteral("4.5 (Compatibility Profile) Mesa 22.3.6")), 4.5f);
    EXPECT_FLOAT_EQ(KRXCapabilities::leadingFloatValue(QStringLiteral("2.1.2 NVIDIA")), 2.1f);
    EXPECT_EQ(KRXCapabilities::leadingFloatValue(QStringLiteral("OpenGL ES")), 0.0f);
    // Memory beyond 2 GB stays at the largest int instead of wrapping to a negative size.
    EXPECT_EQ(KRXVRAMBytesFromMegabytes(256), 256 * 1024 * 1024);
    EXPECT_EQ(KRXVRAMBytesFromMegabytes(24103), 2147483647);
}

TEST_F(KRXSessionContextTest, DrawablesTakeIdentifiersFromOneHundred)
{
    EXPECT_EQ(m_session->newTDUniqueID(), 100);
    EXPECT_EQ(m_session->newTDUniqueID(), 101);
    EXPECT_EQ(m_session->newTDUniqueID(), 102);
}

TEST_F(KRXSessionContextTest, ClipStackScissorsToTheIntersection)
{
    Ref<KRXSessionContext> session = KRXSessionContext::create(Rect::makeXYWH(0, 0, 800, 600), Size::make(800, 600),
                                                               32, nullptr, m_context.get(), nullptr);
    GLint box[4] = {};
    session->enableClipping(Rect::makeXYWH(10.7f, 20.2f, 100.5f, 50.9f));
    EXPECT_TRUE(gl()->glIsEnabled(GL_SCISSOR_TEST));
    gl()->glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{10, 529, 101, 51}));

    session->enableClipping(Rect::makeXYWH(50, 40, 200, 100));
    gl()->glGetIntegerv(GL_SCISSOR_BOX, box);
    // (50, 40) to (111.2, 71.1): width trunc(111.2 − 50) = 61, height trunc(71.1 − 40) = 31.
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{50, 529, 61, 31}));

    session->disableClipping();
    gl()->glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{10, 529, 101, 51}));
    EXPECT_TRUE(session->isClipped());

    session->disableClipping();
    EXPECT_FALSE(gl()->glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(session->isClipped());
    try {
        session->disableClipping();
        ADD_FAILURE() << "an unbalanced pop must raise";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), ExceptionName::Generic);
        EXPECT_EQ(exception.reason(), QStringLiteral("disableClipping called more often than enableClipping"));
    }
    EXPECT_FALSE(session->isClipped());
}

TEST_F(KRXSessionContextTest, FlippedClipKeepsTheTopLeftOriginAndForcedDisableEmpties)
{
    m_session->setFlipped(true);
    m_session->enableClipping(Rect::makeXYWH(10.7f, 20.2f, 100.5f, 50.9f));
    m_session->enableClipping(Rect::makeXYWH(500, 500, 10, 10)); // disjoint: an empty scissor
    GLint box[4] = {};
    gl()->glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{0, 0, 0, 0}));
    m_session->forceDisableClipping();
    EXPECT_FALSE(m_session->isClipped());
    EXPECT_FALSE(gl()->glIsEnabled(GL_SCISSOR_TEST));
    m_session->forceDisableClipping(); // an empty stack changes nothing
    EXPECT_FALSE(gl()->glIsEnabled(GL_SCISSOR_TEST));
}

TEST(KRXSessionBestFitTest, FitsTheSlideIntoTheDisplay)
{
    const Size slide = Size::make(800, 600);
    const Size display = Size::make(1024, 768);
    EXPECT_EQ(KRXSessionContext::bestFit(slide, display, false), Rect::makeXYWH(112, 84, 800, 600));
    long numerator = 0;
    long denominator = 0;
    KRXSessionContext::ratioForBestFit(slide, display, &numerator, &denominator, true);
    EXPECT_EQ(numerator, 1024);
    EXPECT_EQ(denominator, 800);
    EXPECT_EQ(KRXSessionContext::bestFit(slide, display, true), Rect::makeXYWH(0, 0, 1024, 768));
    // A wider display fits by height and centres horizontally; a smaller one shrinks the slide.
    EXPECT_EQ(KRXSessionContext::bestFit(slide, Size::make(1000, 300), false), Rect::makeXYWH(300, 0, 400, 300));
    KRXSessionContext::ratioForBestFit(slide, Size::make(400, 600), &numerator, &denominator, false);
    EXPECT_EQ(numerator, 400);
    EXPECT_EQ(denominator, 800);
}

TEST_F(KRXSessionContextTest, ProjectionsAndTargets)
{
    EXPECT_FLOAT_EQ(m_session->perspectiveProjectionFOV(), 20.0f);
    m_session->applyDefaultProjection();
    EXPECT_EQ(m_session->frontFacing(), unsigned(GL_CCW));
    GLint winding = 0;
    gl()->glGetIntegerv(GL_FRONT_FACE, &winding);
    EXPECT_EQ(winding, GL_CCW);
    // The plane z = 0 maps one to one; nearer points spread out from the centre.
    EXPECT_EQ(m_session->flattenCoordinates({100, 200, 0}), Point::make(100, 200));
    const Point nearer = m_session->flattenCoordinates({kWidth / 2.0f + 100, kHeight / 2.0f, 100});
    EXPECT_GT(nearer.x, kWidth / 2.0f + 100);
    m_session->setFlipped(true);
    m_session->applyDefaultProjection();
    gl()->glGetIntegerv(GL_FRONT_FACE, &winding);
    EXPECT_EQ(winding, GL_CW);

    m_session->enableTarget(0x84F5);
    EXPECT_TRUE(gl()->glIsEnabled(0x84F5));
    EXPECT_FALSE(gl()->glIsEnabled(GL_TEXTURE_2D));
    m_session->enableTarget(12345);
    EXPECT_FALSE(gl()->glIsEnabled(0x84F5));
    EXPECT_TRUE(gl()->glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(KRXSessionContextTest, OrthographicProjectionPutsTheOriginTopLeftUnlessFlipped)
{
    m_session->setDisplaySize(Size::make(kWidth, kHeight));
    gl()->glDisable(GL_TEXTURE_2D);
    gl()->glColor4f(1, 0, 0, 1);
    gl()->glRectf(0, 0, 10, 10);
    m_session->setFlipped(true);
    m_session->applyOrthoProjection();
    gl()->glColor4f(0, 0, 1, 1);
    gl()->glRectf(0, 0, 10, 10);
    const QImage image = pixels();
    EXPECT_TRUE(pixelsClose(image.pixel(5, 5), 0xFFFF0000u));
    EXPECT_TRUE(pixelsClose(image.pixel(5, kHeight - 5), 0xFF0000FFu));
}

TEST_F(KRXSessionContextTest, GoingAwayNotificationInvalidatesSessionsOfThatKeyOnly)
{
    int otherKey = 0;
    Ref<KRXSessionContext> unkeyed = KRXSessionContext::create(Rect::zero(), Size::make(kWidth, kHeight), 32, nullptr,
                                                               m_context.get(), nullptr);
    NotificationCenter::defaultCenter().postNotificationName(KRXGLContextIsGoingAwayNotification,
                                                             PointerValue::make(&otherKey).get());
    EXPECT_FALSE(m_session->contextIsInvalid());
    NotificationCenter::defaultCenter().postNotificationName(KRXGLContextIsGoingAwayNotification,
                                                             PointerValue::make(m_context.get()).get());
    EXPECT_TRUE(m_session->contextIsInvalid());
    EXPECT_FALSE(unkeyed->contextIsInvalid());
}

TEST_F(KRXSessionContextTest, FilterContextIsMadeOnceForTheGLContext)
{
    ImageFilterContext* filter = m_session->ixContext();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter, m_session->ixContext());
    EXPECT_EQ(filter->glContext(), m_context.get());
    EXPECT_EQ(filter->pixelFormat(), m_context->pixelFormat());
    EXPECT_EQ(filter->outputColorSpace(), Color::Space::DeviceRGB);
    EXPECT_TRUE(KRXSessionContext::texturedRectangleClass().isSubclassOf(KRXTexturedDrawable::staticClass()));
}

TEST_F(KRXSessionContextTest, FlushFrameLogsUnderTheTextureCategory)
{
    ScopedDefaults on({{QStringLiteral("KRX_LogTextureInfo"), true}});
    KRXsetLogLevel(100);
    testsupport::CapturedLog log;
    m_session->flushFrame();
    KRXsetLogLevel(1);
    EXPECT_TRUE(log.messages().contains(QStringLiteral("flushing")));
}

} // namespace
