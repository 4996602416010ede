#pragma once

// The values a shader sends to its uniforms, one class per GLSL value kind. A shader keeps the
// qualifier it last sent for each uniform and sends a new one only when it differs (isEqual).

#include "KRXTypes.h"

#include "AffineTransform.h"
#include "Object.h"

class KRXShaderQualifier : public Object {
    TV_OBJECT(KRXShaderQualifier)
public:
    static Ref<KRXShaderQualifier> shaderQualifierWithGLInt(int value);
    static Ref<KRXShaderQualifier> shaderQualifierWithGLFloat(float value);
    static Ref<KRXShaderQualifier> shaderQualifierWithPoint2D(KRXPoint2D value);
    static Ref<KRXShaderQualifier> shaderQualifierWithPoint3D(KRXPoint3D value);
    static Ref<KRXShaderQualifier> shaderQualifierWithPoint4D(KRXPoint4D value);
    static Ref<KRXShaderQualifier> shaderQualifierWithAffineTransform(const AffineTransform& transform);

    /// Sends the value to the uniform location of the program in use. The base class reports to
    /// the assertion handler: only the kinds know how to send themselves.
    virtual void setWithLocation(int location) const;

protected:
    KRXShaderQualifier() = default;
    /// The root description followed by the value.
    QString describe(const QString& value) const;

protected:
    ~KRXShaderQualifier() override = default;
};

class KRXShaderQualifierInt : public KRXShaderQualifier {
    TV_OBJECT(KRXShaderQualifierInt)
public:
    explicit KRXShaderQualifierInt(int value) : m_int(value) {}
    int value() const noexcept { return m_int; }
    void setWithLocation(int location) const override;
    bool isEqual(const Object* other) const override;
    QString description() const override;

private:
    int m_int;

protected:
    ~KRXShaderQualifierInt() override = default;
};

class KRXShaderQualifierFloat : public KRXShaderQualifier {
    TV_OBJECT(KRXShaderQualifierFloat)
public:
    explicit KRXShaderQualifierFloat(float value) : m_float(value) {}
    float value() const noexcept { return m_float; }
    void setWithLocation(int location) const override;
    bool isEqual(const Object* other) const override;
    QString description() const override;

private:
    float m_float;

protected:
    ~KRXShaderQualifierFloat() override = default;
};

class KRXShaderQualifierPoint2D : public KRXShaderQualifier {
    TV_OBJECT(KRXShaderQualifierPoint2D)
public:
    explicit KRXShaderQualifierPoint2D(KRXPoint2D value) : m_point2D(value) {}
    void setWithLocation(int location) const override;
    bool isEqual(const Object* other) const override;
    QString description() const override;

private:
    KRXPoint2D m_point2D;

protected:
    ~KRXShaderQualifierPoint2D() override = default;
};

class KRXShaderQualifierPoint3D : public KRXShaderQualifier {
    TV_OBJECT(KRXShaderQualifierPoint3D)
public:
    explicit KRXShaderQualifierPoint3D(KRXPoint3D value) : m_point3D(value) {}
    void setWithLocation(int location) const override;
    bool isEqual(const Object* other) const override;
    QString description() const override;

private:
    KRXPoint3D m_point3D;

protected:
    ~KRXShaderQualifierPoint3D() override = default;
};

class KRXShaderQualifierPoint4D : public KRXShaderQualifier {
    TV_OBJECT(KRXShaderQualifierPoint4D)
public:
    explicit KRXShaderQualifierPoint4D(KRXPoint4D value) : m_point4D(value) {}
    void setWithLocation(int location) const override;
    bool isEqual(const Object* other) const override;
    QString description() const override;

private:
    KRXPoint4D m_point4D;

protected:
    ~KRXShaderQualifierPoint4D() override = default;
};

/// A 2-D affine transform as a 3 × 3 matrix.
class KRXShaderQualifierMat3 : public KRXShaderQualifier {
    TV_OBJECT(KRXShaderQualifierMat3)
public:
    explicit KRXShaderQualifierMat3(const AffineTransform& transform) : m_transformStruct(transform) {}
    void setWithLocation(int location) const override;
    bool isEqual(const Object* other) const override;
    QString description() const override;

private:
    AffineTransform m_transformStruct;

protected:
    ~KRXShaderQualifierMat3() override = default;
};
