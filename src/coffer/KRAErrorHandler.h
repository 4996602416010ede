#pragma once

#include "Object.h"

class KRAError;
class KRAErrorReportListener;

/// Sits on a frame of an error manager's stack and sees every error reported while the frame is
/// pushed. Handlers are objects (they derive from Object too); a frame keeps its handler alive.
class KRAErrorHandler {
public:
    virtual ~KRAErrorHandler() = default;
    /// The error to pass on to the frames below: the same one, another one, or null to stop it.
    virtual Ref<KRAError> handleError(KRAError* error) = 0;
    /// Called when the handler's frame is popped; reports what the handler held back.
    virtual void finishProcessingWithListener(KRAErrorReportListener& listener) {}
};
