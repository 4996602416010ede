#pragma once

#include "KRUHasFileName.h"

#include <QString>

/// The document that hosts a data manager; `fileName` is the document's file path.
class KREDataManagerHost : public KRUHasFileName {
public:
    virtual bool isSingleFileFormat() const = 0;
    /// Whether every data file's checksum is written into the index XML.
    virtual bool shouldAllwaysEncodeDataChecksums() const = 0;
    /// Whether the host answers `localizedAssetPathForPath`.
    virtual bool implementsLocalizedAssetPathForPath() const { return false; }
    /// The package path of the localized form of an asset, or null.
    virtual QString localizedAssetPathForPath(const QString& path) const
    {
        Q_UNUSED(path);
        return QString();
    }

protected:
    KREDataManagerHost() = default;
    ~KREDataManagerHost() = default;
};
