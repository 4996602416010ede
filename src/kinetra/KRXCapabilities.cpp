#include "KRXCapabilities.h"

#include "KRXGL.h"
#include "KRXLog.h"
#include "KRXSessionContext.h"

#include "GLRenderer.h"

#include "Number.h"
#include "String.h"
#include "UserDefaults.h"

#include <climits>

TV_DEFINE_CLASS(KRXCapabilities, Object)

const QString kKRXVendor = QStringLiteral("kKRXVendor");
const QString kKRXRenderer = QStringLiteral("kKRXRenderer");
const QString kKRXRendererID = QStringLiteral("kKRXRendererID");
const QString kKRXVersion = QStringLiteral("kKRXVersion");
const QString kKRXExtensions = QStringLiteral("kKRXExtensions");
const QString kKRXSingleTextureSupported = QStringLiteral("kKRXSingleTextureSupported");
const QString kKRXVram = QStringLiteral("kKRXVram");
const QString kKRXColorBuffers = QStringLiteral("kKRXColorBuffers");
const QString kKRXStencilBits = QStringLiteral("kKRXStencilBits");
const QString kKRXMaxTextureSize = QStringLiteral("kKRXMaxTextureSize");
const QString kKRX7300GTWorkaround = QStringLiteral("kKRX7300GTWorkaround");
const QString kKRXVideoCardClass = QStringLiteral("kKRXVideoCardClass");

namespace {

// Process-wide and unguarded, like the GL work it belongs to: the first capabilities made in the
// process log the extensions and the card class, later ones do not.
bool gKRXCapabilitiesFirstTime = true;

QString krxCapabilitiesGLString(QOpenGLFunctions_2_1* gl, GLenum name)
{
    const GLubyte* text = gl ? gl->glGetString(name) : nullptr;
    if (!text)
        return QStringLiteral("");
    return QString::fromLatin1(reinterpret_cast<const char*>(text));
}

int krxCapabilitiesGLInteger(QOpenGLFunctions_2_1* gl, GLenum name)
{
    GLint value = 0;
    if (gl)
        gl->glGetIntegerv(name, &value);
    return value;
}

const char* krxCardClassLogText(int cardClass)
{
    switch (cardClass) {
    case 1:
        return "class 1 (Rage 128)";
    case 2:
        return "class 2 (GeForce 2 MX, GeForce 4 MX, Radeon, or Radeon 7x00)";
    default:
        return "class 3 (GeForce 3 or better [not including 4 MX] or Radeon 8x00 or better)";
    }
}

enum class KRXRequirementOperator { Equal, AtMost, Less, AtLeast, Greater, NotEqual };

KRXRequirementOperator krxRequirementOperator(const QString& key)
{
    // Two-character operators first, so that "<=" is not read as "=".
    struct Suffix {
        const char* text;
        KRXRequirementOperator op;
    };
    static const Suffix twoCharacter[] = {
        {"==", KRXRequirementOperator::Equal},    {"<=", KRXRequirementOperator::AtMost},
        {"=<", KRXRequirementOperator::AtMost},   {">=", KRXRequirementOperator::AtLeast},
        {"=>", KRXRequirementOperator::AtLeast},  {"<>", KRXRequirementOperator::NotEqual},
        {"!=", KRXRequirementOperator::NotEqual},
    };
    for (const Suffix& suffix : twoCharacter)
        if (key.endsWith(QLatin1String(suffix.text)))
            return suffix.op;
    if (key.endsWith(u'<'))
        return KRXRequirementOperator::Less;
    if (key.endsWith(u'>'))
        return KRXRequirementOperator::Greater;
    return KRXRequirementOperator::AtLeast;
}

QString krxRequirementName(const QString& key)
{
    const auto isOperatorCharacter = [](QChar c) {
        return c == u'<' || c == u'>' || c == u'=' || c == u'!' || c == u' ';
    };
    qsizetype begin = 0;
    qsizetype end = key.size();
    while (begin < end && isOperatorCharacter(key[begin]))
        ++begin;
    while (end > begin && isOperatorCharacter(key[end - 1]))
        --end;
    return key.mid(begin, end - begin);
}

bool krxOrderFits(KRXRequirementOperator op, int order)
{
    switch (op) {
    case KRXRequirementOperator::Equal:
        return order == 0;
    case KRXRequirementOperator::AtMost:
        return order <= 0;
    case KRXRequirementOperator::Less:
        return order < 0;
    case KRXRequirementOperator::AtLeast:
        return order >= 0;
    case KRXRequirementOperator::Greater:
        return order > 0;
    case KRXRequirementOperator::NotEqual:
        return order != 0;
    }
    return false;
}

} // namespace

KRXCapabilities::KRXCapabilities(KRXSessionContext* session)
    : m_session(session), m_capabilityList(MutableDictionary::make())
{
}

Ref<KRXCapabilities> KRXCapabilities::createWithSession(KRXSessionContext* session)
{
    Ref<KRXCapabilities> capabilities = Ref<KRXCapabilities>::adopt(new KRXCapabilities(session));
    capabilities->detect();
    return capabilities;
}

void KRXCapabilities::detect()
{
    QOpenGLFunctions_2_1* gl = m_session && m_session->context() ? m_session->context()->functions() : nullptr;
    const QString vendor = krxCapabilitiesGLString(gl, GL_VENDOR);
    const QString renderer = krxCapabilitiesGLString(gl, GL_RENDERER);
    const QString version = krxCapabilitiesGLString(gl, GL_VERSION);
    const QString extensions = krxCapabilitiesGLString(gl, GL_EXTENSIONS);
    const long rendererID = glCurrentRendererID();

    KRXLog(100, "OpenGL info: %@ (%@, %@)", vendor, renderer, version);
    if (gKRXCapabilitiesFirstTime)
        KRXLog(100, "Supported extensions: %@", extensions);

    MutableDictionary& list = *m_capabilityList;
    list.setObject(String::make(vendor), kKRXVendor);
    list.setObject(String::make(renderer), kKRXRenderer);
    list.setObject(Number::fromLong(std::int32_t(rendererID)), kKRXRendererID);
    list.setObject(String::make(version), kKRXVersion);
    m_openGLVersion = leadingFloatValue(version);
    list.setObject(String::make(extensions), kKRXExtensions);
    for (const QString& word : extensions.split(u' ', Qt::SkipEmptyParts))
        list.setObject(Number::fromBool(true), word);
    const auto has = [&](const char* name) { return list.containsKey(QString::fromLatin1(name)); };

    m_supportsSingleTexture = has("GL_EXT_texture_rectangle");
    if (m_supportsSingleTexture)
        list.setObject(Number::fromBool(true), kKRXSingleTextureSupported);

    list.setObject(Number::fromInt(KRXGLRendererTotalVRAM()), kKRXVram);
    GLboolean doubleBuffer = GL_FALSE;
    if (gl)
        gl->glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
    list.setObject(Number::fromInt(doubleBuffer ? 2 : 1), kKRXColorBuffers);
    list.setObject(Number::fromInt(krxCapabilitiesGLInteger(gl, GL_STENCIL_BITS)), kKRXStencilBits);
    list.setObject(Number::fromInt(krxCapabilitiesGLInteger(gl, GL_MAX_TEXTURE_SIZE)), kKRXMaxTextureSize);

    if (renderer.startsWith(QLatin1String("NVIDIA GeForce 7")))
        list.setObject(Number::fromBool(true), kKRX7300GTWorkaround);

    m_cardClass = videoCardClassForRenderer(renderer);
    if (m_cardClass == 1)
        KRXLog(10, "Using Rage 128.");
    list.setObject(Number::fromInt(m_cardClass), kKRXVideoCardClass);

    m_supportsFBO = has("GL_EXT_framebuffer_object");
    m_supportsVBO = has("GL_ARB_vertex_buffer_object");

    m_glslVersion = 0;
    if (has("GL_ARB_vertex_shader") && has("GL_ARB_fragment_shader")) {
        if (has("GL_ARB_shading_language_100"))
            m_glslVersion = 1.0f;
        if (has("GL_ARB_shading_language_110"))
            m_glslVersion = 1.1f;
        if (has("GL_ARB_shading_language_120"))
            m_glslVersion = 1.2f;
    }

    if (gKRXCapabilitiesFirstTime)
        KRXLog(100, "KRXCapabilities determined card is %@", QString::fromLatin1(krxCardClassLogText(m_cardClass)));

    if (UserDefaults::standard().boolForKey(QStringLiteral("KRX_LogCapabilities"))) {
        KRXLog(1, "KRXCapabilities List BEGIN ----------------");
        for (const auto& [name, value] : list)
            KRXLog(1, "CAPABILITY\t%@\t%@", Ref<Object>::retain(name), value);
        KRXLog(1, "KRXCapabilities List END   ----------------");
    }
    gKRXCapabilitiesFirstTime = false;
}

int KRXCapabilities::videoCardClassForRenderer(const QString& renderer)
{
    if (renderer.startsWith(QLatin1String("ATi Rage 128")))
        return 1;
    static const char* const classTwo[] = {"ATI Radeon OpenGL", "ATI Radeon 7", "ATI Radeon 92", "GeForce2 MX",
                                           "GeForce4 MX"};
    for (const char* prefix : classTwo)
        if (renderer.startsWith(QLatin1String(prefix)))
            return 2;
    return 3;
}

float KRXCapabilities::leadingFloatValue(const QString& text)
{
    // The platform's float value of a string: leading blanks, then the longest number there is.
    const QByteArray bytes = text.trimmed().toLatin1();
    qsizetype end = 0;
    bool seenDigit = false;
    bool seenPoint = false;
    if (end < bytes.size() && (bytes[end] == '-' || bytes[end] == '+'))
        ++end;
    for (; end < bytes.size(); ++end) {
        const char c = bytes[end];
        if (c >= '0' && c <= '9')
            seenDigit = true;
        else if (c == '.' && !seenPoint)
            seenPoint = true;
        else
            break;
    }
    if (!seenDigit)
        return 0;
    return bytes.left(end).toFloat();
}

void KRXCapabilities::setSupportsSingleTexture(bool supported)
{
    m_supportsSingleTexture = supported;
    const QString extension = QStringLiteral("GL_EXT_texture_rectangle");
    if (supported) {
        m_capabilityList->setObject(Number::fromBool(true), extension);
        m_capabilityList->setObject(Number::fromBool(true), kKRXSingleTextureSupported);
        return;
    }
    m_capabilityList->removeObjectForKey(extension);
    m_capabilityList->removeObjectForKey(kKRXSingleTextureSupported);
}

Ref<Object> KRXCapabilities::valueForCapability(const QString& name) const
{
    return m_capabilityList->objectForKey(name);
}

bool KRXCapabilities::satisfiesCapabilities(const Dictionary& requirements) const
{
    for (const auto& [keyObject, required] : requirements) {
        const auto* keyString = dynamic_cast<const String*>(keyObject);
        const QString key = keyString ? keyString->string().trimmed() : QString();
        const KRXRequirementOperator op = krxRequirementOperator(key);
        const Ref<Object> current = m_capabilityList->objectForKey(krxRequirementName(key));

        const auto* requiredNumber = dynamic_cast<const Number*>(required.get());
        const auto* currentNumber = dynamic_cast<const Number*>(current.get());
        const auto* requiredString = dynamic_cast<const String*>(required.get());
        const auto* currentString = dynamic_cast<const String*>(current.get());
        bool passes;
        if (requiredNumber && currentNumber)
            passes = krxOrderFits(op, int(currentNumber->compare(*requiredNumber)));
        else if (requiredString && currentString)
            passes = krxOrderFits(op, currentString->string().compare(requiredString->string()));
        else
            passes = op == KRXRequirementOperator::NotEqual;
        if (!passes)
            return false;
    }
    return true;
}

int KRXVRAMBytesFromMegabytes(unsigned megabytes)
{
    const long long bytes = static_cast<long long>(megabytes) * 1024 * 1024;
    return bytes > INT_MAX ? INT_MAX : int(bytes);
}

namespace {

/// The largest positive memory of the display's renderers, or nothing when the query fails.
std::optional<int> krxLargestVRAMOfDisplay(int display)
{
    const auto renderers = glRenderersForDisplay(display);
    if (!renderers)
        return std::nullopt;
    int largest = 0;
    for (const GLRendererDescription& renderer : *renderers)
        largest = std::max(largest, KRXVRAMBytesFromMegabytes(renderer.videoMemoryMegabytes));
    return largest;
}

} // namespace

int KRXGLRendererTotalVRAM()
{
    const int displays = glActiveDisplayCount(32);
    for (int display = 0; display < displays; ++display) {
        const int memory = krxLargestVRAMOfDisplay(display).value_or(0);
        if (memory > 0)
            return memory;
    }
    return 0;
}

int KRXGLVRAMForDisplay(int display)
{
    return krxLargestVRAMOfDisplay(display).value_or(0);
}

bool KRXGLAccelerationAvailable(int display)
{
    const auto renderers = glRenderersForDisplay(display);
    if (!renderers)
        return false;
    for (const GLRendererDescription& renderer : *renderers)
        if (renderer.accelerated)
            return true;
    return false;
}
