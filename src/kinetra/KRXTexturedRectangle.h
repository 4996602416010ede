#pragma once

#include "KRXTexturedDrawable.h"

#include "Data.h"
#include "Geometry.h"

#include <QImage>

#include <vector>

class GLContext;
class Image;
class KRXSessionContext;
class KRXTextureNameGenerator;

/// One tile of a textured rectangle: its place in texels from the image's top-left texel, where
/// its first pixel lies in the client buffer (−1 when it has none) and its GL texture.
struct KRXTextureTile {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    long long dataOffset = -1;
    unsigned name = 0;
};

/// The tiles by column, then row: tiles[column][row].
struct KRXTextureArray {
    int width = 0;  // columns
    int height = 0; // rows
    std::vector<std::vector<KRXTextureTile>> tiles;

    bool isEmpty() const noexcept { return tiles.empty(); }
    int count() const noexcept { return width * height; }
};

/// An image held in GL textures and drawn as an axis-aligned rectangle at an offset, a scale and
/// an opacity. The image is one rectangle texture when the renderer allows it, else a grid of
/// power-of-two tiles of at most 256 texels a side. Its pixels come from a client buffer (32-bit
/// colour, 16-bit colour or 8-bit alpha), a bitmap or image, the GL colour buffer, or a texture
/// generator.
///
/// GL uploads copy the pixels: after changing a client buffer the owner calls `updateTextures`.
/// Every operation runs on the thread that draws with the session's context; operations that
/// make the rectangle's context current restore the previous one where noted. After the
/// session's context went away (KRXGLContextIsGoingAwayNotification), no GL object is deleted.
class KRXTexturedRectangle : public KRXTexturedDrawable {
    TV_OBJECT(KRXTexturedRectangle)
public:
    /// Tiles from the buffer's bytes after `bufferOffset`, rows `stride` bytes apart; depth 16
    /// gives 2 bytes a pixel, any other value 4. A buffer too short for the image gives tiles of
    /// undefined content rather than a read past its end.
    static Ref<KRXTexturedRectangle> createWithBuffer(Ref<Data> buffer, Size size, int bufferOffset, int stride,
                                                      int depth, unsigned target, int internalFormat, unsigned format,
                                                      unsigned type, bool storeClientSide, bool allowLores,
                                                      int alphaType, KRXSessionContext* session);
    /// An 8-bit alpha buffer, drawn in black at its alpha.
    static Ref<KRXTexturedRectangle> createWithAlpha(Ref<Data> buffer, Size size, int offset, int stride,
                                                     bool storeClientSide, KRXSessionContext* session);
    /// The bitmap's pixels, converted into a buffer the rectangle owns; rows bottom first when
    /// `shouldInvertBitmap`.
    static Ref<KRXTexturedRectangle> createWithBitmap(const QImage& bitmap, bool shouldInvertBitmap, int depth,
                                                      bool allowLores, int alphaType, KRXSessionContext* session);
    static Ref<KRXTexturedRectangle> createWithImage(Image* image, int depth, bool allowLores, int alphaType,
                                                     KRXSessionContext* session);
    /// The rectangle's pixels read from a buffer of another context (made current for it, the
    /// previous one restored); its offset becomes the rectangle's origin.
    static Ref<KRXTexturedRectangle> createWithColorBufferFromContext(GLContext* context, unsigned buffer, Rect rect,
                                                                      int depth, bool allowLores, int alphaType,
                                                                      KRXSessionContext* session);
    /// A copy of the session context's buffer, resampled to `resampleSize` when that differs.
    static Ref<KRXTexturedRectangle> createFromColorBuffer(unsigned buffer, Rect rect, Size resampleSize,
                                                           bool requireSingleTexture, KRXSessionContext* session);
    /// One texture made by the generator (not retained); a null generator logs and leaves an
    /// empty rectangle.
    static Ref<KRXTexturedRectangle> createWithTextureGeneratorDelegate(KRXTextureNameGenerator* generator,
                                                                        KRXSessionContext* session);

    // Drawing and the drawable's state.
    void drawAtOffset(Point offset, float scale, float opacity, bool highDetail) override;
    void drawSubrect(Rect part, Point offset, float scale, float opacity) override;
    void drawAtOffset(Point offset, float scale, float opacity, bool highDetail, bool pushAttribs);
    void drawSubrect(Rect part, Point offset, float scale, float opacity, bool pushAttribs);
    /// Draws every tile mapped bilinearly between four corners in 16.16 fixed point (upper left,
    /// upper right, lower left, lower right).
    void drawCorners(const int corners[8], Point offset, float scale, float opacity);

    float opacity() const override { return m_opacity; }
    void setOpacity(float opacity) override { m_opacity = storedOpacity(opacity); }
    Point offset() const override { return m_offset; }
    void setOffset(Point offset) override { m_offset = offset; }
    Size rectSize() const override { return m_slideSize; }
    Point center() const override { return m_center; }
    void setCenter(Point center) { m_center = center; }
    Rect boundingRect() const override { return Rect::make(m_offset, m_slideSize); }
    int alphaType() const override { return m_alphaType; }
    int tdUniqueID() const override { return m_tdUniqueID; }
    Point offsetFromTextureSet() const { return m_offsetFromTextureSet; }
    void setOffsetFromTextureSet(Point offset) { m_offsetFromTextureSet = offset; }
    Dictionary* textureAttributes() const override { return m_attributes.get(); }
    void setTextureAttributes(Ref<Dictionary> attributes) { m_attributes = std::move(attributes); }
    Rect textureAlignmentBounds() const { return m_alignmentBounds; }
    void setTextureAlignmentBounds(Rect bounds) { m_alignmentBounds = bounds; }

    void enableTarget() override;
    void setBlendingFunction() override;
    void setGLColorForOpacity(float opacity) override;
    /// The colour the next draw at that opacity sets: red, green, blue, alpha.
    void glColorForOpacity(float opacity, float color[4]) const;

    /// With rectangle textures unavailable: name and target all bits set, size zero.
    bool hasSingleTexture() override;
    unsigned singleTextureName() override;
    unsigned singleTextureTarget() override;
    Size singleTextureSize() override;
    bool singleTextureInvertedY() const override { return m_inverted; }

    void setTextureUpdateTarget(Object* target, Selector selector) override;
    /// Re-specifies every tile from the client buffer, then tells the update target.
    void updateTextures() override;
    /// Waits until the GL has finished with the textures (glFinish: there is no finish per object).
    void waitForPendingTextureCommands();

    /// For generator-backed rectangles.
    void freeTextureArray();
    void regenerateTextureArrayWithTextureGeneratorDelegate();

    const KRXTextureArray& textureArray() const noexcept { return m_textureArray; }
    unsigned glTarget() const noexcept { return m_glTarget; }
    bool hasLoresCopy() const noexcept { return !m_loresTextureData.isEmpty(); }
    QString description() const override;

    // Class utilities.
    /// A new buffer of outHeight rows of outWidth × 4 bytes padded to 16, holding the source
    /// drawn into it smoothly; answers its row bytes.
    static int resampleARGBData(const unsigned char* data, int width, int height, int bytesPerRow, QByteArray* outData,
                                int outWidth, int outHeight);
    /// width × 4 (true colour) or × 2, padded up to a multiple of 16.
    static int getColorBytesPerRow(int width, bool trueColor);
    static QByteArray convert(const QImage& bitmap, bool trueColor, bool invert = false);
    /// Null when the bitmap is not 32 bits a pixel.
    static QByteArray copyFromARGBBitmapRepToRGBABytes(const QImage& bitmap);
    static QImage scale(const QImage& image, Size newSize) { return scale(image, newSize, newSize); }
    static QImage scale(const QImage& image, Size newSize, Size frameSize);
    /// Splits a length into pieces of the largest power of two not above what is left, at most 256.
    static std::vector<int> powerOfTwoPieces(int length);

protected:
    explicit KRXTexturedRectangle(KRXSessionContext* session);
    ~KRXTexturedRectangle() override;

    /// The initialisers, for subclasses that make their rectangle from a client buffer.
    void initWithBuffer(Ref<Data> buffer, Size size, int bufferOffset, int stride, int depth, unsigned target,
                        int internalFormat, unsigned format, unsigned type, bool storeClientSide, bool allowLores,
                        int alphaType);
    void initWithBitmap(const QImage& bitmap, bool shouldInvertBitmap, int depth, bool allowLores, int alphaType);
    void initFromColorBuffer(unsigned buffer, Rect rect, Size resampleSize, bool requireSingleTexture);
    void initWithColorBufferFromContext(GLContext* context, unsigned buffer, Rect rect, bool allowLores,
                                        int alphaType);
    void initWithTextureGeneratorDelegate(KRXTextureNameGenerator* generator);

    void emphasisEffectTransformsChanged() override;

    // Read by subclasses that draw into the client buffer.
    Ref<Data> m_argbBuffer;
    int m_bufferOffset = 0;
    unsigned m_glFormat = 0;
    int m_coreStride = 0;

private:
    void setImageSize(Size size);
    /// Sets how the tiles are stored, then puts the target through the renderer's check.
    void setStorage(unsigned target, int internalFormat, unsigned format, unsigned type, int depthInBytes);
    /// Lays out and uploads the tiles from the client buffer (and a lo-res copy where one is due).
    void finishClientBufferCreation(int stride, bool allowLores, int alphaType);
    void checkTarget();
    bool proxyTest(unsigned proxyTarget, int width, int height) const;
    void layOutTextureArray();
    void coreCreateTextureArrayFromARGB(int stride);
    void makeLoresCopy();
    void uploadLoresCopy();
    Size bestTextureFit(Size size) const;
    void makeSingleTexture(const unsigned char* pixels, Size sourceSize, int bytesPerRow, Size targetSize);
    void drawComponentQuad(const KRXTextureTile& tile, float scale);
    void emitQuad(float textureTop, float textureBottom, float textureLeft, float textureRight, float top,
                  float bottom, float left, float right) const;
    void invertEdges(float& top, float& bottom) const;
    void freeTiles();
    void computeEmphasisColorCache();
    float displayHeight() const { return m_displaySize.height; }
    const unsigned char* bufferBytes() const;
    qsizetype bufferLength() const;

    KRXTextureArray m_textureArray;
    unsigned m_loresTextureName[2] = {0, 0};
    QByteArray m_loresTextureData;
    unsigned m_singleTextureName = 0;
    unsigned m_singleTextureTarget = 0;
    Size m_singleTextureSize;
    bool m_singleTextureDisallowed = false;
    bool m_singleTextureRequired = false;
    Size m_displaySize;
    Size m_slideSize;
    int m_depthInBytes = 4;
    unsigned m_glTarget = 0;
    int m_glInternalFormat = 0;
    unsigned m_glType = 0;
    bool m_allowLores = false;
    bool m_storeClientSide = false;
    float m_opacity = 1.0f;
    Point m_offset;
    Point m_offsetFromTextureSet;
    int m_alphaType = KRXAlphaTypePremultiplied;
    Ref<KRXSessionContext> m_session;
    bool m_inverted = false;
    Point m_center;
    QImage m_bitmap;
    Ref<Dictionary> m_attributes;
    Rect m_alignmentBounds;
    float m_emphasisColorCache[4] = {1, 1, 1, 1};
    Ref<Object> m_textureUpdateTarget;
    Selector m_textureUpdateSelector;
    GLContext* m_context = nullptr;
    int m_tdUniqueID = 0;
    KRXTextureNameGenerator* m_textureGeneratorDelegate = nullptr;
    bool m_shouldInvertBitmap = false;
};
