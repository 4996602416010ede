#pragma once

#include "Object.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

/// One named value of a dump enumeration; a list of them ends with a null name.
struct QPDumpEnumPair {
    std::int32_t value;
    const char* name;
};

/// Names for the values of a numeric field of a binary record.
class QPDumpEnum : public Object {
    TV_OBJECT(QPDumpEnum)
public:
    /// From the pairs up to the first one without a name (UTF-8).
    static Ref<QPDumpEnum> create(const QString& typeName, const QPDumpEnumPair* pairs);

    const QString& typeName() const noexcept { return mTypeName; }
    std::optional<std::int32_t> valueForName(const QString& name) const;
    /// A null QString when the value has no name.
    QString nameForValue(std::int32_t value) const;

protected:
    QPDumpEnum(const QString& typeName, const QPDumpEnumPair* pairs);
    ~QPDumpEnum() override = default;

private:
    QString mTypeName;
    QHash<std::int32_t, QString> mValueToNameMap;
    QHash<QString, std::int32_t> mNameToValueMap;
};
