#pragma once

#include "Object.h"

class Invocation;
class KRUMethodSignature;
class MethodSignature;

/// A developer's trace of messages sent to nil. While installed it hears of every selector the
/// run-time performs on a nil target; the message still answers nil, but those whose return type
/// a nil answer cannot give meaningfully (float, double, structure, union, array, 64-bit integer)
/// are logged, so that the caller expecting a value from nil can be found. The return type is
/// guessed from the classes that implement the selector; guesses are kept.
class KRUNilReceiver final : public Object {
    TV_OBJECT(KRUNilReceiver)
public:
    /// Installs a new nil receiver in the run-time, keeping the one installed before.
    static Ref<KRUNilReceiver> _krunr_new();
    /// Puts back the nil receiver that was installed before this one.
    void _krunr_free();

    /// Checks the selector; answers nil.
    Ref<Object> forward(Selector selector, const Arguments& arguments);
    /// Checks the invocation's selector with this receiver uninstalled, so that messages to nil
    /// sent while checking are not trapped. The invocation is not performed.
    void forwardInvocation(const Invocation& invocation);
    /// The guessed signature, or that of `description` (an object and no arguments) when there
    /// is no guess.
    Ref<MethodSignature> methodSignatureForSelector(Selector selector);
    void doesNotRecognizeSelector(Selector selector);

    /// The kept or newly guessed signature; null when no class implements the selector.
    Ref<KRUMethodSignature> _krunr_signature(Selector selector);
    /// Reports the selector when its return type makes a message to nil unsafe.
    void _krunr_process(Selector selector);
    /// Writes the report; a null return type means that no class implements the selector.
    void _krunr_reportSelector(Selector selector, const char* returnType, bool classMethod);

protected:
    ~KRUNilReceiver() override;

private:
    KRUNilReceiver() = default;
    void install();
    void uninstall();

    NilReceiverHook mOldHandler;
};

/// A signature for the selector from the first registered class that implements it.
Ref<KRUMethodSignature> GuessMessageSignatureFromSelector_Merlin(Selector selector);
/// Whether the class or one of its superclasses defines the selector, as an instance method or
/// (classMethod) as a class method. The run-time keeps instance methods only, so no class
/// defines a class method.
bool ClassImplementsSelector(const Class& cls, Selector selector, bool classMethod);
