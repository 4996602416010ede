#pragma once

#include "KRAError.h"

/// An archiving error that names a font the document uses and the system lacks.
class KRWPFontError : public KRAError {
    TV_OBJECT(KRWPFontError)
public:
    /// Category 0.
    static Ref<KRWPFontError> errorWithName(const QString& name, const QString& description,
                                            const QString& missingFontName, int severity, Ref<Object> info = nullptr);

    QString missingFontName() const { return m_missingFontName; }
    void setMissingFontName(const QString& name) { m_missingFontName = name; }

protected:
    KRWPFontError(QString name, QString description, int severity, Ref<Object> info)
        : KRAError(std::move(name), std::move(description), severity, std::move(info), QString())
    {
    }
    ~KRWPFontError() override = default;

private:
    QString m_missingFontName;
};
