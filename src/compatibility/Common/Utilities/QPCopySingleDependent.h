#pragma once

#include <QString>

/// Decides where one file a movie depends on goes: copies it and answers the copy's path, or
/// answers a null QString when the file is not to be copied (the movie keeps its reference).
class QPCopySingleDependent {
public:
    virtual QString copySingleDependent(const QString& path) = 0;

protected:
    ~QPCopySingleDependent() = default;
};
