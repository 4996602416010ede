#pragma once

#include "QPDumpType.h"

/// A member of a structure or union: its type and, optionally, the name of its element.
class QPDumpField : public Object {
    TV_OBJECT(QPDumpField)
public:
    static Ref<QPDumpField> create(Ref<QPDumpType> type, const QString& name);

    QPDumpType* type() const noexcept { return mType.get(); }
    const QString& name() const noexcept { return mName; }
    /// Reads the member into an element of its name under the parent, or into the parent itself
    /// when it has no name; nothing is read without a type.
    void fromBinary(std::FILE* file, xmlNodePtr parent, QPDumpBinaryToXmlState* state) const;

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
