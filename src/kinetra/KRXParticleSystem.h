#pragma once

#include "KRXTypes.h"

#include "Geometry.h"
#include "Object.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <vector>

class KRXCapabilities;
class KRXShader;

/// An object (an image of a size, usually in a texture already) cut into a grid of small
/// particles, all drawn in one call through a GLSL shader that moves them: per-vertex corner and
/// centre positions, texture coordinates, colour, speed, rotation, scale and life span are filled
/// once on the client side and kept in vertex buffers; each frame only "Percent" and "Opacity"
/// change.
///
/// A base for effects: a subclass chooses the shader and overrides the class switches and random
/// generators (virtual here, answered per class). Make one with a `create…` of the subclass as
/// the template argument; a subclass with a protected constructor names KRXParticleSystem its
/// friend. Random values come from the process-wide `random()`, so a seeded run repeats.
///
/// Drawing-thread only, with the GL context current. After the vertex buffers are made (the first
/// draw) the client arrays are gone, and the per-particle queries answer as for absent data.
class KRXParticleSystem : public Object {
    TV_OBJECT(KRXParticleSystem)
public:
    template <class T = KRXParticleSystem>
    static Ref<T> create(Size particleSize, Size particleSystemSize, Size objectSize, Size slideSize, float duration,
                         int direction, int alphaType, KRXShader* shader)
    {
        Ref<T> system = Ref<T>::adopt(new T);
        system->initWithParticleSize(particleSize, particleSystemSize, objectSize, slideSize, duration, direction,
                                     alphaType, shader);
        return system;
    }
    /// The grid: ceil(object size / particle size) both ways.
    template <class T = KRXParticleSystem>
    static Ref<T> createWithParticleSize(Size particleSize, Size objectSize, Size slideSize, float duration,
                                         int direction, int alphaType, KRXShader* shader)
    {
        return create<T>(particleSize, gridForParticleSize(particleSize, objectSize), objectSize, slideSize, duration,
                         direction, alphaType, shader);
    }
    /// The grid that comes nearest above the count with square particles (see
    /// `particleSystemSizeWithRequestedNumber`).
    template <class T = KRXParticleSystem>
    static Ref<T> createWithNumberOfParticles(unsigned count, Size objectSize, Size slideSize, float duration,
                                              int direction, int alphaType, KRXShader* shader)
    {
        Ref<T> system = Ref<T>::adopt(new T);
        const Size grid = particleSystemSizeWithRequestedNumber(count, objectSize, system->useRandomStartingPoint());
        const Size particle = Size::make(std::ceil(objectSize.width / grid.width), std::ceil(objectSize.height / grid.height));
        system->initWithParticleSize(particle, grid, objectSize, slideSize, duration, direction, alphaType, shader);
        return system;
    }

    static Size gridForParticleSize(Size particleSize, Size objectSize);
    /// n wide and 1 high for a zero object, random starting points or n = 1; one particle a pixel
    /// for n at least the pixels; else the grid of square particles whose count is the smallest
    /// not below n (sides of 2 or less give the grid of side 2).
    static Size particleSystemSizeWithRequestedNumber(unsigned count, Size objectSize, bool randomStartingPoint);

    /// The uniforms and attributes the shader may have, in order.
    static QStringList shaderUniforms();
    static QStringList shaderAttributes();
    /// Rectangle textures, vertex buffers and GLSL 1.0 or later.
    static bool supportsParticleShaderWithCapabilities(KRXCapabilities* capabilities);

    /// Fills the particle data from the texture bound to the target (0 for none), sets the
    /// particle texture's coordinates for the size and reverses the draw order when asked.
    void setupWithGLTextureTarget(unsigned target, bool textureInvertedY, Size particleTextureSize, bool reverseDrawOrder);
    void drawGLSLWithPercent(float percent, float opacity);

    int numberOfParticles() const noexcept { return mNumParticles; }
    int numberOfVisibleParticles() const noexcept { return mNumVisibleParticles; }
    int particlesWide() const noexcept { return int(mParticleSystemSize.width); }
    int particlesHigh() const noexcept { return int(mParticleSystemSize.height); }
    Size particleSize() const noexcept { return mParticleSize; }
    bool shouldDraw() const noexcept { return mShouldDraw; }
    bool isInitialized() const noexcept { return mInitialized; }
    /// Whether the visibility bytes are kept (dropped when every particle is visible).
    bool hasVisibilities() const noexcept { return !mVisibilities.empty(); }
    int numberOfTextures() const noexcept { return mNumTextures; }
    KRXShader* shader() const noexcept { return mShader.get(); }

    // Per particle, by index or by index point (column, row).
    int indexFromPoint(Point indexPoint) const;
    Point indexPointFromIndex(int index) const;
    bool particleIsVisibleAtIndex(int index, float percent) const;
    double lifeSpanPercentWithIndex(int index, float percent) const;
    KRXPoint3D positionAtIndex(int index, float percent) const;
    KRXPoint3D rotationAtIndex(int index, float percent) const;
    float scaleAtIndex(int index, float percent) const;
    KRXColor4f colorAtIndex(int index, float percent) const;
    bool particleIsVisibleAtIndexPoint(Point indexPoint, float percent) const;
    KRXPoint3D positionAtIndexPoint(Point indexPoint, float percent) const;
    KRXPoint3D rotationAtIndexPoint(Point indexPoint, float percent) const;
    float scaleAtIndexPoint(Point indexPoint, float percent) const;
    KRXColor4f colorAtIndexPoint(Point indexPoint, float percent) const;

    // Blending rules of a particle's life-span percent l.
    virtual KRXPoint3D positionWithPercent(float percent, KRXPoint2D startingPoint, KRXPoint3D speed) const;
    virtual KRXPoint3D rotationWithPercent(float percent, KRXPoint3D rotationSpeed) const;
    virtual float scaleWithPercent(float percent, float scaleAmount) const;
    virtual KRXColor4f colorWithPercent(float percent, KRXColor4f startColor) const;

    // Class switches.
    /// 4 draws quads, 1 points; others are refused.
    virtual int numberOfVerticesPerParticle() const { return 4; }
    virtual bool useGLSL() const { return true; }
    /// The name of the "vert" and "frag" resources of the class's bundle; null means the class name.
    virtual QString shaderFilename() const { return {}; }
    virtual QString vertexShaderString() const { return {}; }
    virtual QString fragmentShaderString() const { return {}; }
    virtual bool useRandomStartingPoint() const { return false; }
    virtual bool useRandomColors() const { return false; }
    virtual bool useVisibilities() const { return true; }
    virtual bool useRandomVisibilities() const { return false; }

    // Generators.
    virtual KRXPoint2D randomStartingPointAtIndexPoint(Point indexPoint) const;
    virtual bool randomVisibilityAtIndexPoint(Point indexPoint) const;
    /// r² × 4.8 + 0.2: 0.2 to 5.
    virtual float randomScaleAtIndexPoint(Point indexPoint) const;
    /// Starts spread over the first 70 % by index, each 30 % long; a single particle starts at 0.
    virtual KRXLifeSpan randomLifeSpanAtIndexPoint(Point indexPoint) const;
    virtual KRXColor4f randomColorAtIndexPoint(Point indexPoint) const;
    virtual KRXPoint3D randomRotationAtIndexPoint(Point indexPoint) const;
    /// A direction uniform on the unit sphere times √(object width × height).
    virtual KRXPoint3D randomSpeedAtIndexPoint(Point indexPoint) const;

    /// random() / 2147483647.
    static double randomUnit();

protected:
    KRXParticleSystem() = default;
    ~KRXParticleSystem() override;

    void initWithParticleSize(Size particleSize, Size particleSystemSize, Size objectSize, Size slideSize,
                              float duration, int direction, int alphaType, KRXShader* shader);

    int mAlphaType = 0;
    Size mObjectSize;
    Size mSlideSize;
    float mDuration = 0;
    int mDirection = 0;

private:
    void setupShader();
    void p_setupParticleDataWithGLTextureTarget(unsigned target, bool invertedY);
    void p_setupTextureDataWithParticleTextureSize(Size size);
    void p_reverseDrawOrder();
    void p_setupVBOs();
    void deleteBuffers();
    /// The first entry of the particle in the per-vertex arrays, or -1 outside them.
    long firstEntry(int index) const;

    std::vector<KRXPoint4D> mVertices;
    std::vector<float> mTexCoords; // 2 × mNumTextures floats a vertex
    std::vector<KRXColor4f> mColors;
    std::vector<KRXPoint3D> mSpeeds;
    std::vector<KRXPoint3D> mRotations;
    std::vector<float> mScales;
    std::vector<KRXLifeSpan> mLifeSpans;
    std::vector<std::uint8_t> mVisibilities;
    bool mShouldDraw = true;
    bool mInitialized = false;
    int mNumParticles = 0;
    int mNumVisibleParticles = 0;
    Size mParticleSystemSize;
    Size mParticleSize;
    int mNumTextures = 0;
    int mUseParticleTexture = 0;
    Ref<KRXShader> mShader;
    unsigned mGLVerticesVBO = 0;
    unsigned mGLTexCoordsVBO = 0;
    unsigned mGLColorsVBO = 0;
    unsigned mGLSpeedsVBO = 0;
    unsigned mGLRotationsVBO = 0;
    unsigned mGLScalesVBO = 0;
    unsigned mGLLifeSpansVBO = 0;
};

/// All-zero values of the per-vertex types.
extern const KRXPoint2D KRXPoint2DZero;
extern const KRXPoint3D KRXPoint3DZero;
extern const KRXPoint4D KRXPoint4DZero;
extern const KRXColor4f KRXColor4fZero;
