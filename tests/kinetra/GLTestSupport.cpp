#include "GLTestSupport.h"

#include "GLPixelFormat.h"

#include "MutableDictionary.h"
#include "Number.h"
#include "UserDefaults.h"

#include <QOpenGLFunctions_2_1>

#include <cstdlib>

void GLSessionTest::SetUp()
{
    m_context = GLContext::createOffscreen(GLPixelFormat::make().get(), Size::make(kWidth, kHeight));
    ASSERT_TRUE(m_context) << "no GL context: the GL tests need an X server with GL (run them through ctest)";
    m_session = KRXSessionContext::create(Rect::makeXYWH(0, 0, kWidth, kHeight), Size::make(kWidth, kHeight), 32,
                                          m_context.get(), m_context.get(), m_context->pixelFormat());
    clear();
}

void GLSessionTest::TearDown()
{
    m_session = nullptr;
    m_context = nullptr;
}

QOpenGLFunctions_2_1* GLSessionTest::gl() const
{
    return m_context->functions();
}

void GLSessionTest::clear()
{
    m_context->makeCurrent();
    gl()->glClearColor(0, 0, 0, 0);
    gl()->glClear(GL_COLOR_BUFFER_BIT);
    m_session->applyOrthoProjection();
}

::testing::AssertionResult pixelsClose(unsigned actual, unsigned expected)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 1)
            return ::testing::AssertionFailure() << QString::number(actual, 16).toStdString() << " is not within 1 of "
                                                 << QString::number(expected, 16).toStdString();
    }
    return ::testing::AssertionSuccess();
}

namespace {
const QString kScopedDefaultsDomain = QStringLiteral("KinetraTests");
} // namespace

ScopedDefaults::ScopedDefaults(std::initializer_list<std::pair<QString, bool>> values)
{
    Ref<MutableDictionary> domain = MutableDictionary::make();
    for (const auto& [key, value] : values)
        domain->setObject(Number::fromBool(value), key);
    UserDefaults::standard().setVolatileDomain(*domain, kScopedDefaultsDomain);
}

ScopedDefaults::~ScopedDefaults()
{
    UserDefaults::standard().removeVolatileDomain(kScopedDefaultsDomain);
}
