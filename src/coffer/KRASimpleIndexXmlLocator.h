#pragma once

#include "KRAIndexXmlLocator.h"

#include "Object.h"

/// The index under one file name: its compressed form (".gz" added) when the package holds it,
/// else the plain file. A name given with ".gz" finds either.
class KRASimpleIndexXmlLocator : public Object, public KRAIndexXmlLocator {
    TV_OBJECT(KRASimpleIndexXmlLocator)
public:
    static Ref<KRASimpleIndexXmlLocator> create(const QString& filename);
    QString indexPathForArchivedDocument(const KRAArchivedDocument& document) const override;
    const QString& filename() const { return mFilename; }

private:
    explicit KRASimpleIndexXmlLocator(QString filename) : mFilename(std::move(filename)) {}
    QString mFilename;
};
