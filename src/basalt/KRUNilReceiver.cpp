#include "KRUNilReceiver.h"

#include "KRULog.h"
#include "KRUMethodSignature.h"

#include "Exception.h"
#include "Invocation.h"
#include "MethodSignature.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

TV_DEFINE_CLASS(KRUNilReceiver, Object)

namespace {

struct SignatureCache {
    std::recursive_mutex lock;
    std::unordered_map<Selector, Ref<KRUMethodSignature>, SelectorHash> guesses;
};

SignatureCache& signatureCache()
{
    static SignatureCache* cache = new SignatureCache; // grows for the life of the process
    return *cache;
}

std::atomic<bool> explained{false};

/// The name inside "{Name=…}" or "(Name=…)", at most 127 characters; empty when there is none.
QByteArray aggregateName(const char* type)
{
    const char* equals = std::strchr(type + 1, '=');
    if (!equals)
        return {};
    return QByteArray(type + 1, int(equals - type - 1)).left(127);
}

QByteArray typeName(const char* type)
{
    switch (type[0]) {
    case 'f': return QByteArrayLiteral("float");
    case 'd': return QByteArrayLiteral("double");
    case '[': return QByteArrayLiteral("array");
    case 'q': return QByteArrayLiteral("long long");
    case '{': {
        const QByteArray name = aggregateName(type);
        return name.isEmpty() ? QByteArrayLiteral("struct") : name;
    }
    case '(': {
        const QByteArray name = aggregateName(type);
        return name.isEmpty() ? QByteArrayLiteral("union") : name;
    }
    default: return {};
    }
}

} // namespace

KRUNilReceiver::~KRUNilReceiver() = default;

Ref<KRUNilReceiver> KRUNilReceiver::_krunr_new()
{
    Ref<KRUNilReceiver> receiver = Ref<KRUNilReceiver>::adopt(new KRUNilReceiver);
    receiver->mOldHandler = setNilReceiverHook(nullptr);
    receiver->install();
    return receiver;
}

void KRUNilReceiver::_krunr_free()
{
    setNilReceiverHook(std::move(mOldHandler));
    mOldHandler = nullptr;
}

void KRUNilReceiver::install()
{
    // While installed the run-time keeps the receiver alive.
    setNilReceiverHook([receiver = Ref<KRUNilReceiver>::retain(this)](Selector selector) {
        const Ref<Invocation> invocation = Invocation::make(nullptr, selector, Arguments(std::size_t(selector.argumentCount())));
        receiver->forwardInvocation(*invocation);
    });
}

void KRUNilReceiver::uninstall()
{
    setNilReceiverHook(mOldHandler);
}

Ref<Object> KRUNilReceiver::forward(Selector selector, const Arguments&)
{
    _krunr_process(selector);
    return nullptr;
}

void KRUNilReceiver::forwardInvocation(const Invocation& invocation)
{
    const Ref<KRUNilReceiver> keepAlive = Ref<KRUNilReceiver>::retain(this); // uninstalling drops the run-time's count
    uninstall();
    _krunr_process(invocation.selector());
    install();
}

Ref<MethodSignature> KRUNilReceiver::methodSignatureForSelector(Selector selector)
{
    const Ref<KRUNilReceiver> keepAlive = Ref<KRUNilReceiver>::retain(this);
    uninstall();
    const Ref<KRUMethodSignature> guess = _krunr_signature(selector);
    install();
    if (guess)
        return Ref<MethodSignature>::retain(guess->nsMethodSignature());
    return MethodSignature::make(QByteArrayLiteral("@"), 0);
}

void KRUNilReceiver::doesNotRecognizeSelector(Selector selector)
{
    KRULog(1, "KRUNilReceiver: received doesNotRecognizeSelector: for '%@'", selector.name());
}

Ref<KRUMethodSignature> KRUNilReceiver::_krunr_signature(Selector selector)
{
    SignatureCache& cache = signatureCache();
    std::lock_guard guard(cache.lock); // released on every path, an escaping exception included
    auto it = cache.guesses.find(selector);
    if (it != cache.guesses.end())
        return it->second;
    Ref<KRUMethodSignature> guess = GuessMessageSignatureFromSelector_Merlin(selector);
    // A selector nobody implements is guessed again next time: a class may add it later.
    if (guess)
        cache.guesses.emplace(selector, guess);
    return guess;
}

void KRUNilReceiver::_krunr_process(Selector selector)
{
    const Ref<KRUMethodSignature> guess = _krunr_signature(selector);
    if (!guess || !guess->nsMethodSignature()) {
        _krunr_reportSelector(selector, nullptr, false);
        return;
    }
    const QByteArray returnType = guess->nsMethodSignature()->methodReturnType();
    if (returnType.isEmpty())
        return;
    switch (returnType.at(0)) {
    case 'f':
    case 'd':
    case '{':
    case '(':
    case '[':
    case 'q': _krunr_reportSelector(selector, returnType.constData(), guess->isClassMethod()); break;
    default: break;
    }
}

void KRUNilReceiver::_krunr_reportSelector(Selector selector, const char* returnType, bool classMethod)
{
    if (!explained.exchange(true)) {
        KRULog(1, "KRUNilReceiver: someone is expecting a meaningful value from a nil object.");
        KRULog(1, "KRUNilReceiver: break on _krunr_reportSelector:returnType:classMethod: to find the guilty caller.");
    }
    if (!returnType) {
        KRULog(1, "KRUNilReceiver: message '%@' not implemented anywhere", selector.name());
        return;
    }
    const QByteArray name = typeName(returnType);
    KRULog(1, "KRUNilReceiver: %c(%s)[nil %@]", classMethod ? '+' : '-', name.constData(), selector.name());
}

Ref<KRUMethodSignature> GuessMessageSignatureFromSelector_Merlin(Selector selector)
{
    for (const Class* cls : Class::allClasses()) {
        try {
            // Every class can be asked for its instance methods' signatures; the run-time has no
            // class methods to ask about.
            if (ClassImplementsSelector(*cls, selector, false)) {
                if (Ref<MethodSignature> signature = MethodSignature::instanceMethodSignature(*cls, selector))
                    return KRUMethodSignature::methodSignature(std::move(signature), false);
            }
        } catch (const Exception&) {
            // A class that fails to answer ends the attempt for it; the search goes on.
        }
    }
    return nullptr;
}

bool ClassImplementsSelector(const Class& cls, Selector selector, bool classMethod)
{
    if (classMethod)
        return false;
    return cls.definingClass(selector) != nullptr;
}
