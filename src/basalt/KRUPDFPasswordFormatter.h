#pragma once

#include "Formatter.h"

/// The text field of a PDF password: only printable ASCII characters may be typed.
class KRUPDFPasswordFormatter : public Formatter {
    TV_OBJECT(KRUPDFPasswordFormatter)
public:
    static Ref<KRUPDFPasswordFormatter> create();

    /// A string as it is; anything else as the empty string.
    QString stringForObjectValue(const Object* value) const override;
    bool getObjectValue(Ref<Object>* object, const QString& string, QString* errorDescription) const override;
    /// Beeps and refuses text with a character outside space to tilde.
    bool isPartialStringValid(const QString& partialString, QString* newEditingString,
                              QString* errorDescription) const override;

protected:
    KRUPDFPasswordFormatter() = default;
protected:
    ~KRUPDFPasswordFormatter() override = default;
};
