#pragma once

#include <QString>

class KRAArchivedDocument;

/// Finds the index XML of a document package.
class KRAIndexXmlLocator {
public:
    virtual ~KRAIndexXmlLocator() = default;
    /// The index path relative to the package, or null.
    virtual QString indexPathForArchivedDocument(const KRAArchivedDocument& document) const = 0;
};
