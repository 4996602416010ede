#pragma once

#include <QString>

#include <cstdint>

/// A numbered message: a tag unique within the process and its localized text, a format whose
/// placeholders are `%@` (objects) and `%%`. Records are made once and live for the process, so
/// every operation takes a plain pointer to one. The tag -1 marks a message given as plain text.
struct QPTaggedMessageStructure {
    std::int32_t tag;
    QString text;
};

/// A message type made at start-up: it takes the next tag of a process-wide counter that starts
/// at 0, so tags follow the order in which types are made.
struct QPMessageType : QPTaggedMessageStructure {
    explicit QPMessageType(const QString& text);
};

inline constexpr std::int32_t QPUntaggedMessageTag = -1;
