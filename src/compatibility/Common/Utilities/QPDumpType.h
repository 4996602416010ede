#pragma once

#include "Object.h"

#include <QString>

#include <libxml/tree.h>

#include <cstdio>

class QPDumpBinaryToXmlState;

/// A node of a description of binary records: reads its part of a record from a C stream and
/// writes what it found into an XML element. Every read is bounded by the input: past its end
/// numbers read as 0 and repeated parts stop.
class QPDumpType : public Object {
    TV_OBJECT(QPDumpType)
public:
    static Ref<QPDumpType> create(const QString& name = QString());

    const QString& name() const noexcept { return mName; }
    void setName(const QString& name) { mName = name; }

    /// Reads from the stream's position and adds to the node; `state` (which may be null) holds
    /// the fields of the enclosing structure. Nothing here.
    virtual void fromBinary(std::FILE* file, xmlNodePtr node, QPDumpBinaryToXmlState* state);
    /// The reverse direction, which no description writes: nothing.
    virtual void fromXml(xmlNodePtr node, std::FILE* file, QPDumpBinaryToXmlState* state);

protected:
    explicit QPDumpType(const QString& name = QString()) : mName(name) {}
    ~QPDumpType() override = default;

private:
    QString mName;
};
