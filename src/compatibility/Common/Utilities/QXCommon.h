#pragma once

class QXUnqualifiedNamespace;

/// The process-wide objects of the XML helpers.
class QXCommon {
public:
    /// Made on first use and kept for the life of the process.
    static QXUnqualifiedNamespace* unqualifiedNamespace();
};
