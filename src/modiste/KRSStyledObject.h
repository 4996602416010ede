#pragma once

class Dictionary;
class KRSStylesheet;

/// An object that has a style and can move to another stylesheet: copying between documents
/// maps every style of the old stylesheet to its counterpart in the new one.
class KRSStyledObject {
public:
    virtual ~KRSStyledObject() = default;

    /// `styleMap` maps old styles to new ones by identity (a `KRUPointerKeyDictionary`).
    virtual void adoptStylesheet(KRSStylesheet* stylesheet, const Dictionary* styleMap) = 0;
};
