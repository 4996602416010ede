#pragma once

#include <QByteArray>
#include <QString>

/// A self-contained movie document that takes in the files its movie depends on: each is stored
/// in the document's binary folder under a name the document chooses.
class QPMovieDataDocument {
public:
    /// Stores the bytes and answers the name they were stored under (the preferred one unless
    /// taken), or a null QString when they could not be stored.
    virtual QString addOtherData(const QByteArray& data, const QString& preferredName) = 0;
    /// The folder of the document's root where such data lies.
    virtual QString binaryDirectory() const = 0;

protected:
    ~QPMovieDataDocument() = default;
};
