#pragma once

#include "KRAError.h"

#include "Object.h"

#include <QString>

/// What validating one font name found during one read of a document: the PostScript name to
/// store instead of the name read (null for none) and the error to report (none when silent).
class KRWPCharacterStyleValidateFontResult : public Object {
    TV_OBJECT(KRWPCharacterStyleValidateFontResult)
public:
    static Ref<KRWPCharacterStyleValidateFontResult> make()
    {
        return Ref<KRWPCharacterStyleValidateFontResult>::adopt(new KRWPCharacterStyleValidateFontResult);
    }

    QString mappedName() const { return m_mappedName; }
    void setMappedName(const QString& name) { m_mappedName = name; }
    KRAError* error() const { return m_error.get(); }
    void setError(Ref<KRAError> error) { m_error = std::move(error); }

protected:
    KRWPCharacterStyleValidateFontResult() = default;
    ~KRWPCharacterStyleValidateFontResult() override = default;

private:
    QString m_mappedName;
    Ref<KRAError> m_error;
};
