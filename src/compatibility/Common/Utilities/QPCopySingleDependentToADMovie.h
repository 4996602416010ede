#pragma once

#include "QPCopySingleDependent.h"

#include "Object.h"

class QPMovieDataDocument;

/// Hands every dependent to a self-contained movie document, which stores a copy in its binary
/// folder; the copy's path is that folder joined with the name the document chose.
class QPCopySingleDependentToADMovie : public Object, public QPCopySingleDependent {
    TV_OBJECT(QPCopySingleDependentToADMovie)
public:
    /// The document is not retained; it outlives the copying.
    static Ref<QPCopySingleDependentToADMovie> create(QPMovieDataDocument* movieDocument);

    QString copySingleDependent(const QString& path) override;

protected:
    explicit QPCopySingleDependentToADMovie(QPMovieDataDocument* movieDocument) : m_adMovie(movieDocument) {}
    ~QPCopySingleDependentToADMovie() override;

private:
    QPMovieDataDocument* m_adMovie;
};
