#include "KRXParticleSystem.h"

#include "KRXCapabilities.h"
#include "KRXGL.h"
#include "KRXParticleData.h"
#include "KRXShader.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Bundle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TV_DEFINE_CLASS(KRXParticleSystem, Object)

const KRXPoint2D KRXPoint2DZero = {};
const KRXPoint3D KRXPoint3DZero = {};
const KRXPoint4D KRXPoint4DZero = {};
const KRXColor4f KRXColor4fZero = {};

namespace {

long krxParticleGridCount(float width, float height, long side)
{
    return long(std::ceil(width / float(side))) * long(std::ceil(height / float(side)));
}

} // namespace

KRXParticleSystem::~KRXParticleSystem()
{
    deleteBuffers();
}

double KRXParticleSystem::randomUnit()
{
    return double(random()) / 2147483647.0;
}

Size KRXParticleSystem::gridForParticleSize(Size particleSize, Size objectSize)
{
    return Size::make(std::ceil(objectSize.width / particleSize.width), std::ceil(objectSize.height / particleSize.height));
}

Size KRXParticleSystem::particleSystemSizeWithRequestedNumber(unsigned count, Size objectSize, bool randomStartingPoint)
{
    const float width = objectSize.width;
    const float height = objectSize.height;
    if (width * height == 0 || randomStartingPoint || count == 1)
        return Size::make(float(count), 1);
    if (double(count) >= double(width) * double(height))
        return Size::make(width, height);
    const long wanted = count == 0 ? 1 : long(count);
    long side = std::lround(std::sqrt(double(width) * double(height)));
    long taken = side;
    long current = krxParticleGridCount(width, height, side);
    if (current > wanted) {
        long previous = side;
        while (current > wanted && side > 2) {
            previous = side;
            ++side;
            current = krxParticleGridCount(width, height, side);
        }
        taken = current == wanted ? side : previous;
        if (current > wanted)
            taken = side;
    } else if (current < wanted) {
        while (current < wanted && side > 2) {
            --side;
            current = krxParticleGridCount(width, height, side);
        }
        taken = side;
    }
    if (side <= 2 || taken <= 2)
        return Size::make(std::ceil(width / 2), std::ceil(height / 2));
    return Size::make(std::ceil(width / float(taken)), std::ceil(height / float(taken)));
}

QStringList KRXParticleSystem::shaderUniforms()
{
    return {QStringLiteral("Texture"), QStringLiteral("ParticleTexture"), QStringLiteral("AlphaType"),
            QStringLiteral("Percent"), QStringLiteral("Duration"), QStringLiteral("Opacity")};
}

QStringList KRXParticleSystem::shaderAttributes()
{
    return {QStringLiteral("Color"), QStringLiteral("Speed"), QStringLiteral("Rotation"), QStringLiteral("Scale"),
            QStringLiteral("LifeSpan")};
}

bool KRXParticleSystem::supportsParticleShaderWithCapabilities(KRXCapabilities* capabilities)
{
    return capabilities && capabilities->supportsSingleTexture() && capabilities->supportsVBO() &&
           capabilities->glslVersion() >= 1.0f;
}

void KRXParticleSystem::initWithParticleSize(Size particleSize, Size particleSystemSize, Size objectSize,
                                             Size slideSize, float duration, int direction, int alphaType,
                                             KRXShader* shader)
{
    const int vertices = numberOfVerticesPerParticle();
    if (vertices != 1 && vertices != 4) {
        mShouldDraw = false;
        KRU_FAIL("KRXParticleSystem: We don't support %i vertices per particle... aborting init.", vertices);
        return;
    }
    mParticleSize = particleSize;
    mParticleSystemSize = particleSystemSize;
    mObjectSize = objectSize;
    mSlideSize = slideSize;
    mDuration = duration;
    mDirection = direction;
    mAlphaType = alphaType;
    mShouldDraw = true;
    mNumParticles = int(particleSystemSize.width * particleSystemSize.height);
    mShader = Ref<KRXShader>::retain(shader);
    if (useGLSL() && mShouldDraw)
        setupShader();
    const std::size_t entries = std::size_t(std::max(0, mNumParticles)) * std::size_t(vertices);
    mVertices.assign(entries, KRXPoint4DZero);
    if (mNumTextures > 0)
        mTexCoords.assign(entries * std::size_t(2 * mNumTextures), 0.0f);
    if (useVisibilities())
        mVisibilities.assign(entries, 0);
    auto hasAttribute = [&](const char* name) {
        return mShader && mShader->locationForAttribute(QString::fromLatin1(name)) != -1;
    };
    if (hasAttribute("Color"))
        mColors.assign(entries, KRXColor4fZero);
    if (hasAttribute("Speed"))
        mSpeeds.assign(entries, KRXPoint3DZero);
    if (hasAttribute("Rotation"))
        mRotations.assign(entries, KRXPoint3DZero);
    if (hasAttribute("Scale"))
        mScales.assign(entries, 0.0f);
    if (hasAttribute("LifeSpan"))
        mLifeSpans.assign(entries, KRXLifeSpan{});
}

void KRXParticleSystem::setupShader()
{
    if (!mShader) {
        const QString vertex = vertexShaderString();
        const QString fragment = fragmentShaderString();
        if (vertex.isNull() && fragment.isNull()) {
            const QString name = shaderFilename().isNull() ? className() : shaderFilename();
            Ref<Bundle> bundle = Bundle::forClass(objectClass());
            mShader = KRXShader::createWithShaderFileName(name, bundle.get(), shaderUniforms(), shaderAttributes());
        } else {
            mShader = KRXShader::create(vertex, fragment, shaderUniforms(), shaderAttributes());
        }
    }
    if (!mShader) {
        KRULog(1, "Shader did not load!");
        return;
    }
    mShader->activate();
    mNumTextures = 0;
    const bool hasTexture = mShader->locationForUniform(QStringLiteral("Texture")) != -1;
    if (hasTexture) {
        ++mNumTextures;
        mShader->setGLint(0, QStringLiteral("Texture"));
    }
    if (mShader->locationForUniform(QStringLiteral("ParticleTexture")) != -1) {
        ++mNumTextures;
        mUseParticleTexture = 1;
        mShader->setGLint(hasTexture ? 1 : 0, QStringLiteral("ParticleTexture"));
    }
    if (mShader->locationForUniform(QStringLiteral("AlphaType")) != -1)
        mShader->setGLFloat(mAlphaType == 27 ? 2.0f : mAlphaType == 36 ? 1.0f : 0.0f, QStringLiteral("AlphaType"));
    if (mShader->locationForUniform(QStringLiteral("Duration")) != -1)
        mShader->setGLFloat(mDuration, QStringLiteral("Duration"));
    mShader->deactivate();
}

void KRXParticleSystem::setupWithGLTextureTarget(unsigned target, bool textureInvertedY, Size particleTextureSize,
                                                 bool reverseDrawOrder)
{
    p_setupParticleDataWithGLTextureTarget(target, textureInvertedY);
    p_setupTextureDataWithParticleTextureSize(particleTextureSize);
    if (reverseDrawOrder)
        p_reverseDrawOrder();
}

void KRXParticleSystem::p_setupParticleDataWithGLTextureTarget(unsigned target, bool invertedY)
{
    const int v = numberOfVerticesPerParticle();
    const int objectWidth = int(mObjectSize.width);
    const int objectHeight = int(mObjectSize.height);
    // The texture is read at its own size, which may differ from the object's: sampling stays
    // inside both.
    std::vector<std::uint32_t> pixels;
    int pixelsWide = 0;
    int pixelsHigh = 0;
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (target && !useRandomColors() && gl) {
        GLint textureWidth = 0;
        GLint textureHeight = 0;
        gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &textureWidth);
        gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &textureHeight);
        if (textureWidth > 0 && textureHeight > 0) {
            pixels.assign(std::size_t(textureWidth) * std::size_t(textureHeight), 0);
            gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            gl->glGetTexImage(target, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
            pixelsWide = int(textureWidth); // the row stride
            pixelsHigh = std::min(int(textureHeight), objectHeight);
        }
    }
    const int sampleWidth = std::min(pixelsWide, objectWidth);
    const float pw = mParticleSize.width;
    const float ph = mParticleSize.height;
    const int wide = particlesWide();
    const int high = particlesHigh();
    const bool usesVisibilities = !mVisibilities.empty();
    const bool objectCoordinates = !mTexCoords.empty() && (mNumTextures == 2 || !mUseParticleTexture);
    const std::size_t stride = std::size_t(2 * mNumTextures);
    mNumVisibleParticles = 0;
    for (int y = 0; y < high; ++y) {
        for (int x = 0; x < wide; ++x) {
            const Point indexPoint = Point::make(float(x), float(y));
            const int index = indexFromPoint(indexPoint);
            const std::size_t first = std::size_t(index) * std::size_t(v);
            if (first + std::size_t(v) > mVertices.size())
                continue;
            const float left = float(x) * pw;
            const float top = float(y) * ph;
            const float sampleTop = invertedY ? std::max(0.0f, float(objectHeight) - (top + ph)) : top;
            const float sampleLeft = std::max(0.0f, left);
            bool visible = true;
            if (!pixels.empty()) {
                double red = 0, green = 0, blue = 0, alpha = 0, weight = 0;
                for (int row = int(sampleTop); row < int(sampleTop + ph) && row < pixelsHigh; ++row) {
                    for (int column = int(sampleLeft); column < int(sampleLeft + pw) && column < sampleWidth; ++column) {
                        const std::uint32_t pixel = pixels[std::size_t(row) * std::size_t(pixelsWide) + std::size_t(column)];
                        const double a = double((pixel >> 24) & 0xFF) / 255.99;
                        if (mColors.empty()) {
                            alpha += a;
                            continue;
                        }
                        double w = 1;
                        if (pw > 1) {
                            const double dx = 2.0 * (column - sampleLeft) / pw - 1;
                            const double dy = 2.0 * (row - sampleTop) / ph - 1;
                            w = (1 - dx * dx) + (1 - dy * dy);
                        }
                        if (a > 0) {
                            red += double((pixel >> 16) & 0xFF) / 255.99 * w / a;
                            green += double((pixel >> 8) & 0xFF) / 255.99 * w / a;
                            blue += double(pixel & 0xFF) / 255.99 * w / a;
                            alpha += a * w;
                            weight += w;
                        }
                    }
                }
                visible = alpha > 0;
                if (!mColors.empty() && (visible || !usesVisibilities)) {
                    const double divisor = weight == 0 ? 1 : weight;
                    const KRXColor4f colour{float(red / divisor), float(green / divisor), float(blue / divisor),
                                            float(alpha / divisor)};
                    std::fill_n(mColors.begin() + std::ptrdiff_t(first), v, colour);
                }
            }
            if (usesVisibilities) {
                if (visible && useRandomVisibilities())
                    visible = randomVisibilityAtIndexPoint(indexPoint);
                std::fill_n(mVisibilities.begin() + std::ptrdiff_t(first), v, std::uint8_t(visible ? 1 : 0));
            }
            if (visible)
                ++mNumVisibleParticles;

            KRXPoint2D start{left, top};
            if (useRandomStartingPoint())
                start = randomStartingPointAtIndexPoint(indexPoint);
            const float cx = start.x + pw / 2;
            const float cy = start.y + ph / 2;
            if (v == 1) {
                mVertices[first] = {start.x, start.y, cx, cy};
            } else {
                mVertices[first] = {start.x, start.y, cx, cy};
                mVertices[first + 1] = {start.x + pw, start.y, cx, cy};
                mVertices[first + 2] = {start.x + pw, start.y + ph, cx, cy};
                mVertices[first + 3] = {start.x, start.y + ph, cx, cy};
            }
            if (objectCoordinates) {
                const float y0 = invertedY ? float(objectHeight) - start.y : start.y;
                const float y1 = invertedY ? y0 - ph : y0 + ph;
                const KRXPoint2D corners[4] = {{start.x, y0}, {start.x + pw, y0}, {start.x + pw, y1}, {start.x, y1}};
                for (int i = 0; i < v; ++i) {
                    float* slot = mTexCoords.data() + (first + std::size_t(i)) * stride;
                    slot[0] = corners[i].x;
                    slot[1] = corners[i].y;
                }
            }
            if (usesVisibilities && !visible)
                continue;
            if (!mSpeeds.empty())
                std::fill_n(mSpeeds.begin() + std::ptrdiff_t(first), v, randomSpeedAtIndexPoint(indexPoint));
            if (!mRotations.empty())
                std::fill_n(mRotations.begin() + std::ptrdiff_t(first), v, randomRotationAtIndexPoint(indexPoint));
            if (!mScales.empty())
                std::fill_n(mScales.begin() + std::ptrdiff_t(first), v, randomScaleAtIndexPoint(indexPoint));
            if (!mLifeSpans.empty())
                std::fill_n(mLifeSpans.begin() + std::ptrdiff_t(first), v, randomLifeSpanAtIndexPoint(indexPoint));
            if (!mColors.empty() && useRandomColors())
                std::fill_n(mColors.begin() + std::ptrdiff_t(first), v, randomColorAtIndexPoint(indexPoint));
        }
    }
    if (mNumVisibleParticles == mNumParticles)
        std::vector<std::uint8_t>().swap(mVisibilities);
    if (mVisibilities.empty())
        mNumVisibleParticles = mNumParticles;
    mInitialized = true;
    mShouldDraw = mNumVisibleParticles > 0;
}

void KRXParticleSystem::p_setupTextureDataWithParticleTextureSize(Size size)
{
    if (!mUseParticleTexture || (size.width == 0 && size.height == 0))
        return;
    if (mTexCoords.empty()) {
        KRU_FAIL("Trying to set particle texture without valid GLSL texture!");
        return;
    }
    const int v = numberOfVerticesPerParticle();
    if (v != 1 && v != 4) {
        KRU_FAIL("Number of vertices per pixel not 1 or 4!");
        return;
    }
    const std::size_t stride = std::size_t(2 * mNumTextures);
    const std::size_t last = stride - 2;
    const KRXPoint2D corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    const std::size_t vertices = mTexCoords.size() / stride;
    for (std::size_t vertex = 0; vertex < vertices; ++vertex) {
        const KRXPoint2D corner = corners[v == 1 ? 0 : vertex % 4];
        mTexCoords[vertex * stride + last] = corner.x;
        mTexCoords[vertex * stride + last + 1] = corner.y;
    }
}

void KRXParticleSystem::p_reverseDrawOrder()
{
    if (!mShouldDraw)
        return;
    const int v = numberOfVerticesPerParticle();
    const int entries = mNumParticles * v;
    reverseParticleDataInArray(mVertices, entries, v);
    // The texture coordinates are floats, 2 × textures of them a vertex.
    reverseParticleDataInArray(mTexCoords, entries * 2 * mNumTextures, v * 2 * mNumTextures);
    reverseParticleDataInArray(mVisibilities, entries, v);
    reverseParticleDataInArray(mColors, entries, v);
    reverseParticleDataInArray(mSpeeds, entries, v);
    reverseParticleDataInArray(mRotations, entries, v);
    reverseParticleDataInArray(mScales, entries, v);
    reverseParticleDataInArray(mLifeSpans, entries, v);
}

void KRXParticleSystem::p_setupVBOs()
{
    if (!useGLSL() || !mShouldDraw)
        return;
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return;
    const int v = numberOfVerticesPerParticle();
    const int allVertices = mNumParticles * v;
    int visibleVertices = allVertices;
    if (!mVisibilities.empty())
        visibleVertices = int(std::count_if(mVisibilities.begin(), mVisibilities.end(), [](std::uint8_t b) { return b != 0; }));
    const std::vector<std::uint8_t>* visibilities = mVisibilities.empty() ? nullptr : &mVisibilities;
    if (v == 1) {
        std::vector<KRXPoint2D> centres;
        centres.reserve(mVertices.size());
        for (const KRXPoint4D& vertex : mVertices)
            centres.push_back({vertex.z, vertex.w});
        std::vector<KRXPoint4D>().swap(mVertices);
        mGLVerticesVBO = setupVBOWithData(centres, allVertices, visibilities, visibleVertices);
    } else {
        mGLVerticesVBO = setupVBOWithData(mVertices, allVertices, visibilities, visibleVertices);
    }
    if (mNumTextures == 1) {
        std::vector<KRXPoint2D> coordinates;
        for (std::size_t i = 0; i + 1 < mTexCoords.size(); i += 2)
            coordinates.push_back({mTexCoords[i], mTexCoords[i + 1]});
        std::vector<float>().swap(mTexCoords);
        mGLTexCoordsVBO = setupVBOWithData(coordinates, allVertices, visibilities, visibleVertices);
    } else if (mNumTextures == 2) {
        std::vector<KRXPoint4D> coordinates;
        for (std::size_t i = 0; i + 3 < mTexCoords.size(); i += 4)
            coordinates.push_back({mTexCoords[i], mTexCoords[i + 1], mTexCoords[i + 2], mTexCoords[i + 3]});
        std::vector<float>().swap(mTexCoords);
        mGLTexCoordsVBO = setupVBOWithData(coordinates, allVertices, visibilities, visibleVertices);
    }
    mGLColorsVBO = setupVBOWithData(mColors, allVertices, visibilities, visibleVertices);
    mGLSpeedsVBO = setupVBOWithData(mSpeeds, allVertices, visibilities, visibleVertices);
    mGLRotationsVBO = setupVBOWithData(mRotations, allVertices, visibilities, visibleVertices);
    mGLScalesVBO = setupVBOWithData(mScales, allVertices, visibilities, visibleVertices);
    mGLLifeSpansVBO = setupVBOWithData(mLifeSpans, allVertices, visibilities, visibleVertices);
    std::vector<std::uint8_t>().swap(mVisibilities);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    mNumParticles = visibleVertices / v;
    mNumVisibleParticles = mNumParticles;
}

void KRXParticleSystem::deleteBuffers()
{
    unsigned* buffers[] = {&mGLVerticesVBO, &mGLTexCoordsVBO, &mGLColorsVBO, &mGLSpeedsVBO,
                           &mGLRotationsVBO, &mGLScalesVBO, &mGLLifeSpansVBO};
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    for (unsigned* buffer : buffers) {
        if (*buffer && gl)
            gl->glDeleteBuffers(1, buffer);
        *buffer = 0;
    }
}

void KRXParticleSystem::drawGLSLWithPercent(float percent, float opacity)
{
    if (!mShouldDraw)
        return;
    if (!useGLSL()) {
        KRULog(1, "Trying to draw with GLSL when you promised not to. :(");
        return;
    }
    if (!mShader) {
        KRULog(1, "Shader did not load... unable to draw.");
        return;
    }
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return;
    if (!mInitialized)
        p_setupParticleDataWithGLTextureTarget(0, false);
    if (!mGLVerticesVBO)
        p_setupVBOs();
    if (!mGLVerticesVBO || mNumParticles <= 0)
        return;
    const int v = numberOfVerticesPerParticle();
    gl->glBindBuffer(GL_ARRAY_BUFFER, mGLVerticesVBO);
    gl->glEnableClientState(GL_VERTEX_ARRAY);
    gl->glVertexPointer(v == 1 ? 2 : 4, GL_FLOAT, 0, nullptr);
    if (mGLTexCoordsVBO) {
        gl->glBindBuffer(GL_ARRAY_BUFFER, mGLTexCoordsVBO);
        gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl->glTexCoordPointer(2 * mNumTextures, GL_FLOAT, 0, nullptr);
    }
    struct Attribute {
        const char* name;
        unsigned buffer;
        int components;
    };
    const Attribute attributes[] = {{"Color", mGLColorsVBO, 4},    {"Speed", mGLSpeedsVBO, 3},
                                    {"Rotation", mGLRotationsVBO, 3}, {"Scale", mGLScalesVBO, 1},
                                    {"LifeSpan", mGLLifeSpansVBO, 2}};
    std::vector<int> enabled;
    for (const Attribute& attribute : attributes) {
        if (!attribute.buffer)
            continue;
        const int location = mShader->locationForAttribute(QString::fromLatin1(attribute.name));
        if (location < 0)
            continue;
        gl->glBindBuffer(GL_ARRAY_BUFFER, attribute.buffer);
        gl->glEnableVertexAttribArray(GLuint(location));
        gl->glVertexAttribPointer(GLuint(location), attribute.components, GL_FLOAT, GL_FALSE, 0, nullptr);
        enabled.push_back(location);
    }
    if (mShader->locationForUniform(QStringLiteral("Percent")) != -1)
        mShader->setGLFloat(percent, QStringLiteral("Percent"));
    if (mShader->locationForUniform(QStringLiteral("Opacity")) != -1)
        mShader->setGLFloat(opacity, QStringLiteral("Opacity"));
    mShader->activate();
    if (v == 1) {
        gl->glPointSize(mParticleSize.width);
        gl->glDrawArrays(GL_POINTS, 0, mNumParticles);
        gl->glPointSize(1);
    } else {
        gl->glDrawArrays(GL_QUADS, 0, mNumParticles * 4);
    }
    mShader->deactivate();
    for (int location : enabled)
        gl->glDisableVertexAttribArray(GLuint(location));
    if (mGLTexCoordsVBO)
        gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl->glDisableClientState(GL_VERTEX_ARRAY);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

int KRXParticleSystem::indexFromPoint(Point indexPoint) const
{
    return int(std::max(0.0f, indexPoint.y * mParticleSystemSize.width + indexPoint.x));
}

Point KRXParticleSystem::indexPointFromIndex(int index) const
{
    const int wide = std::max(1, particlesWide());
    return Point::make(float(index % wide), float(index / wide));
}

long KRXParticleSystem::firstEntry(int index) const
{
    if (index < 0 || index >= mNumParticles)
        return -1;
    return long(index) * numberOfVerticesPerParticle();
}

double KRXParticleSystem::lifeSpanPercentWithIndex(int index, float percent) const
{
    const long first = firstEntry(index);
    if (mLifeSpans.empty() || first < 0 || std::size_t(first) >= mLifeSpans.size())
        return percent;
    const KRXLifeSpan span = mLifeSpans[std::size_t(first)];
    return (double(percent) - span.start) / span.length;
}

bool KRXParticleSystem::particleIsVisibleAtIndex(int index, float percent) const
{
    const long first = firstEntry(index);
    if (!mVisibilities.empty() && first >= 0 && std::size_t(first) < mVisibilities.size() && !mVisibilities[std::size_t(first)])
        return false;
    if (mLifeSpans.empty())
        return true;
    const double l = lifeSpanPercentWithIndex(index, percent);
    return l >= 0 && l <= 1;
}

KRXPoint3D KRXParticleSystem::positionAtIndex(int index, float percent) const
{
    const long first = firstEntry(index);
    if (first < 0 || !particleIsVisibleAtIndex(index, percent) || mSpeeds.empty() || mVertices.empty() ||
        std::size_t(first) >= mSpeeds.size() || std::size_t(first) >= mVertices.size())
        return KRXPoint3DZero;
    const KRXPoint4D vertex = mVertices[std::size_t(first)];
    return positionWithPercent(float(lifeSpanPercentWithIndex(index, percent)), {vertex.x, vertex.y},
                               mSpeeds[std::size_t(first)]);
}

KRXPoint3D KRXParticleSystem::rotationAtIndex(int index, float percent) const
{
    const long first = firstEntry(index);
    if (first < 0 || !particleIsVisibleAtIndex(index, percent) || std::size_t(first) >= mRotations.size())
        return KRXPoint3DZero;
    return rotationWithPercent(float(lifeSpanPercentWithIndex(index, percent)), mRotations[std::size_t(first)]);
}

float KRXParticleSystem::scaleAtIndex(int index, float percent) const
{
    const long first = firstEntry(index);
    if (first < 0 || !particleIsVisibleAtIndex(index, percent) || std::size_t(first) >= mScales.size())
        return 1;
    return scaleWithPercent(float(lifeSpanPercentWithIndex(index, percent)), mScales[std::size_t(first)]);
}

KRXColor4f KRXParticleSystem::colorAtIndex(int index, float percent) const
{
    const long first = firstEntry(index);
    const KRXColor4f colour =
        (first >= 0 && std::size_t(first) < mColors.size()) ? mColors[std::size_t(first)] : KRXColor4f{1, 1, 1, 1};
    return colorWithPercent(float(lifeSpanPercentWithIndex(index, percent)), colour);
}

bool KRXParticleSystem::particleIsVisibleAtIndexPoint(Point indexPoint, float percent) const
{
    return particleIsVisibleAtIndex(indexFromPoint(indexPoint), percent);
}

KRXPoint3D KRXParticleSystem::positionAtIndexPoint(Point indexPoint, float percent) const
{
    return positionAtIndex(indexFromPoint(indexPoint), percent);
}

KRXPoint3D KRXParticleSystem::rotationAtIndexPoint(Point indexPoint, float percent) const
{
    return rotationAtIndex(indexFromPoint(indexPoint), percent);
}

float KRXParticleSystem::scaleAtIndexPoint(Point indexPoint, float percent) const
{
    return scaleAtIndex(indexFromPoint(indexPoint), percent);
}

KRXColor4f KRXParticleSystem::colorAtIndexPoint(Point indexPoint, float percent) const
{
    return colorAtIndex(indexFromPoint(indexPoint), percent);
}

KRXPoint3D KRXParticleSystem::positionWithPercent(float percent, KRXPoint2D start, KRXPoint3D speed) const
{
    return {start.x + percent * speed.x, start.y + percent * speed.y, percent * speed.z};
}

KRXPoint3D KRXParticleSystem::rotationWithPercent(float percent, KRXPoint3D rotationSpeed) const
{
    return {percent * rotationSpeed.x, percent * rotationSpeed.y, percent * rotationSpeed.z};
}

float KRXParticleSystem::scaleWithPercent(float percent, float scaleAmount) const
{
    return 1 - percent + percent * scaleAmount;
}

KRXColor4f KRXParticleSystem::colorWithPercent(float, KRXColor4f startColor) const
{
    return startColor;
}

KRXPoint2D KRXParticleSystem::randomStartingPointAtIndexPoint(Point) const
{
    return KRXPoint2DZero;
}

bool KRXParticleSystem::randomVisibilityAtIndexPoint(Point) const
{
    return true;
}

float KRXParticleSystem::randomScaleAtIndexPoint(Point) const
{
    const double r = randomUnit();
    return float(r * r * 4.8 + 0.2);
}

KRXLifeSpan KRXParticleSystem::randomLifeSpanAtIndexPoint(Point indexPoint) const
{
    // A single particle has no spread of starts; it starts at once rather than dividing by zero.
    const int others = mNumParticles - 1;
    const float start = others > 0 ? float(0.7 * indexFromPoint(indexPoint) / others) : 0.0f;
    return {start, 0.3f};
}

KRXColor4f KRXParticleSystem::randomColorAtIndexPoint(Point) const
{
    KRXColor4f colour;
    colour.alpha = float(randomUnit());
    colour.blue = float(randomUnit());
    colour.green = float(randomUnit());
    colour.red = float(randomUnit());
    return colour;
}

KRXPoint3D KRXParticleSystem::randomRotationAtIndexPoint(Point) const
{
    KRXPoint3D rotation;
    rotation.z = float((2 * randomUnit() - 1) * 25.132742);
    rotation.y = float((2 * randomUnit() - 1) * 25.132742);
    rotation.x = float((2 * randomUnit() - 1) * 25.132742);
    return rotation;
}

KRXPoint3D KRXParticleSystem::randomSpeedAtIndexPoint(Point) const
{
    const double z = 2 * randomUnit() - 1;
    const double angle = 2 * M_PI * randomUnit();
    const double radius = std::sqrt(1 - z * z);
    const double magnitude = std::sqrt(double(mObjectSize.width) * double(mObjectSize.height));
    return {float(radius * std::cos(angle) * magnitude), float(radius * std::sin(angle) * magnitude), float(z * magnitude)};
}
