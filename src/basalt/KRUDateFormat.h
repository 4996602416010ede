#pragma once

#include "KRUDataFormat.h"

#include "Object.h"

#include <QString>

/// A named date format: a Unicode date pattern and the name a user gave it. Immutable apart from
/// the name.
class KRUDateFormat : public Object, public KRUDataFormat {
    TV_OBJECT(KRUDateFormat)
public:
    static Ref<KRUDateFormat> formatWithFormat(const QString& format, const QString& name = {});

    QString format() const { return mFormat; }
    QString formatName() const override { return mName; }
    void setFormatName(const QString& name) override { mName = name; }

    /// Equal patterns and names, an absent name equal only to an absent name.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "KRTDateFormat[0x…]: Format String: <pattern> Name: <name>".
    QString description() const override;
    Ref<Object> copy() const override;

protected:
    KRUDateFormat(const QString& format, const QString& name) : mFormat(format), mName(name) {}

private:
    QString mFormat;
    QString mName;
protected:
    ~KRUDateFormat() override = default;
};
