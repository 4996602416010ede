#pragma once

#include "KRAErrorReportListener.h"

#include "Object.h"

#include <QString>

#include <unordered_map>
#include <vector>

class Array;
class KRAError;
class KRAErrorHandlerStackFrame;

/// The error stack of one archiver or unarchiver. Frames are pushed per object being decoded or
/// per region a caller opens; an error reported travels from the top frame down, each handler
/// filtering or replacing it, and what passes the bottom frame is one of the document's errors.
/// The errors recorded while an object was decoded stay with the object, so that they are reported
/// again wherever the object is reached a second time.
class KRAErrorManager : public Object, public KRAErrorReportListener {
    TV_OBJECT(KRAErrorManager)
public:
    static Ref<KRAErrorManager> make();

    KRAErrorHandlerStackFrame* pushStackFrame();
    /// Pops frames down to and including the given one, letting each handler finish first; the
    /// given frame's errors are kept for the object, when one is given.
    void popStackFrame(KRAErrorHandlerStackFrame* frame, const Object* object);
    void setTopErrorHandler(Ref<Object> handler);
    void reportError(KRAError* error) override;
    void reportErrorWithName(const QString& name, const QString& description, int severity, Ref<Object> info = nullptr,
                             const QString& category = QString());
    void repostErrorsForObject(const Object* object);
    /// The errors that reached the bottom, in order.
    Ref<Array> errors() const;
    std::size_t stackDepth() const { return m_handlerStack.size(); }

private:
    KRAErrorManager();

    std::vector<Ref<KRAErrorHandlerStackFrame>> m_handlerStack;
    // Popped frames nobody else holds, emptied and kept for the next push: every object written
    // or read pushes one.
    std::vector<Ref<KRAErrorHandlerStackFrame>> m_spareFrames;
    // Objects by identity, not retained.
    std::unordered_map<const Object*, std::vector<Ref<KRAError>>> m_objectErrorMap;
    std::vector<Ref<KRAError>> m_errors;
protected:
    ~KRAErrorManager() override = default;
};
