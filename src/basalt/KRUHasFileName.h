#pragma once

#include <QString>

/// Anything that can tell the path of its file: a document, a package, a temporary folder.
class KRUHasFileName {
public:
    /// The path, or a null QString when there is none (any more).
    virtual QString fileName() const = 0;

protected:
    KRUHasFileName() = default;
    ~KRUHasFileName() = default;
};
