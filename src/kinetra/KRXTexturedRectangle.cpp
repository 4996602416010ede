#include "KRXTexturedRectangle.h"

#include "KRXCapabilities.h"
#include "KRXEmphasisTransform.h"
#include "KRXGL.h"
#include "KRXLog.h"
#include "KRXPixelConversions.h"
#include "KRXSessionContext.h"
#include "KRXTextureNameGenerator.h"

#include "Image.h"

#include "Exception.h"
#include "Format.h"
#include "UserDefaults.h"

#include <QPainter>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

TV_DEFINE_CLASS(KRXTexturedRectangle, KRXTexturedDrawable)

namespace {

const QString kKRXLogTextureInfo = QStringLiteral("KRX_LogTextureInfo");

// Read once, when the first rectangle draws: a debugging aid that outlines every tile.
bool krxShowTextureBox()
{
    static const bool show = UserDefaults::standard().boolForKey(QStringLiteral("KRX_showTextureBox"));
    return show;
}

GLenum krxTypeForDepth(int depthInBytes)
{
    return depthInBytes == 2 ? GL_UNSIGNED_SHORT_1_5_5_5_REV : GL_UNSIGNED_INT_8_8_8_8_REV;
}

void krxSetTextureParameters(QOpenGLFunctions_2_1* gl, GLenum target)
{
    gl->glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

QString krxGLErrorText(GLenum error)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(gluErrorString(error)));
}

} // namespace

KRXTexturedRectangle::KRXTexturedRectangle(KRXSessionContext* session) : m_session(Ref<KRXSessionContext>::retain(session))
{
    if (session) {
        m_tdUniqueID = session->newTDUniqueID();
        m_displaySize = session->displaySize();
        m_context = session->context();
        m_singleTextureDisallowed = !session->capabilities()->supportsSingleTexture();
    }
}

KRXTexturedRectangle::~KRXTexturedRectangle()
{
    KRXSavedGLContext saved;
    const bool valid = m_session && !m_session->contextIsInvalid();
    QOpenGLFunctions_2_1* gl = valid ? krxMakeCurrentGL(m_context) : nullptr;
    if (!m_loresTextureData.isEmpty()) {
        if (gl)
            gl->glDeleteTextures(2, m_loresTextureName);
        m_loresTextureData.clear();
    }
    if (m_singleTextureName != 0 && gl) {
        // The single texture may be the first tile's own texture: delete it once.
        if (!m_textureArray.isEmpty() && m_textureArray.tiles[0][0].name == m_singleTextureName)
            m_textureArray.tiles[0][0].name = 0;
        gl->glDeleteTextures(1, &m_singleTextureName);
    }
    freeTiles();
}

const unsigned char* KRXTexturedRectangle::bufferBytes() const
{
    return m_argbBuffer ? reinterpret_cast<const unsigned char*>(m_argbBuffer->bytes().constData()) : nullptr;
}

qsizetype KRXTexturedRectangle::bufferLength() const
{
    return m_argbBuffer ? m_argbBuffer->length() : 0;
}

// ----- Creation -----------------------------------------------------------------------------

Ref<KRXTexturedRectangle> KRXTexturedRectangle::createWithBuffer(Ref<Data> buffer, Size size, int bufferOffset,
                                                                 int stride, int depth, unsigned target,
                                                                 int internalFormat, unsigned format, unsigned type,
                                                                 bool storeClientSide, bool allowLores, int alphaType,
                                                                 KRXSessionContext* session)
{
    Ref<KRXTexturedRectangle> rectangle = Ref<KRXTexturedRectangle>::adopt(new KRXTexturedRectangle(session));
    rectangle->initWithBuffer(std::move(buffer), size, bufferOffset, stride, depth, target, internalFormat, format,
                              type, storeClientSide, allowLores, alphaType);
    return rectangle;
}

Ref<KRXTexturedRectangle> KRXTexturedRectangle::createWithAlpha(Ref<Data> buffer, Size size, int offset, int stride,
                                                                bool storeClientSide, KRXSessionContext* session)
{
    Ref<KRXTexturedRectangle> rectangle = Ref<KRXTexturedRectangle>::adopt(new KRXTexturedRectangle(session));
    rectangle->initWithBuffer(std::move(buffer), size, offset, stride, 8, GL_TEXTURE_RECTANGLE_EXT, GL_ALPHA8,
                              GL_ALPHA, GL_UNSIGNED_BYTE, storeClientSide, false, KRXAlphaTypePremultiplied);
    return rectangle;
}

void KRXTexturedRectangle::initWithBuffer(Ref<Data> buffer, Size size, int bufferOffset, int stride, int depth,
                                          unsigned target, int internalFormat, unsigned format, unsigned type,
                                          bool storeClientSide, bool allowLores, int alphaType)
{
    m_argbBuffer = std::move(buffer);
    m_bufferOffset = bufferOffset;
    setImageSize(size);
    setStorage(target, internalFormat, format, type, format == GL_ALPHA ? 1 : (depth == 16 ? 2 : 4));
    m_storeClientSide = storeClientSide;
    finishClientBufferCreation(stride, allowLores, alphaType);
}

Ref<KRXTexturedRectangle> KRXTexturedRectangle::createWithBitmap(const QImage& bitmap, bool shouldInvertBitmap,
                                                                 int depth, bool allowLores, int alphaType,
                                                                 KRXSessionContext* session)
{
    Ref<KRXTexturedRectangle> rectangle = Ref<KRXTexturedRectangle>::adopt(new KRXTexturedRectangle(session));
    rectangle->initWithBitmap(bitmap, shouldInvertBitmap, depth, allowLores, alphaType);
    return rectangle;
}

Ref<KRXTexturedRectangle> KRXTexturedRectangle::createWithImage(Image* image, int depth, bool allowLores,
                                                                int alphaType, KRXSessionContext* session)
{
    return createWithBitmap(image ? image->bitmap() : QImage(), false, depth, allowLores, alphaType, session);
}

void KRXTexturedRectangle::initWithBitmap(const QImage& bitmap, bool shouldInvertBitmap, int depth, bool allowLores,
                                          int alphaType)
{
    m_bitmap = bitmap;
    m_shouldInvertBitmap = shouldInvertBitmap;
    const bool trueColor = depth != 16;
    m_argbBuffer = Data::make(convert(bitmap, trueColor, shouldInvertBitmap));
    m_bufferOffset = 0;
    setImageSize(Size::make(float(bitmap.width()), float(bitmap.height())));
    setStorage(GL_TEXTURE_RECTANGLE_EXT, GL_RGBA8, GL_BGRA, krxTypeForDepth(trueColor ? 4 : 2), trueColor ? 4 : 2);
    m_storeClientSide = true;
    finishClientBufferCreation(getColorBytesPerRow(bitmap.width(), trueColor), allowLores, alphaType);
}

Ref<KRXTexturedRectangle> KRXTexturedRectangle::createWithColorBufferFromContext(GLContext* context, unsigned buffer,
                                                                                 Rect rect, int depth,
                                                                                 bool allowLores, int alphaType,
                                                                                 KRXSessionContext* session)
{
    Ref<KRXTexturedRectangle> rectangle = Ref<KRXTexturedRectangle>::adopt(new KRXTexturedRectangle(session));
    rectangle->initWithColorBufferFromContext(context, buffer, rect, allowLores, alphaType);
    return rectangle;
}

void KRXTexturedRectangle::initWithColorBufferFromContext(GLContext* context, unsigned buffer, Rect rect,
                                                          bool allowLores, int alphaType)
{
    const int x = int(std::trunc(rect.origin.x));
    const int y = int(std::trunc(rect.origin.y));
    const int width = std::max(0, int(std::trunc(rect.size.width)));
    const int height = std::max(0, int(std::trunc(rect.size.height)));
    const int bytesPerRow = getColorBytesPerRow(width, true);
    QByteArray pixels(qsizetype(bytesPerRow) * height, '\0');
    {
        KRXSavedGLContext saved;
        if (QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(context)) {
            gl->glReadBuffer(buffer);
            gl->glPixelStorei(GL_PACK_ROW_LENGTH, bytesPerRow / 4);
            gl->glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
            gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        }
    }
    m_argbBuffer = Data::make(pixels);
    setImageSize(Size::make(float(width), float(height)));
    setStorage(GL_TEXTURE_RECTANGLE_EXT, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4);
    m_storeClientSide = true;
    m_offset = rect.origin;
    finishClientBufferCreation(bytesPerRow, allowLores, alphaType);
}

Ref<KRXTexturedRectangle> KRXTexturedRectangle::createFromColorBuffer(unsigned buffer, Rect rect, Size resampleSize,
                                                                      bool requireSingleTexture,
                                                                      KRXSessionContext* session)
{
    Ref<KRXTexturedRectangle> rectangle = Ref<KRXTexturedRectangle>::adopt(new KRXTexturedRectangle(session));
    rectangle->initFromColorBuffer(buffer, rect, resampleSize, requireSingleTexture);
    return rectangle;
}

void KRXTexturedRectangle::initFromColorBuffer(unsigned buffer, Rect rect, Size resampleSize, bool requireSingleTexture)
{
    setImageSize(resampleSize);
    m_storeClientSide = false;
    m_allowLores = false;
    m_alphaType = 12;
    const int depth = m_session && m_session->displayDepth() == 16 ? 2 : 4;
    setStorage(GL_TEXTURE_RECTANGLE_EXT, GL_RGBA8, GL_BGRA, krxTypeForDepth(depth), depth);
    m_inverted = !(m_session && m_session->flipped());
    m_singleTextureRequired = requireSingleTexture || !(rect.size == resampleSize);
    const bool resample = !(rect.size == m_slideSize);

    QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(m_context);
    if (!gl) {
        computeEmphasisColorCache();
        return;
    }
    gl->glReadBuffer(buffer);
    m_coreStride = -1;
    const unsigned requestedTarget = m_glTarget;
    layOutTextureArray();
    const bool workaround = m_session && m_session->capabilities()->valueForCapability(kKRX7300GTWorkaround);
    for (auto& column : m_textureArray.tiles) {
        for (KRXTextureTile& tile : column) {
            tile.dataOffset = -1;
            if (resample && m_textureArray.count() == 1)
                continue;
            const int width = std::max(1, tile.width);
            const int height = std::max(1, tile.height);
            gl->glGenTextures(1, &tile.name);
            gl->glBindTexture(m_glTarget, tile.name);
            krxSetTextureParameters(gl, m_glTarget);
            if (!workaround) {
                gl->glCopyTexImage2D(m_glTarget, 0, GL_RGBA8, int(std::trunc(tile.x + rect.origin.x)),
                                     int(std::trunc(displayHeight() - (tile.y + rect.origin.y) - tile.height)), width,
                                     height, 0);
                continue;
            }
            const int rowBytes = getColorBytesPerRow(int(rect.size.width), m_depthInBytes == 4);
            QByteArray pixels(qsizetype(rowBytes) * int(rect.size.height), '\0');
            gl->glClear(0);
            gl->glPixelStorei(GL_PACK_ROW_LENGTH, rowBytes / m_depthInBytes);
            gl->glReadPixels(int(std::trunc(rect.origin.x)), int(std::trunc(rect.origin.y)), int(rect.size.width),
                             int(rect.size.height), GL_BGRA, m_glType, pixels.data());
            gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            if (GLenum error = gl->glGetError())
                KRXLog(1, "glReadPixels error %@", krxGLErrorText(error));
            m_argbBuffer = Data::make(pixels);
            gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, rowBytes / m_depthInBytes);
            gl->glTexImage2D(m_glTarget, 0, m_glInternalFormat, width, height, 0, m_glFormat, m_glType,
                             m_argbBuffer->bytes().constData());
            gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            if (GLenum error = gl->glGetError())
                KRXLog(1, "glTexImage2D error %@", krxGLErrorText(error));
        }
    }
    if (m_textureArray.count() > 1 || resample) {
        if (requestedTarget == GL_TEXTURE_RECTANGLE_EXT && m_singleTextureRequired) {
            KRXLog(100, "Proxy test failed, generating downsampled single texture from color buffer.");
            const int width = int(rect.size.width);
            const int height = int(rect.size.height);
            const int rowBytes = getColorBytesPerRow(width, true);
            QByteArray pixels(qsizetype(rowBytes) * height, '\0');
            gl->glReadBuffer(GL_BACK);
            if (m_context && m_context->isOffscreen())
                gl->glReadBuffer(GL_COLOR_ATTACHMENT0);
            gl->glPixelStorei(GL_PACK_ROW_LENGTH, rowBytes / 4);
            gl->glReadPixels(int(rect.origin.x), int(rect.origin.y), width, height, GL_BGRA,
                             GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
            gl->glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            const int savedDepth = m_depthInBytes;
            m_depthInBytes = 4;
            makeSingleTexture(reinterpret_cast<const unsigned char*>(pixels.constData()), rect.size, rowBytes,
                              m_slideSize);
            m_depthInBytes = savedDepth;
        } else {
            m_singleTextureDisallowed = true;
        }
    }
    if (resample && !m_textureArray.isEmpty()) {
        KRXTextureTile& first = m_textureArray.tiles[0][0];
        if (first.name != 0)
            gl->glDeleteTextures(1, &first.name);
        first.name = m_singleTextureName;
    }
    computeEmphasisColorCache();
}

Ref<KRXTexturedRectangle> KRXTexturedRectangle::createWithTextureGeneratorDelegate(KRXTextureNameGenerator* generator,
                                                                                   KRXSessionContext* session)
{
    Ref<KRXTexturedRectangle> rectangle = Ref<KRXTexturedRectangle>::adopt(new KRXTexturedRectangle(session));
    rectangle->initWithTextureGeneratorDelegate(generator);
    return rectangle;
}

void KRXTexturedRectangle::initWithTextureGeneratorDelegate(KRXTextureNameGenerator* generator)
{
    m_textureGeneratorDelegate = generator;
    setStorage(GL_TEXTURE_RECTANGLE_EXT, GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4);
    m_alphaType = KRXAlphaTypePremultiplied;
    m_storeClientSide = false;
    if (!generator) {
        KRXLog(1, "Error - cannot construct TD with NULL textureDelegate");
        computeEmphasisColorCache();
        return;
    }
    regenerateTextureArrayWithTextureGeneratorDelegate();
    setImageSize(m_slideSize);
    computeEmphasisColorCache();
}

void KRXTexturedRectangle::regenerateTextureArrayWithTextureGeneratorDelegate()
{
    if (!m_textureGeneratorDelegate) {
        KRXLog(10, "can only be used with texture generator delegate");
        return;
    }
    if (!m_textureArray.isEmpty())
        return;
    freeTiles();
    Size size;
    const unsigned name = m_textureGeneratorDelegate->createTextureNameForContext(m_context, &size);
    m_slideSize = size;
    // A generated texture is one rectangle texture, whatever its size.
    m_textureArray.width = 1;
    m_textureArray.height = 1;
    m_textureArray.tiles.assign(1, std::vector<KRXTextureTile>(1));
    m_textureArray.tiles[0][0] = {0, 0, int(size.width), int(size.height), -1, name};
    if (name == 0)
        KRXLog(1, "error creating texture array for surface texture");
}

void KRXTexturedRectangle::freeTextureArray()
{
    if (!m_textureGeneratorDelegate)
        KRXLog(10, "can only be used with texture generator delegate");
    freeTiles();
}

// ----- Layout and upload ----------------------------------------------------------------------

void KRXTexturedRectangle::setImageSize(Size size)
{
    m_slideSize = size;
    m_center = Point::make(size.width / 2, size.height / 2);
}

void KRXTexturedRectangle::setStorage(unsigned target, int internalFormat, unsigned format, unsigned type,
                                      int depthInBytes)
{
    m_glTarget = target;
    m_glInternalFormat = internalFormat;
    m_glFormat = format;
    m_glType = type;
    m_depthInBytes = depthInBytes;
    checkTarget();
}

void KRXTexturedRectangle::finishClientBufferCreation(int stride, bool allowLores, int alphaType)
{
    m_allowLores = allowLores;
    m_alphaType = alphaType;
    m_coreStride = stride;
    makeLoresCopy();
    coreCreateTextureArrayFromARGB(stride);
    computeEmphasisColorCache();
}

void KRXTexturedRectangle::checkTarget()
{
    if (m_glTarget == GL_TEXTURE_2D)
        return;
    if (m_glTarget == GL_TEXTURE_RECTANGLE_EXT) {
        if (m_session && m_session->capabilities()->supportsSingleTexture())
            return;
        KRXLog(10, "GL_EXT_texture_rectangle is not supported, coercing target to GL_TEXTURE_2D");
        m_glTarget = GL_TEXTURE_2D;
        return;
    }
    KRXLog(1, "Tried to use non-supported texture target %d, coercing to GL_TEXTURE_2D", int(m_glTarget));
    m_glTarget = GL_TEXTURE_2D;
}

bool KRXTexturedRectangle::proxyTest(unsigned proxyTarget, int width, int height) const
{
    QOpenGLFunctions_2_1* gl = m_context ? m_context->functions() : nullptr;
    if (!gl)
        return false;
    gl->glTexImage2D(proxyTarget, 0, m_glInternalFormat, width, height, 0, m_glFormat, m_glType, nullptr);
    GLint proxyWidth = 0;
    GLint proxyHeight = 0;
    gl->glGetTexLevelParameteriv(proxyTarget, 0, GL_TEXTURE_WIDTH, &proxyWidth);
    gl->glGetTexLevelParameteriv(proxyTarget, 0, GL_TEXTURE_HEIGHT, &proxyHeight);
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    return proxyWidth >= width && proxyHeight >= height;
}

std::vector<int> KRXTexturedRectangle::powerOfTwoPieces(int length)
{
    std::vector<int> pieces;
    while (length > 0) {
        int piece = 256;
        while (piece > length)
            piece /= 2;
        pieces.push_back(piece);
        length -= piece;
    }
    return pieces;
}

void KRXTexturedRectangle::layOutTextureArray()
{
    m_textureArray = KRXTextureArray();
    const int width = int(std::trunc(m_slideSize.width));
    const int height = int(std::trunc(m_slideSize.height));
    if (m_glTarget == GL_TEXTURE_RECTANGLE_EXT) {
        if (proxyTest(GL_PROXY_TEXTURE_RECTANGLE_EXT, width, height)) {
            m_textureArray.width = 1;
            m_textureArray.height = 1;
            m_textureArray.tiles.assign(1, std::vector<KRXTextureTile>(1));
            m_textureArray.tiles[0][0] = {0, 0, width, height, -1, 0};
            return;
        }
        KRXLog(10, "Proxy test failed, falling back to GL_TEXTURE_2D");
        m_glTarget = GL_TEXTURE_2D;
        m_storeClientSide = false;
    }
    const std::vector<int> columns = powerOfTwoPieces(width);
    const std::vector<int> rows = powerOfTwoPieces(height);
    m_textureArray.width = int(columns.size());
    m_textureArray.height = int(rows.size());
    if (columns.empty() || rows.empty()) {
        m_textureArray.width = m_textureArray.height = 0;
        return;
    }
    int x = 0;
    for (int columnWidth : columns) {
        std::vector<KRXTextureTile> column;
        int y = 0;
        for (int rowHeight : rows) {
            column.push_back({x, y, columnWidth, rowHeight, -1, 0});
            y += rowHeight;
        }
        m_textureArray.tiles.push_back(std::move(column));
        x += columnWidth;
    }
}

void KRXTexturedRectangle::coreCreateTextureArrayFromARGB(int stride)
{
    QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(m_context);
    m_coreStride = stride;
    layOutTextureArray();
    if (!gl)
        return;
    const unsigned char* bytes = bufferBytes();
    const qsizetype length = bufferLength();
    bool shortBuffer = false;
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto& column : m_textureArray.tiles) {
        for (KRXTextureTile& tile : column) {
            const long long offset = m_bufferOffset + (long long)std::trunc(double(stride) * tile.y)
                + (long long)std::trunc(double(m_depthInBytes) * tile.x);
            // The last texel the tile reads must lie inside the buffer; GL would read past it.
            const long long end = offset + (long long)stride * (tile.height - 1) + (long long)m_depthInBytes * tile.width;
            const bool inside = bytes && offset >= 0 && tile.height > 0 && end <= length;
            tile.dataOffset = inside ? offset : -1;
            shortBuffer = shortBuffer || (bytes && !inside);
            int width = tile.width;
            int height = tile.height;
            if (m_glTarget == GL_TEXTURE_2D) {
                width = std::max(1, width);
                height = std::max(1, height);
            }
            gl->glGenTextures(1, &tile.name);
            gl->glBindTexture(m_glTarget, tile.name);
            krxSetTextureParameters(gl, m_glTarget);
            gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, m_depthInBytes > 0 ? stride / m_depthInBytes : 0);
            gl->glTexImage2D(m_glTarget, 0, m_glInternalFormat, width, height, 0, m_glFormat, m_glType,
                             inside ? bytes + offset : nullptr);
        }
    }
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (shortBuffer)
        KRXLog(1, "%@: the pixel buffer is too short for the image; its textures are left undefined",
               Ref<Object>::retain(this));
}

void KRXTexturedRectangle::makeLoresCopy()
{
    if (!m_allowLores || !m_session || m_session->capabilities()->videoCardClass() != 1
        || double(m_slideSize.width) * m_slideSize.height <= 262144.0)
        return;
    const bool trueColor = m_depthInBytes == 4;
    if (!m_bitmap.isNull()) {
        m_loresTextureData = convert(scale(m_bitmap, Size::make(512, 512)), trueColor);
    } else if (bufferBytes()) {
        QByteArray resampled;
        const int rowBytes = resampleARGBData(bufferBytes() + m_bufferOffset, int(m_slideSize.width),
                                              int(m_slideSize.height), m_coreStride > 0 ? m_coreStride : 0, &resampled,
                                              512, 512);
        if (trueColor) {
            m_loresTextureData = resampled;
        } else {
            // The resampler makes 32-bit pixels; a 16-bit rectangle keeps its copy in 16 bits so
            // that the copy's textures read the type they are specified with.
            const int halfRow = getColorBytesPerRow(512, false);
            m_loresTextureData = QByteArray(qsizetype(halfRow) * 512, '\0');
            for (int row = 0; row < 512; ++row)
                KRXconvertARGBtoRGB555(m_loresTextureData.data() + qsizetype(row) * halfRow,
                                       resampled.constData() + qsizetype(row) * rowBytes, 512);
        }
    }
    if (!m_loresTextureData.isEmpty())
        uploadLoresCopy();
}

void KRXTexturedRectangle::uploadLoresCopy()
{
    QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(m_context);
    if (!gl)
        return;
    const bool trueColor = m_depthInBytes == 4;
    const qsizetype half = qsizetype(256) * getColorBytesPerRow(512, trueColor);
    gl->glGenTextures(2, m_loresTextureName);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (int i = 0; i < 2; ++i) {
        gl->glBindTexture(GL_TEXTURE_2D, m_loresTextureName[i]);
        krxSetTextureParameters(gl, GL_TEXTURE_2D);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 512, 256, 0, GL_BGRA, krxTypeForDepth(m_depthInBytes),
                         m_loresTextureData.constData() + i * half);
    }
}

// ----- Single texture -------------------------------------------------------------------------

Size KRXTexturedRectangle::bestTextureFit(Size size) const
{
    int w = 1;
    int h = 1;
    bool widthTurn = true;
    for (;;) {
        if (widthTurn) {
            if (!(size.width > 2 * w)) {
                widthTurn = false;
                continue;
            }
            if (!proxyTest(GL_PROXY_TEXTURE_2D, 2 * w, h))
                break;
            w *= 2;
        } else {
            if (!(size.height > 2 * h))
                break;
            if (!proxyTest(GL_PROXY_TEXTURE_2D, w, 2 * h))
                break;
            h *= 2;
        }
        widthTurn = !widthTurn;
    }
    return Size::make(float(w), float(h));
}

void KRXTexturedRectangle::makeSingleTexture(const unsigned char* pixels, Size sourceSize, int bytesPerRow,
                                             Size targetSize)
{
    QOpenGLFunctions_2_1* gl = m_context ? m_context->functions() : nullptr;
    if (!gl)
        return;
    Size size = targetSize;
    QByteArray resampled;
    const unsigned char* upload = pixels;
    int rowLength = bytesPerRow / std::max(1, m_depthInBytes);
    const unsigned savedFormat = m_glFormat;
    const bool passes = m_session && m_session->capabilities()->supportsSingleTexture()
        && proxyTest(GL_PROXY_TEXTURE_RECTANGLE_EXT, int(targetSize.width), int(targetSize.height));
    if (passes && sourceSize == targetSize) {
        KRXLog(100, "Generating original size single texture on demand");
    } else if (passes) {
        KRXLog(100, "Generating downsampled single texture on demand");
        const int rowBytes = resampleARGBData(pixels, int(sourceSize.width), int(sourceSize.height), bytesPerRow,
                                              &resampled, int(size.width), int(size.height));
        upload = reinterpret_cast<const unsigned char*>(resampled.constData());
        rowLength = rowBytes / 4;
    } else {
        KRXLog(100, "Generating downsampled single texture on demand: no support for rect textures");
        size = bestTextureFit(targetSize);
        resampleARGBData(pixels, int(sourceSize.width), int(sourceSize.height), bytesPerRow, &resampled,
                         int(size.width), int(size.height));
        upload = reinterpret_cast<const unsigned char*>(resampled.constData());
        rowLength = 0; // taken as tightly packed, as the best fit's rows are a multiple of 16 bytes
    }
    gl->glGenTextures(1, &m_singleTextureName);
    gl->glBindTexture(GL_TEXTURE_RECTANGLE_EXT, m_singleTextureName);
    krxSetTextureParameters(gl, GL_TEXTURE_RECTANGLE_EXT);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    const GLenum type = upload == pixels ? krxTypeForDepth(m_depthInBytes) : GL_UNSIGNED_INT_8_8_8_8_REV;
    gl->glTexImage2D(GL_TEXTURE_RECTANGLE_EXT, 0, GL_RGBA8, int(size.width), int(size.height), 0, GL_BGRA, type,
                     upload);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_glFormat = savedFormat;
    m_singleTextureTarget = GL_TEXTURE_RECTANGLE_EXT;
    m_singleTextureSize = size;
}

bool KRXTexturedRectangle::hasSingleTexture()
{
    return !m_singleTextureDisallowed;
}

unsigned KRXTexturedRectangle::singleTextureName()
{
    if (m_singleTextureDisallowed)
        return ~0u;
    if (m_textureArray.count() == 1)
        return m_textureArray.tiles[0][0].name;
    if (m_singleTextureName == 0) {
        krxMakeCurrentGL(m_context);
        if (!m_argbBuffer)
            raiseException(ExceptionName::Generic,
                           QStringLiteral("Attempted to create singleTextureName when originalBuffer == nil"));
        makeSingleTexture(bufferBytes() + m_bufferOffset, m_slideSize, m_coreStride, m_slideSize);
    }
    return m_singleTextureName;
}

unsigned KRXTexturedRectangle::singleTextureTarget()
{
    if (m_singleTextureDisallowed)
        return ~0u;
    if (m_textureArray.count() == 1)
        return m_glTarget;
    singleTextureName();
    return m_singleTextureTarget;
}

Size KRXTexturedRectangle::singleTextureSize()
{
    if (m_singleTextureDisallowed)
        return Size::zero();
    if (m_textureArray.count() == 1)
        return m_glTarget == GL_TEXTURE_2D ? Size::make(1, 1) : m_slideSize;
    singleTextureName();
    return m_singleTextureSize;
}

// ----- Drawing --------------------------------------------------------------------------------

void KRXTexturedRectangle::enableTarget()
{
    if (m_session)
        m_session->enableTarget(m_glTarget);
}

void KRXTexturedRectangle::setBlendingFunction()
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return;
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl->glEnable(GL_BLEND);
    if (m_glFormat == GL_ALPHA)
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else if (m_alphaType == KRXAlphaTypePremultiplied)
        gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void KRXTexturedRectangle::glColorForOpacity(float opacity, float color[4]) const
{
    float alpha = opacity * m_emphasisColorCache[3];
    if (alpha <= 0.02f)
        alpha = 0;
    if (m_glFormat == GL_ALPHA) {
        color[0] = color[1] = color[2] = 0;
    } else if (m_alphaType == KRXAlphaTypePremultiplied) {
        color[0] = m_emphasisColorCache[0] * alpha;
        color[1] = m_emphasisColorCache[1] * alpha;
        color[2] = m_emphasisColorCache[2] * alpha;
    } else {
        color[0] = m_emphasisColorCache[0];
        color[1] = m_emphasisColorCache[1];
        color[2] = m_emphasisColorCache[2];
    }
    color[3] = alpha;
}

void KRXTexturedRectangle::setGLColorForOpacity(float opacity)
{
    float color[4];
    glColorForOpacity(opacity, color);
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glColor4f(color[0], color[1], color[2], color[3]);
}

void KRXTexturedRectangle::invertEdges(float& top, float& bottom) const
{
    if (!m_inverted)
        return;
    if (m_session && m_session->flipped()) {
        const float oldTop = top;
        const float oldBottom = bottom;
        top = displayHeight() - oldBottom;
        bottom = displayHeight() - oldTop;
        return;
    }
    std::swap(top, bottom);
}

void KRXTexturedRectangle::emitQuad(float textureTop, float textureBottom, float textureLeft, float textureRight,
                                    float top, float bottom, float left, float right) const
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return;
    const bool swapCorners = m_inverted && !(m_session && m_session->flipped());
    gl->glBegin(GL_QUADS);
    gl->glTexCoord2f(textureLeft, textureTop);
    gl->glVertex2f(left, top);
    if (swapCorners) {
        gl->glTexCoord2f(textureRight, textureTop);
        gl->glVertex2f(right, top);
    } else {
        gl->glTexCoord2f(textureLeft, textureBottom);
        gl->glVertex2f(left, bottom);
    }
    gl->glTexCoord2f(textureRight, textureBottom);
    gl->glVertex2f(right, bottom);
    if (swapCorners) {
        gl->glTexCoord2f(textureLeft, textureBottom);
        gl->glVertex2f(left, bottom);
    } else {
        gl->glTexCoord2f(textureRight, textureTop);
        gl->glVertex2f(right, top);
    }
    gl->glEnd();
}

void KRXTexturedRectangle::drawComponentQuad(const KRXTextureTile& tile, float scale)
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return;
    const float left = tile.x * scale + m_offset.x;
    const float right = left + tile.width * scale;
    float top = tile.y * scale + m_offset.y;
    float bottom = top + tile.height * scale;
    invertEdges(top, bottom);
    const bool rectangleTarget = m_glTarget == GL_TEXTURE_RECTANGLE_EXT;
    const float textureRight = rectangleTarget ? float(tile.width) : 1.0f;
    const float textureBottom = rectangleTarget ? float(tile.height) : 1.0f;
    gl->glBindTexture(m_glTarget, tile.name);
    emitQuad(0, textureBottom, 0, textureRight, top, bottom, left, right);
    if (krxShowTextureBox()) {
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        gl->glBindTexture(GL_TEXTURE_RECTANGLE_EXT, 0);
        gl->glDisable(GL_TEXTURE_2D);
        gl->glDisable(GL_TEXTURE_RECTANGLE_EXT);
        gl->glColor4f(0, 1, 0, 1);
        gl->glBegin(GL_LINE_STRIP);
        gl->glVertex2f(left, top);
        gl->glVertex2f(left, bottom);
        gl->glVertex2f(right, bottom);
        gl->glVertex2f(right, top);
        gl->glVertex2f(left, top);
        gl->glEnd();
    }
    KRXLogIf(kKRXLogTextureInfo, 100, "-- TR SUB -- (%d) (%d, %d, %d, %d [%d])", tile.width * tile.height, tile.x,
             tile.y, tile.width, tile.height, int(tile.name));
}

void KRXTexturedRectangle::drawAtOffset(Point offset, float scale, float opacity, bool highDetail)
{
    drawAtOffset(offset, scale, opacity, highDetail, false);
}

void KRXTexturedRectangle::drawSubrect(Rect part, Point offset, float scale, float opacity)
{
    drawSubrect(part, offset, scale, opacity, false);
}

void KRXTexturedRectangle::drawAtOffset(Point offset, float scale, float opacity, bool highDetail, bool pushAttribs)
{
    QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(m_context);
    if (!gl)
        return;
    float y = offset.y;
    if (m_inverted && m_session && m_session->flipped())
        y = displayHeight() - offset.y - scale * m_slideSize.height;
    const float alpha = opacity * m_opacity;
    KRXLogIf(kKRXLogTextureInfo, 100, "TR TOP -- %@", Ref<Object>::retain(this));
    pushDrawingState(gl, Point::make(offset.x, y), pushAttribs);
    setBlendingFunction();
    setGLColorForOpacity(alpha);
    if (m_loresTextureData.isEmpty() || highDetail) {
        if (m_session)
            m_session->enableTarget(m_glTarget);
        for (const auto& column : m_textureArray.tiles)
            for (const KRXTextureTile& tile : column)
                drawComponentQuad(tile, scale);
    } else {
        if (m_session)
            m_session->enableTarget(GL_TEXTURE_2D);
        const float left = m_offset.x;
        const float right = m_offset.x + scale * m_slideSize.width;
        float top = m_offset.y;
        float bottom = m_offset.y + scale * m_slideSize.height;
        invertEdges(top, bottom);
        const float middle = (top + bottom) / 2;
        const auto quad = [&](unsigned name, float first, float second) {
            gl->glBindTexture(GL_TEXTURE_2D, name);
            gl->glBegin(GL_QUADS);
            gl->glTexCoord2f(0, 0);
            gl->glVertex2f(left, first);
            gl->glTexCoord2f(0, 1);
            gl->glVertex2f(left, second);
            gl->glTexCoord2f(1, 1);
            gl->glVertex2f(right, second);
            gl->glTexCoord2f(1, 0);
            gl->glVertex2f(right, first);
            gl->glEnd();
        };
        quad(m_loresTextureName[1], middle, bottom);
        quad(m_loresTextureName[0], top, middle);
    }
    popDrawingState(gl, pushAttribs);
}

void KRXTexturedRectangle::drawSubrect(Rect part, Point offset, float scale, float opacity, bool pushAttribs)
{
    const bool invertedAndFlipped = m_inverted && m_session && m_session->flipped();
    if (invertedAndFlipped)
        part.origin.y = m_slideSize.height - part.origin.y - part.size.height;
    const Rect clip = intersectionRect(part, Rect::make(Point::zero(), m_slideSize));
    if (clip.isEmpty())
        return;
    if (invertedAndFlipped)
        offset.y = displayHeight() - offset.y - scale * m_slideSize.height;
    const float alpha = opacity * m_opacity;
    QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(m_context);
    if (!gl)
        return;
    if (m_session)
        m_session->enableTarget(m_glTarget);
    pushDrawingState(gl, offset, pushAttribs);
    setBlendingFunction();
    setGLColorForOpacity(alpha);
    for (const auto& column : m_textureArray.tiles) {
        for (const KRXTextureTile& tile : column) {
            const Rect tileRect = Rect::makeXYWH(float(tile.x), float(tile.y), float(tile.width), float(tile.height));
            const Rect r = intersectionRect(tileRect, clip);
            if (r.isEmpty())
                continue;
            float textureY = r.origin.y - tileRect.origin.y;
            if (m_inverted)
                textureY = tileRect.origin.y + tileRect.size.height - (r.origin.y + r.size.height);
            float textureLeft = r.origin.x - tileRect.origin.x;
            float textureRight = textureLeft + r.size.width;
            float textureTop = textureY;
            float textureBottom = textureY + r.size.height;
            if (m_glTarget == GL_TEXTURE_2D) {
                textureLeft /= tileRect.size.width;
                textureRight /= tileRect.size.width;
                textureTop /= tileRect.size.height;
                textureBottom /= tileRect.size.height;
            }
            const float left = m_offset.x + scale * r.origin.x;
            const float right = left + scale * r.size.width;
            float top = m_offset.y + scale * r.origin.y;
            float bottom = top + scale * r.size.height;
            invertEdges(top, bottom);
            gl->glBindTexture(m_glTarget, tile.name);
            emitQuad(textureTop, textureBottom, textureLeft, textureRight, top, bottom, left, right);
        }
    }
    popDrawingState(gl, pushAttribs);
}

void KRXTexturedRectangle::drawCorners(const int corners[8], Point offset, float scale, float opacity)
{
    QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(m_context);
    if (!gl)
        return;
    pushDrawingState(gl, offset, true);
    Point points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = Point::make(float(corners[2 * i]) / 65536.0f * scale + m_offset.x,
                                float(corners[2 * i + 1]) / 65536.0f * scale + m_offset.y);
    const auto mix = [](Point a, Point b, float t) { return Point::make(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); };
    const auto mapped = [&](float x, float y) {
        const float u = m_slideSize.width > 0 ? x / m_slideSize.width : 0;
        const float v = m_slideSize.height > 0 ? y / m_slideSize.height : 0;
        return mix(mix(points[0], points[2], v), mix(points[1], points[3], v), u);
    };
    enableTarget();
    setBlendingFunction();
    setGLColorForOpacity(opacity * m_opacity);
    const bool rectangleTarget = m_glTarget == GL_TEXTURE_RECTANGLE_EXT;
    for (const auto& column : m_textureArray.tiles) {
        for (const KRXTextureTile& tile : column) {
            const float textureRight = rectangleTarget ? float(tile.width) : 1.0f;
            const float textureBottom = rectangleTarget ? float(tile.height) : 1.0f;
            const Point corner[4] = {mapped(float(tile.x), float(tile.y)), mapped(float(tile.x), float(tile.y + tile.height)),
                                     mapped(float(tile.x + tile.width), float(tile.y + tile.height)),
                                     mapped(float(tile.x + tile.width), float(tile.y))};
            const float texture[4][2] = {{0, 0}, {0, textureBottom}, {textureRight, textureBottom}, {textureRight, 0}};
            gl->glBindTexture(m_glTarget, tile.name);
            gl->glBegin(GL_QUADS);
            for (int i = 0; i < 4; ++i) {
                gl->glTexCoord2f(texture[i][0], texture[i][1]);
                gl->glVertex2f(corner[i].x, corner[i].y);
            }
            gl->glEnd();
        }
    }
    popDrawingState(gl, true);
}

// ----- Updating and freeing -------------------------------------------------------------------

void KRXTexturedRectangle::setTextureUpdateTarget(Object* target, Selector selector)
{
    m_textureUpdateTarget = Ref<Object>::retain(target);
    m_textureUpdateSelector = selector;
}

void KRXTexturedRectangle::updateTextures()
{
    if (!m_argbBuffer) {
        KRXLog(1, "%@: -updateTextures does nothing since _argbBuffer == nil", Ref<Object>::retain(this));
        return;
    }
    if (m_session && m_session->contextIsInvalid()) {
        KRXLog(1, "%@: calling -updateTextures after GL context is invalid", Ref<Object>::retain(this));
        return;
    }
    KRXSavedGLContext saved;
    QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(m_context);
    if (!gl)
        return;
    if (m_singleTextureName != 0 && !(m_textureArray.count() == 1 && m_textureArray.tiles[0][0].name == m_singleTextureName)) {
        gl->glDeleteTextures(1, &m_singleTextureName);
        m_singleTextureName = 0;
    }
    const unsigned char* bytes = bufferBytes();
    const qsizetype length = bufferLength();
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, m_coreStride / std::max(1, m_depthInBytes));
    for (const auto& column : m_textureArray.tiles) {
        for (const KRXTextureTile& tile : column) {
            if (tile.dataOffset < 0) {
                gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                raiseException(ExceptionName::Generic,
                               QStringLiteral("This texture was created from the colorbuffer; updateTextures is "
                                              "meaningless for it."));
            }
            // The owner may have replaced the buffer's bytes meanwhile: check the tile again.
            const long long end = tile.dataOffset + (long long)m_coreStride * (tile.height - 1)
                + (long long)m_depthInBytes * tile.width;
            if (end > length)
                continue;
            gl->glBindTexture(m_glTarget, tile.name);
            gl->glTexSubImage2D(m_glTarget, 0, 0, 0, tile.width, tile.height, m_glFormat, m_glType,
                                bytes + tile.dataOffset);
        }
    }
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (m_textureUpdateTarget && !m_textureUpdateSelector.isNull())
        m_textureUpdateTarget->perform(m_textureUpdateSelector, {Ref<Object>::retain(this)});
}

void KRXTexturedRectangle::waitForPendingTextureCommands()
{
    KRXSavedGLContext saved;
    if (QOpenGLFunctions_2_1* gl = krxMakeCurrentGL(m_context))
        gl->glFinish();
}

void KRXTexturedRectangle::freeTiles()
{
    const bool valid = m_session && !m_session->contextIsInvalid();
    QOpenGLFunctions_2_1* gl = valid ? krxMakeCurrentGL(m_context) : nullptr;
    if (gl) {
        for (const auto& column : m_textureArray.tiles) {
            for (const KRXTextureTile& tile : column) {
                if (tile.name == 0)
                    continue;
                if (m_textureGeneratorDelegate)
                    m_textureGeneratorDelegate->destroyTextureName(tile.name, m_context);
                else
                    gl->glDeleteTextures(1, &tile.name);
            }
        }
    }
    m_textureArray = KRXTextureArray();
}

void KRXTexturedRectangle::emphasisEffectTransformsChanged()
{
    computeEmphasisColorCache();
}

void KRXTexturedRectangle::computeEmphasisColorCache()
{
    float cache[4] = {1, 1, 1, 1};
    if (const MutableArray* transforms = emphasisTransformList()) {
        for (const Ref<Object>& member : *transforms) {
            const auto* transform = dynamic_cast<const KRXEmphasisTransform*>(member.get());
            if (!transform)
                continue;
            const Color* color = transform->emphasisColor();
            cache[0] *= color->redComponent();
            cache[1] *= color->greenComponent();
            cache[2] *= color->blueComponent();
            cache[3] *= color->alphaComponent() * transform->emphasisOpacityMultiplier();
        }
    }
    std::memcpy(m_emphasisColorCache, cache, sizeof cache);
}

QString KRXTexturedRectangle::description() const
{
    return formatted("KRXTexturedRectangle (%x) (%f x %f, %d x %d textures) '%@'", unsigned(quintptr(this)),
                     m_slideSize.width, m_slideSize.height, m_textureArray.width, m_textureArray.height, m_attributes);
}

// ----- Class utilities ------------------------------------------------------------------------

int KRXTexturedRectangle::getColorBytesPerRow(int width, bool trueColor)
{
    const int bytes = width * (trueColor ? 4 : 2);
    return (bytes + 15) / 16 * 16;
}

int KRXTexturedRectangle::resampleARGBData(const unsigned char* data, int width, int height, int bytesPerRow,
                                           QByteArray* outData, int outWidth, int outHeight)
{
    const int outRowBytes = getColorBytesPerRow(outWidth, true);
    QByteArray result(qsizetype(outRowBytes) * std::max(0, outHeight), '\0');
    if (data && width > 0 && height > 0 && outWidth > 0 && outHeight > 0) {
        const QImage source(data, width, height, bytesPerRow > 0 ? bytesPerRow : width * 4,
                            QImage::Format_ARGB32_Premultiplied);
        QImage target(reinterpret_cast<uchar*>(result.data()), outWidth, outHeight, outRowBytes,
                      QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(0, 0, outWidth, outHeight), source);
    }
    if (outData)
        *outData = result;
    return outRowBytes;
}

QByteArray KRXTexturedRectangle::convert(const QImage& input, bool trueColor, bool invert)
{
    QImage bitmap = input;
    const QImage::Format format = bitmap.format();
    const bool alphaFirst32 = format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied
        || format == QImage::Format_RGB32;
    const bool alphaLast32 = format == QImage::Format_RGBA8888 || format == QImage::Format_RGBA8888_Premultiplied
        || format == QImage::Format_RGBX8888;
    const bool rgb24 = format == QImage::Format_RGB888;
    // Bitmaps of any other layout (indexed, grey, 16-bit) are brought to native words first, so
    // that they keep their pixels instead of becoming a blank buffer.
    if (!alphaFirst32 && !alphaLast32 && !rgb24 && !bitmap.isNull())
        bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage::Format used = bitmap.format();
    const bool alphaFirst = used == QImage::Format_ARGB32 || used == QImage::Format_ARGB32_Premultiplied
        || used == QImage::Format_RGB32;
    const bool is24 = used == QImage::Format_RGB888;
    const int width = bitmap.width();
    const int height = bitmap.height();
    const int rowBytes = getColorBytesPerRow(width, trueColor);
    QByteArray result(qsizetype(rowBytes) * height, '\0');
    for (int i = 0; i < height; ++i) {
        const uchar* source = bitmap.constScanLine(i);
        char* destination = result.data() + qsizetype(rowBytes) * (invert ? height - 1 - i : i);
        if (is24) {
            if (trueColor)
                KRXconvertRGBtoARGB(destination, source, width);
            else
                KRXconvertRGBtoRGB555(destination, source, width);
        } else if (trueColor) {
            if (alphaFirst)
                std::memcpy(destination, source, std::size_t(width) * 4);
            else
                KRXconvertRGBAtoARGB(destination, source, width);
        } else if (alphaFirst) {
            KRXconvertARGBtoRGB555(destination, source, width);
        } else {
            KRXconvertRGBAtoRGB555(destination, source, width);
        }
    }
    return result;
}

QByteArray KRXTexturedRectangle::copyFromARGBBitmapRepToRGBABytes(const QImage& bitmap)
{
    if (bitmap.isNull() || bitmap.depth() != 32)
        return QByteArray();
    const int rowBytes = getColorBytesPerRow(bitmap.width(), true);
    QByteArray result(qsizetype(rowBytes) * bitmap.height(), '\0');
    for (int i = 0; i < bitmap.height(); ++i)
        KRXconvertARGBtoRGBA(result.data() + qsizetype(rowBytes) * i, bitmap.constScanLine(i), bitmap.width());
    return result;
}

QImage KRXTexturedRectangle::scale(const QImage& image, Size newSize, Size frameSize)
{
    // Kept from call to call and made again when the frame size changes; process-wide and
    // unguarded, like the GL thread that uses it.
    static QImage scratch;
    const QSize frame(int(frameSize.width), int(frameSize.height));
    if (scratch.size() != frame)
        scratch = QImage(frame, QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull())
        return QImage();
    QPainter painter(&scratch);
    if (!(newSize == frameSize))
        painter.fillRect(QRect(QPoint(0, 0), frame), Qt::black);
    const Rect fit = KRXSessionContext::bestFit(newSize, frameSize, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(fit.origin.x, fit.origin.y, fit.size.width, fit.size.height), image);
    painter.end();
    return scratch.copy();
}
