#pragma once

#include "KRAErrorHandler.h"

#include "Object.h"

#include <QString>

#include <vector>

/// Holds back every error passing its frame and, when the frame is popped, reports each distinct
/// one once.
class KRAUniqueErrorHandler : public Object, public KRAErrorHandler {
    TV_OBJECT(KRAUniqueErrorHandler)
public:
    static Ref<KRAUniqueErrorHandler> make();

    Ref<KRAError> handleError(KRAError* error) override;
    void finishProcessingWithListener(KRAErrorReportListener& listener) override;
    /// Drops every held error whose description contains the text; whether any was dropped.
    bool removeErrorContainingDescription(const QString& text);

private:
    KRAUniqueErrorHandler() = default;
    std::vector<Ref<KRAError>> m_errors;
protected:
    ~KRAUniqueErrorHandler() override = default;
};
