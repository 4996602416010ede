#pragma once

// The layout of the sequential archives that Archiver writes and Unarchiver reads. All numbers are
// little-endian.
//
//     archive   := "TVSA" version:u8 object
//     value     := 'c' i8 | 'i' i32 | 'q' i64 | 'f' f32 | 'd' f64 | 'b' length:u32 bytes | object
//     object    := '@' ( 0                      nil
//                      | 1 index:u32            an object coded before, by order of first coding
//                      | 2 class contents ';' ) a new object; contents are the values it coded
//     class     := index:u32 [ length:u32 utf8-name version:i32 ]   name and version when new
//
// The platform's values code their contents as: strings and data their bytes; numbers their type
// (i8, `Number::Type`) and value (i64, f32, f64, or a decimal's text as bytes); dates their
// seconds since the reference date (f64); arrays and sets a count (i32) and the members;
// dictionaries a count and each key followed by its value; null nothing.

#include <cstdint>

namespace detail::archive {

inline constexpr char Magic[] = {'T', 'V', 'S', 'A'};
inline constexpr std::uint8_t FormatVersion = 1;

inline constexpr char CharTag = 'c';
inline constexpr char IntTag = 'i';
inline constexpr char LongLongTag = 'q';
inline constexpr char FloatTag = 'f';
inline constexpr char DoubleTag = 'd';
inline constexpr char BytesTag = 'b';
inline constexpr char ObjectTag = '@';
inline constexpr char EndOfObject = ';';

/// Objects nested deeper than this (the root is at depth 1) are neither written nor read: the
/// reader takes deeper nesting for damage, and the writer refuses what the reader would.
inline constexpr int MaximumNesting = 2000;

inline constexpr std::uint8_t NilObject = 0;
inline constexpr std::uint8_t ObjectReference = 1;
inline constexpr std::uint8_t NewObject = 2;

} // namespace detail::archive
