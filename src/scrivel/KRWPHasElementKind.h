#pragma once

/// What a storage's refusal of element kinds is checked against: objects placed in text (shapes,
/// pictures, tables) answer their kind.
class KRWPHasElementKind {
public:
    virtual ~KRWPHasElementKind() = default;
    virtual unsigned elementKind() const = 0;
};
