#pragma once

#include "KRUDataFormat.h"

#include "Object.h"

#include <QString>

/// A named duration format: a duration pattern and the name a user gave it. Immutable apart from
/// the name.
class KRUDurationFormat : public Object, public KRUDataFormat {
    TV_OBJECT(KRUDurationFormat)
public:
    static Ref<KRUDurationFormat> formatWithFormat(const QString& format, const QString& name = {});

    QString format() const { return mFormat; }
    QString formatName() const override { return mName; }
    void setFormatName(const QString& name) override { mName = name; }

    /// Equal patterns and names, an absent name equal only to an absent name.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "KRTDurationFormat[0x…]: Format String: <pattern> Name: <name>".
    QString description() const override;
    Ref<Object> copy() const override;

protected:
    KRUDurationFormat(const QString& format, const QString& name) : mFormat(format), mName(name) {}

private:
    QString mFormat;
    QString mName;
protected:
    ~KRUDurationFormat() override = default;
};
