#pragma once

// The checks every library reports programming errors through. Each passes its source file, line
// and method or function to the shared KRUAssertionHandler, which logs and then (by default) lets
// the caller go on: write the code after a check so that it continues sensibly.
//
//     KRU_ASSERT(index < count(), "index %d beyond %d", index, count());  // in a member of an Object
//     KRU_CASSERT(length > 0, "KRUHash must have at least one byte of input.");  // anywhere else
//     KRU_PARAMETER_ASSERT(style);          // "invalid nil value for variable/parameter style"
//     KRU_SUBCLASS_RESPONSIBILITY();        // "Subclass Responsibility"
//     KRU_ASSERT_MAIN_THREAD();             // "<function> must be called on the main thread."
//
// The method forms (no C) use `this` and must stand in a member function of an Object subclass;
// the function forms report the function's full signature.

#include "KRUAssertionHandler.h"

#include <QString>

#include <type_traits>

#define KRU_METHOD_FAILURE_(...)                                                                                        \
    ::KRUAssertionHandler::currentHandler().handleFailureInMethod(::Selector(__func__), this,                         \
                                                                  QStringLiteral(__FILE__), __LINE__, __VA_ARGS__)
#define KRU_FUNCTION_FAILURE_(...)                                                                                      \
    ::KRUAssertionHandler::currentHandler().handleFailureInFunction(QString::fromUtf8(__PRETTY_FUNCTION__),           \
                                                                    QStringLiteral(__FILE__), __LINE__, __VA_ARGS__)

/// Reports a failure in the current method when the condition is false.
#define KRU_ASSERT(condition, ...)                                                                                      \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            KRU_METHOD_FAILURE_(__VA_ARGS__);                                                                          \
    } while (0)
/// Reports a failure in the current function when the condition is false.
#define KRU_CASSERT(condition, ...)                                                                                     \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            KRU_FUNCTION_FAILURE_(__VA_ARGS__);                                                                        \
    } while (0)

/// Reports a failure unconditionally.
#define KRU_FAIL(...) KRU_METHOD_FAILURE_(__VA_ARGS__)
#define KRU_CFAIL(...) KRU_FUNCTION_FAILURE_(__VA_ARGS__)

/// A parameter or variable that must not be nil (null pointer, null Ref, null QString).
#define KRU_PARAMETER_ASSERT(parameter)                                                                                 \
    KRU_ASSERT(::kru_detail::isPresent(parameter), "invalid nil value for variable/parameter %s", #parameter)
#define KRU_CPARAMETER_ASSERT(parameter)                                                                                \
    KRU_CASSERT(::kru_detail::isPresent(parameter), "invalid nil value for variable/parameter %s", #parameter)

/// An abstract method that a subclass must override.
#define KRU_SUBCLASS_RESPONSIBILITY() KRU_METHOD_FAILURE_("Subclass Responsibility")

/// Reports a call from a thread other than the main thread.
#define KRU_ASSERT_MAIN_THREAD()                                                                                        \
    KRU_CASSERT(::kru_detail::isMainThread(), "%s must be called on the main thread.", __PRETTY_FUNCTION__)

namespace kru_detail {
bool isMainThread();
template <class T>
bool isPresent(const T& value)
{
    if constexpr (std::is_same_v<T, QString>)
        return !value.isNull();
    else
        return static_cast<bool>(value);
}
} // namespace kru_detail
