#pragma once

#include <QString>

/// What an index locator may ask of the document package it looks into.
class KRAArchivedDocument {
public:
    virtual ~KRAArchivedDocument() = default;
    /// The package path.
    virtual QString documentPath() const = 0;
    /// Whether the package holds a file (or zip entry) at the relative path; `isDirectory`
    /// (optional) tells whether it is a folder (never for a zip entry).
    virtual bool hasFileAtDocumentPath(const QString& path, bool* isDirectory) const = 0;
    /// 1 for a folder package, 0 for a zip package.
    virtual int packageType() const = 0;
};
