#pragma once

#include "KRXShaderQualifier.h"
#include "KRXTypes.h"

#include "AffineTransform.h"
#include "Object.h"

#include <QHash>
#include <QString>
#include <QStringList>

class Bundle;

/// One GLSL program made from a vertex and a fragment shader source, with its uniform and
/// attribute locations cached by name. Uniform values are sent lazily: a value reaches the GL
/// only while the program is in use, and only when it differs from the value last sent; a value
/// set while the program is not in use is sent by the next `activate`.
///
/// Used on the drawing thread with the GL context current.
class KRXShader : public Object {
    TV_OBJECT(KRXShader)
public:
    /// Null, after the level-1 log "KRXShader failed to initialize properly", when the sources
    /// do not compile or link (or both are null). The locations of the names given are looked
    /// up at once.
    static Ref<KRXShader> create(const QString& vertexSource, const QString& fragmentSource,
                                 const QStringList& uniforms = {}, const QStringList& attributes = {});
    /// The sources are the bundle's resources of that name with the types "vert" and "frag".
    /// The names' locations are found on first use.
    static Ref<KRXShader> createWithShaderFileName(const QString& fileName, Bundle* bundle,
                                                   const QStringList& uniforms = {},
                                                   const QStringList& attributes = {});

    void activate();
    void deactivate();
    bool isActive() const noexcept { return m_isActive; }
    unsigned programObject() const noexcept { return m_programObject; }
    /// The file name, or "Unnamed".
    QString name() const;
    QString description() const override;

    /// −1 for a name the program lacks; cached either way.
    int locationForUniform(const QString& name);
    int locationForAttribute(const QString& name);

    void setGLint(int value, const QString& uniform);
    void setGLFloat(float value, const QString& uniform);
    void setPoint2D(KRXPoint2D value, const QString& uniform);
    void setPoint3D(KRXPoint3D value, const QString& uniform);
    void setPoint4D(KRXPoint4D value, const QString& uniform);
    void setMat3WithAffineTransform(const AffineTransform& transform, const QString& uniform);
    void setLifeSpan(KRXLifeSpan lifeSpan, const QString& uniform);
    void setColor(KRXColor4f color, const QString& uniform);

    /// Compiles and links the program, replacing an existing one; false on failure, which the
    /// assertion handler has been told of.
    bool loadVertexShader(const QString& vertexSource, const QString& fragmentSource);

protected:
    ~KRXShader() override;

private:
    KRXShader() = default;
    void propose(Ref<KRXShaderQualifier> qualifier, const QString& uniform);
    void setQualifiersIfNecessary();
    int lookUp(QHash<QString, int>& cache, const QString& name, bool attribute);
    unsigned compile(unsigned kind, const QString& source, const char* kindName);
    void logGLErrors(int line) const;

    unsigned m_programObject = 0;
    bool m_isActive = false;
    QString m_name;
    QHash<QString, Ref<KRXShaderQualifier>> m_uniformsCurrent;
    // In the order proposed, so that values reach the GL in the order they were set.
    QList<std::pair<QString, Ref<KRXShaderQualifier>>> m_uniformsProposed;
    QHash<QString, int> m_uniformLocations;
    QHash<QString, int> m_attributeLocations;
};
