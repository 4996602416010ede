#pragma once

#include "KRUHasFileName.h"

#include "Object.h"

/// The least that can tell a file name: a path, for callers that have nothing more.
class KRUSimpleFileName : public Object, public KRUHasFileName {
    TV_OBJECT(KRUSimpleFileName)
public:
    static Ref<KRUSimpleFileName> create(const QString& fileName)
    {
        return Ref<KRUSimpleFileName>::adopt(new KRUSimpleFileName(fileName));
    }

    QString fileName() const override { return mFileName; }

protected:
    ~KRUSimpleFileName() override;

private:
    explicit KRUSimpleFileName(const QString& fileName) : mFileName(fileName) {}

    QString mFileName;
};
