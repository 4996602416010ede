#include "KRXShaderQualifier.h"

#include "KRXGL.h"

#include "KRUAssert.h"

#include "AffineTransformObject.h"
#include "Format.h"

TV_DEFINE_CLASS(KRXShaderQualifier, Object)
TV_DEFINE_CLASS(KRXShaderQualifierInt, KRXShaderQualifier)
TV_DEFINE_CLASS(KRXShaderQualifierFloat, KRXShaderQualifier)
TV_DEFINE_CLASS(KRXShaderQualifierPoint2D, KRXShaderQualifier)
TV_DEFINE_CLASS(KRXShaderQualifierPoint3D, KRXShaderQualifier)
TV_DEFINE_CLASS(KRXShaderQualifierPoint4D, KRXShaderQualifier)
TV_DEFINE_CLASS(KRXShaderQualifierMat3, KRXShaderQualifier)

namespace {

/// Whether the other object is a qualifier of exactly the receiver's class holding an equal value.
template <class Qualifier, class Value>
bool krxSameQualifierValue(const Qualifier& self, const Object* other, Value Qualifier::*member)
{
    const auto* qualifier = dynamic_cast<const Qualifier*>(other);
    return qualifier && qualifier->isMemberOfClass(self.objectClass()) && qualifier->*member == self.*member;
}

} // namespace

Ref<KRXShaderQualifier> KRXShaderQualifier::shaderQualifierWithGLInt(int value)
{
    return Ref<KRXShaderQualifier>::adopt(new KRXShaderQualifierInt(value));
}

Ref<KRXShaderQualifier> KRXShaderQualifier::shaderQualifierWithGLFloat(float value)
{
    return Ref<KRXShaderQualifier>::adopt(new KRXShaderQualifierFloat(value));
}

Ref<KRXShaderQualifier> KRXShaderQualifier::shaderQualifierWithPoint2D(KRXPoint2D value)
{
    return Ref<KRXShaderQualifier>::adopt(new KRXShaderQualifierPoint2D(value));
}

Ref<KRXShaderQualifier> KRXShaderQualifier::shaderQualifierWithPoint3D(KRXPoint3D value)
{
    return Ref<KRXShaderQualifier>::adopt(new KRXShaderQualifierPoint3D(value));
}

Ref<KRXShaderQualifier> KRXShaderQualifier::shaderQualifierWithPoint4D(KRXPoint4D value)
{
    return Ref<KRXShaderQualifier>::adopt(new KRXShaderQualifierPoint4D(value));
}

Ref<KRXShaderQualifier> KRXShaderQualifier::shaderQualifierWithAffineTransform(const AffineTransform& transform)
{
    return Ref<KRXShaderQualifier>::adopt(new KRXShaderQualifierMat3(transform));
}

void KRXShaderQualifier::setWithLocation(int) const
{
    KRU_FAIL("[KRXShaderQualifier setWithLocation:] Call this on subclass!");
}

QString KRXShaderQualifier::describe(const QString& value) const
{
    return formatted("%@ %@", Object::description(), value);
}

void KRXShaderQualifierInt::setWithLocation(int location) const
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glUniform1i(location, m_int);
}

bool KRXShaderQualifierInt::isEqual(const Object* other) const
{
    const auto* qualifier = dynamic_cast<const KRXShaderQualifierInt*>(other);
    return qualifier && qualifier->m_int == m_int;
}

QString KRXShaderQualifierInt::description() const
{
    return formatted("%@ %i", Object::description(), m_int);
}

void KRXShaderQualifierFloat::setWithLocation(int location) const
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glUniform1f(location, m_float);
}

bool KRXShaderQualifierFloat::isEqual(const Object* other) const
{
    const auto* qualifier = dynamic_cast<const KRXShaderQualifierFloat*>(other);
    return qualifier && qualifier->m_float == m_float;
}

QString KRXShaderQualifierFloat::description() const
{
    return formatted("%@ %f", Object::description(), m_float);
}

void KRXShaderQualifierPoint2D::setWithLocation(int location) const
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glUniform2f(location, m_point2D.x, m_point2D.y);
}

bool KRXShaderQualifierPoint2D::isEqual(const Object* other) const
{
    return krxSameQualifierValue(*this, other, &KRXShaderQualifierPoint2D::m_point2D);
}

QString KRXShaderQualifierPoint2D::description() const
{
    return describe(formatted("{%f, %f}", m_point2D.x, m_point2D.y));
}

void KRXShaderQualifierPoint3D::setWithLocation(int location) const
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glUniform3f(location, m_point3D.x, m_point3D.y, m_point3D.z);
}

bool KRXShaderQualifierPoint3D::isEqual(const Object* other) const
{
    return krxSameQualifierValue(*this, other, &KRXShaderQualifierPoint3D::m_point3D);
}

QString KRXShaderQualifierPoint3D::description() const
{
    return describe(formatted("{%f, %f, %f}", m_point3D.x, m_point3D.y, m_point3D.z));
}

void KRXShaderQualifierPoint4D::setWithLocation(int location) const
{
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glUniform4f(location, m_point4D.x, m_point4D.y, m_point4D.z, m_point4D.w);
}

bool KRXShaderQualifierPoint4D::isEqual(const Object* other) const
{
    return krxSameQualifierValue(*this, other, &KRXShaderQualifierPoint4D::m_point4D);
}

QString KRXShaderQualifierPoint4D::description() const
{
    return describe(formatted("{%f, %f, %f, %f}", m_point4D.x, m_point4D.y, m_point4D.z, m_point4D.w));
}

void KRXShaderQualifierMat3::setWithLocation(int location) const
{
    const AffineTransform& t = m_transformStruct;
    const GLfloat matrix[9] = {t.m11, t.m12, 0, t.m21, t.m22, 0, t.tX, t.tY, 1};
    if (QOpenGLFunctions_2_1* gl = krxCurrentGL())
        gl->glUniformMatrix3fv(location, 1, GL_FALSE, matrix);
}

bool KRXShaderQualifierMat3::isEqual(const Object* other) const
{
    return krxSameQualifierValue(*this, other, &KRXShaderQualifierMat3::m_transformStruct);
}

QString KRXShaderQualifierMat3::description() const
{
    return describe(AffineTransformObject::make(m_transformStruct)->description());
}
