#pragma once

#include "QPDumpType.h"

/// A member of a structure or union: its type and, optionally, the name of its element.
class QPDumpField : public Object {
    TV_OBJECT(QPDumpField)
public:
    static Ref<QPDumpField> create(Ref<QPDumpType> type, const QString& name);

    QPDumpType* type() const noexcept { return mType.get(); }
    const QString& name() const noexcept { return mName; }

protected:
    QPDumpField(Ref<QPDumpType> type, const QString& name) : mType(std::move(type)), mName(name) {}
    ~QPDumpField() override = default;

private:
    Ref<QPDumpType> mType;
    QString mName;
};

/// A member as descriptions list them: the name first, then the type.
struct QPDumpMember {
    QString name;
    Ref<QPDumpType> type;
};
