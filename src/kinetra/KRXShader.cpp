#include "KRXShader.h"

#include "KRXGL.h"
#include "KRXLog.h"

#include "KRUAssert.h"

#include "Bundle.h"
#include "Format.h"
#include "Log.h"

#include <QFile>

#include <GL/glu.h>

TV_DEFINE_CLASS(KRXShader, Object)

namespace {

QString krxShaderResourceText(Bundle* bundle, const QString& name, const QString& type)
{
    if (!bundle)
        return QString();
    const QString path = bundle->pathForResource(name, type);
    if (path.isNull())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

} // namespace

Ref<KRXShader> KRXShader::create(const QString& vertexSource, const QString& fragmentSource,
                                 const QStringList& uniforms, const QStringList& attributes)
{
    Ref<KRXShader> shader = Ref<KRXShader>::adopt(new KRXShader());
    if (!shader->loadVertexShader(vertexSource, fragmentSource)) {
        KRXLog(1, "KRXShader failed to initialize properly");
        return nullptr;
    }
    if (!uniforms.isEmpty() || !attributes.isEmpty()) {
        shader->activate();
        for (const QString& uniform : uniforms)
            shader->locationForUniform(uniform);
        for (const QString& attribute : attributes)
            shader->locationForAttribute(attribute);
        shader->deactivate();
    }
    return shader;
}

Ref<KRXShader> KRXShader::createWithShaderFileName(const QString& fileName, Bundle* bundle, const QStringList&,
                                                   const QStringList&)
{
    const QString vertex = krxShaderResourceText(bundle, fileName, QStringLiteral("vert"));
    const QString fragment = krxShaderResourceText(bundle, fileName, QStringLiteral("frag"));
    Ref<KRXShader> shader = create(vertex, fragment);
    if (shader)
        shader->m_name = fileName;
    return shader;
}

KRXShader::~KRXShader()
{
    if (m_programObject == 0)
        return;
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glDeleteProgram(m_programObject);
}

QString KRXShader::name() const
{
    return m_name.isNull() ? QStringLiteral("Unnamed") : m_name;
}

QString KRXShader::description() const
{
    return formatted("%@: %@", Object::description(), name());
}

void KRXShader::logGLErrors(int line) const
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return;
    for (GLenum error = gl->glGetError(); error != GL_NO_ERROR; error = gl->glGetError())
        logString(formatted("glError: %s caught at %s:%u", reinterpret_cast<const char*>(gluErrorString(error)),
                            "src/kinetra/KRXShader", unsigned(line)));
}

unsigned KRXShader::compile(unsigned kind, const QString& source, const char* kindName)
{
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    const QByteArray text = source.toLatin1();
    const char* sources[1] = {text.constData()};
    const GLint lengths[1] = {GLint(text.size())};
    const GLuint shader = gl->glCreateShader(kind);
    logGLErrors(__LINE__);
    gl->glShaderSource(shader, 1, sources, lengths);
    logGLErrors(__LINE__);
    gl->glCompileShader(shader);
    logGLErrors(__LINE__);
    GLint status = GL_FALSE;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    logGLErrors(__LINE__);
    if (status == GL_TRUE)
        return shader;
    gl->glDeleteShader(shader);
    KRU_FAIL("%@: Couldn't load %s shader... aborting.", Ref<Object>::retain(this), kindName);
    return 0;
}

bool KRXShader::loadVertexShader(const QString& vertexSource, const QString& fragmentSource)
{
    if (vertexSource.isNull() && fragmentSource.isNull())
        return false;
    QOpenGLFunctions_2_1* gl = krxCurrentGL();
    if (!gl)
        return false;
    if (m_programObject != 0) {
        gl->glDeleteProgram(m_programObject);
        m_programObject = 0;
    }
    GLuint vertex = 0;
    GLuint fragment = 0;
    if (!vertexSource.isNull() && !(vertex = compile(GL_VERTEX_SHADER, vertexSource, "Vertex")))
        return false;
    if (!fragmentSource.isNull() && !(fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, "Fragment"))) {
        if (vertex)
            gl->glDeleteShader(vertex);
        return false;
    }
    m_programObject = gl->glCreateProgram();
    logGLErrors(__LINE__);
    if (vertex)
        gl->glAttachShader(m_programObject, vertex);
    if (fragment)
        gl->glAttachShader(m_programObject, fragment);
    logGLErrors(__LINE__);
    gl->glLinkProgram(m_programObject);
    logGLErrors(__LINE__);
    if (vertex)
        gl->glDeleteShader(vertex);
    if (fragment)
        gl->glDeleteShader(fragment);
    GLint status = GL_FALSE;
    gl->glGetProgramiv(m_programObject, GL_LINK_STATUS, &status);
    logGLErrors(__LINE__);
    if (status == GL_TRUE)
        return true;
    gl->glDeleteProgram(m_programObject);
    m_programObject = 0;
    KRU_FAIL("%@: Couldn't link shader... aborting.", Ref<Object>::retain(this));
    return false;
}

void KRXShader::activate()
{
    if (!m_isActive) {
        if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
            gl->glUseProgram(m_programObject);
        m_isActive = true;
    }
    setQualifiersIfNecessary();
}

void KRXShader::deactivate()
{
    if (!m_isActive)
        return;
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glUseProgram(0);
    m_isActive = false;
}

int KRXShader::lookUp(QHash<QString, int>& cache, const QString& name, bool attribute)
{
    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd())
        return *cached;
    const bool wasActive = m_isActive;
    if (!wasActive)
        activate();
    int location = -1;
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL()) {
        const QByteArray ascii = name.toLatin1();
        location = attribute ? gl->glGetAttribLocation(m_programObject, ascii.constData())
                             : gl->glGetUniformLocation(m_programObject, ascii.constData());
    }
    if (!wasActive)
        deactivate();
    cache.insert(name, location);
    return location;
}

int KRXShader::locationForUniform(const QString& name)
{
    return lookUp(m_uniformLocations, name, false);
}

int KRXShader::locationForAttribute(const QString& name)
{
    return lookUp(m_attributeLocations, name, true);
}

void KRXShader::propose(Ref<KRXShaderQualifier> qualifier, const QString& uniform)
{
    for (auto& entry : m_uniformsProposed) {
        if (entry.first == uniform) {
            entry.second = std::move(qualifier);
            setQualifiersIfNecessary();
            return;
        }
    }
    m_uniformsProposed.append({uniform, std::move(qualifier)});
    setQualifiersIfNecessary();
}

void KRXShader::setQualifiersIfNecessary()
{
    if (m_uniformsProposed.isEmpty() || !m_isActive)
        return;
    // Taken first: a location lookup below must not see (and send) the same list again.
    const auto proposed = std::exchange(m_uniformsProposed, {});
    for (const auto& [uniform, qualifier] : proposed) {
        const auto current = m_uniformsCurrent.constFind(uniform);
        if (current != m_uniformsCurrent.constEnd() && (*current)->isEqual(qualifier.get()))
            continue;
        qualifier->setWithLocation(locationForUniform(uniform));
        m_uniformsCurrent.insert(uniform, qualifier);
    }
}

void KRXShader::setGLint(int value, const QString& uniform)
{
    propose(KRXShaderQualifier::shaderQualifierWithGLInt(value), uniform);
}

void KRXShader::setGLFloat(float value, const QString& uniform)
{
    propose(KRXShaderQualifier::shaderQualifierWithGLFloat(value), uniform);
}

void KRXShader::setPoint2D(KRXPoint2D value, const QString& uniform)
{
    propose(KRXShaderQualifier::shaderQualifierWithPoint2D(value), uniform);
}

void KRXShader::setPoint3D(KRXPoint3D value, const QString& uniform)
{
    propose(KRXShaderQualifier::shaderQualifierWithPoint3D(value), uniform);
}

void KRXShader::setPoint4D(KRXPoint4D value, const QString& uniform)
{
    propose(KRXShaderQualifier::shaderQualifierWithPoint4D(value), uniform);
}

void KRXShader::setMat3WithAffineTransform(const AffineTransform& transform, const QString& uniform)
{
    propose(KRXShaderQualifier::shaderQualifierWithAffineTransform(transform), uniform);
}

void KRXShader::setLifeSpan(KRXLifeSpan lifeSpan, const QString& uniform)
{
    setPoint2D(KRXPoint2D{lifeSpan.start, lifeSpan.length}, uniform);
}

void KRXShader::setColor(KRXColor4f color, const QString& uniform)
{
    setPoint4D(KRXPoint4D{color.red, color.green, color.blue, color.alpha}, uniform);
}
