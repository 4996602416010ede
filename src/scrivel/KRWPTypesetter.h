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

    /// Whether text is set by the text-layout service's newer interface (attribute dictionaries)
    /// rather than its older one (style records). The older one sets it in this program: its
    /// style records carry the font a run was made from, which the typesetter reads back. One
    /// choice for the whole process; main thread only.
    static bool useTypeweftTypesetter();
    /// Changes the choice, for tests of both kinds of attributes.
    static void setUseTypeweftTypesetterForTesting(bool use);
};
