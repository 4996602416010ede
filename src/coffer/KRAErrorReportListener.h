#pragma once

class KRAError;

/// What takes the errors that a handler reports when its frame is popped.
class KRAErrorReportListener {
public:
    virtual ~KRAErrorReportListener() = default;
    virtual void reportError(KRAError* error) = 0;
};
