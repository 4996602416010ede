#pragma once

#include <QString>

#include <functional>
#include <memory>

/// A set of Unicode code points, for searching, trimming and splitting text. Value type: cheap to
/// copy (the membership test is shared), immutable once made.
///
/// The standard sets follow the platform's definitions: `whitespace()` is space, tab and the
/// Unicode space separators; `whitespaceAndNewline()` adds line feed, carriage return, vertical
/// tab, form feed, U+0085 and the line and paragraph separators; `newline()` is the latter alone.
class CharacterSet {
public:
    /// The empty set.
    CharacterSet();

    static CharacterSet fromString(const QString& characters);
    /// The code points [first, first + length).
    static CharacterSet fromRange(char32_t first, char32_t length);
    static CharacterSet fromPredicate(std::function<bool(char32_t)> contains);

    static CharacterSet whitespace();
    static CharacterSet whitespaceAndNewline();
    static CharacterSet newline();
    static CharacterSet decimalDigits();
    static CharacterSet letters();
    static CharacterSet alphanumerics();
    static CharacterSet punctuation();
    static CharacterSet controlCharacters();
    static CharacterSet uppercaseLetters();
    static CharacterSet lowercaseLetters();
    /// The code points Unicode leaves unassigned (noncharacters among them).
    static CharacterSet illegalCharacters();

    bool contains(char32_t character) const { return m_contains(character); }
    CharacterSet inverted() const;
    CharacterSet united(const CharacterSet& other) const;

private:
    explicit CharacterSet(std::function<bool(char32_t)> contains);
    std::function<bool(char32_t)> m_contains;
};
