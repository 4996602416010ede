#include "KRXShader.h"

#include "KRXLog.h"

#include "GLTestSupport.h"
#include "TestSupport.h"

#include "Bundle.h"

#include <QOpenGLFunctions_2_1>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char* const kVertexSource = R"(
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

const char* const kFragmentSource = R"(
uniform float level;
uniform vec4 tint;
uniform mat3 placement;
void main()
{
    vec3 moved = placement * vec3(1.0, 1.0, 1.0);
    gl_FragColor = vec4(tint.rgb * level, tint.a) + vec4(0.0, 0.0, 0.0, moved.z - 1.0);
}
)";

class KRXShaderTest : public GLSessionTest {
protected:
    float uniformValue(const KRXShader& shader, const char* name)
    {
        GLfloat value = -1;
        gl()->glGetUniformfv(shader.programObject(), gl()->glGetUniformLocation(shader.programObject(), name), &value);
        return value;
    }
};

TEST_F(KRXShaderTest, CompilesAndDrawsOnTheSoftwareRenderer)
{
    Ref<KRXShader> shader = KRXShader::create(QString::fromLatin1(kVertexSource), QString::fromLatin1(kFragmentSource),
                                              {QStringLiteral("level"), QStringLiteral("tint")});
    ASSERT_TRUE(shader);
    EXPECT_NE(shader->programObject(), 0u);
    EXPECT_EQ(shader->name(), QStringLiteral("Unnamed"));
    EXPECT_FALSE(shader->isActive());
    shader->setGLFloat(0.5f, QStringLiteral("level"));
    shader->setColor(KRXColor4f{1, 0, 1, 1}, QStringLiteral("tint"));
    shader->setMat3WithAffineTransform(AffineTransform::identity(), QStringLiteral("placement"));
    shader->activate();
    gl()->glDisable(GL_TEXTURE_2D);
    gl()->glRectf(10, 10, 30, 30);
    shader->deactivate();
    EXPECT_EQ(gl()->glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(pixelsClose(pixels().pixel(20, 20), 0xFF7F007Fu));
}

TEST_F(KRXShaderTest, UniformValuesReachTheGLOnlyWhenInUseAndChanged)
{
    Ref<KRXShader> shader = KRXShader::create(QString::fromLatin1(kVertexSource), QString::fromLatin1(kFragmentSource));
    ASSERT_TRUE(shader);
    const QString level = QStringLiteral("level");

    // Set while inactive: nothing is sent until activate.
    shader->setGLFloat(0.25f, level);
    EXPECT_EQ(uniformValue(*shader, "level"), 0.0f);
    shader->activate();
    EXPECT_EQ(uniformValue(*shader, "level"), 0.25f);

    // The same value again is not sent: a value written behind the shader's back survives.
    gl()->glUniform1f(shader->locationForUniform(level), 0.75f);
    shader->setGLFloat(0.25f, level);
    EXPECT_EQ(uniformValue(*shader, "level"), 0.75f);
    // A different value is.
    shader->setGLFloat(0.5f, level);
    EXPECT_EQ(uniformValue(*shader, "level"), 0.5f);
    shader->deactivate();
}

TEST_F(KRXShaderTest, MissingUniformHasLocationMinusOne)
{
    Ref<KRXShader> shader = KRXShader::create(QString::fromLatin1(kVertexSource), QString::fromLatin1(kFragmentSource));
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->locationForUniform(QStringLiteral("absent")), -1);
    EXPECT_EQ(shader->locationForUniform(QStringLiteral("absent")), -1);
    EXPECT_FALSE(shader->isActive()); // the lookup put the program back as it was
    shader->activate();
    shader->setGLint(3, QStringLiteral("absent"));
    EXPECT_EQ(gl()->glGetError(), GLenum(GL_NO_ERROR));
    shader->deactivate();
    EXPECT_EQ(shader->locationForAttribute(QStringLiteral("absent")), -1);
}

TEST_F(KRXShaderTest, FailuresReturnNullAfterTellingTheHandler)
{
    testsupport::AssertionsAsInProgram asInProgram;
    struct Case {
        const char* name;
        QString vertex;
        QString fragment;
        const char* report;
    };
    const Case cases[] = {
        {"both null", QString(), QString(), nullptr},
        {"vertex", QStringLiteral("void main() { nonsense }"), QString(), "Couldn't load Vertex shader... aborting."},
        {"fragment", QString(), QStringLiteral("void main() { gl_FragColor = ; }"),
         "Couldn't load Fragment shader... aborting."},
        {"link", QStringLiteral("void helper(); void main() { helper(); gl_Position = vec4(0.0); }"), QString(),
         "Couldn't link shader... aborting."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::CapturedLog log;
        EXPECT_FALSE(KRXShader::create(c.vertex, c.fragment));
        const QString all = log.messages().join(u'\n');
        EXPECT_TRUE(all.contains(QStringLiteral("KRXShader failed to initialize properly"))) << all.toStdString();
        if (c.report) {
            EXPECT_TRUE(all.contains(QString::fromLatin1(c.report))) << all.toStdString();
        }
    }
}

TEST_F(KRXShaderTest, LoadsItsSourcesFromABundle)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testsupport::writeFile(folder.filePath(QStringLiteral("glow.vert")), kVertexSource);
    testsupport::writeFile(folder.filePath(QStringLiteral("glow.frag")), kFragmentSource);
    Ref<Bundle> bundle = Bundle::withPath(folder.path());
    Ref<KRXShader> shader = KRXShader::createWithShaderFileName(QStringLiteral("glow"), bundle.get());
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->name(), QStringLiteral("glow"));
    EXPECT_TRUE(shader->description().endsWith(QStringLiteral(": glow")));
    EXPECT_GE(shader->locationForUniform(QStringLiteral("level")), 0);

    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRXShader::createWithShaderFileName(QStringLiteral("missing"), bundle.get()));
}

TEST(KRXShaderQualifierTest, EqualityIsByKindAndValue)
{
    EXPECT_TRUE(KRXShaderQualifier::shaderQualifierWithGLFloat(1)->isEqual(
        KRXShaderQualifier::shaderQualifierWithGLFloat(1).get()));
    EXPECT_FALSE(KRXShaderQualifier::shaderQualifierWithGLFloat(1)->isEqual(
        KRXShaderQualifier::shaderQualifierWithGLInt(1).get()));
    EXPECT_FALSE(KRXShaderQualifier::shaderQualifierWithPoint2D({1, 2})->isEqual(
        KRXShaderQualifier::shaderQualifierWithPoint2D({1, 3}).get()));
    EXPECT_TRUE(KRXShaderQualifier::shaderQualifierWithPoint4D({1, 2, 3, 4})->isEqual(
        KRXShaderQualifier::shaderQualifierWithPoint4D({1, 2, 3, 4}).get()));
    EXPECT_FALSE(KRXShaderQualifier::shaderQualifierWithAffineTransform(AffineTransform::scale(2, 2))
                     ->isEqual(KRXShaderQualifier::shaderQualifierWithAffineTransform(AffineTransform::identity()).get()));
    EXPECT_TRUE(KRXShaderQualifier::shaderQualifierWithPoint3D({1, 2, 3})->description().endsWith(
        QStringLiteral(" {1.000000, 2.000000, 3.000000}")));
}

} // namespace
