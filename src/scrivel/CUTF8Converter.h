#pragma once

#include <QString>
#include <QStringEncoder>

#include <cstddef>
#include <memory>

/// A UTF-8 C string for a string for the length of one call, without allocating for short
/// strings: up to N / 4 − 2 UTF-16 units are converted into a buffer of N bytes inside the
/// converter, longer ones into a buffer it owns and frees. A lone surrogate is written as
/// U+FFFD (EF BF BD): one damaged character must not make a whole attribute unwritable.
template <std::size_t N>
class CUTF8Converter {
    static_assert(N >= 16, "the in-place buffer holds at least a few characters");

public:
    explicit CUTF8Converter(const QString& string)
    {
        const auto units = std::size_t(string.size());
        // The encoder writes U+FFFD for a lone surrogate and goes on.
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        if (units <= N / 4 - 2) {
            char* end = encoder.appendToBuffer(m_buffer, string);
            if (std::size_t(end - m_buffer) <= N - 1) {
                *end = 0;
                m_result = m_buffer;
                return;
            }
            encoder.resetState();
        }
        const auto needed = std::size_t(encoder.requiredSpace(string.size()));
        m_heap = std::make_unique<char[]>(needed + 1);
        char* end = encoder.appendToBuffer(m_heap.get(), string);
        if (std::size_t(end - m_heap.get()) > needed) {
            m_heap.reset();
            return;
        }
        *end = 0;
        m_result = m_heap.get();
    }
    CUTF8Converter(const CUTF8Converter&) = delete;
    CUTF8Converter& operator=(const CUTF8Converter&) = delete;

    /// The zero-terminated bytes, valid while the converter lives; null when conversion failed.
    const char* result() const { return m_result; }
    bool usesInPlaceBuffer() const { return m_result == m_buffer; }
    bool allocated() const { return m_heap != nullptr; }

private:
    char m_buffer[N];
    std::unique_ptr<char[]> m_heap;
    const char* m_result = nullptr;
};
