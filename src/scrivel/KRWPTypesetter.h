#pragma once

#include <QString>

class Array;
class Dictionary;

/// The typesetter's services that do not need a layout: measuring words for the layout engine.
class KRWPTypesetter {
public:
    /// The width of the words of the array (strings; other objects add nothing) drawn one after
    /// the other in the font of the attributes (the system font without one).
    static float measureWordsInString(const QString& string, const Dictionary* attributes, const Array* words);
};
