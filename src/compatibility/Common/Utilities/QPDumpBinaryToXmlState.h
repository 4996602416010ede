#pragma once

#include "Object.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

/// The integer fields read so far inside one structure, by field name, so that a later field can
/// take its count, size or selector from an earlier one.
class QPDumpBinaryToXmlState : public Object {
    TV_OBJECT(QPDumpBinaryToXmlState)
public:
    static Ref<QPDumpBinaryToXmlState> create();

    void setCurrentField(const QString& name) { mCurrentFieldName = name; }
    const QString& currentField() const noexcept { return mCurrentFieldName; }
    /// Stores the value under the current field's name; nothing without a current name.
    void cacheValueforCurrentField(std::int32_t value);
    std::optional<std::int32_t> valueForCurrentField() const { return valueForField(mCurrentFieldName); }
    std::optional<std::int32_t> valueForField(const QString& name) const;

protected:
    QPDumpBinaryToXmlState() = default;
    ~QPDumpBinaryToXmlState() override = default;

private:
    QString mCurrentFieldName;
    QHash<QString, std::int32_t> mFieldNameToValueMap;
};
