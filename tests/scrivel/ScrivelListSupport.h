#pragma once

// List styles for the tests of labels and numbering: every level a text label of one format
// (or a bullet), label and text positions chosen per test.

#include "KRWPListStyle.h"

#include "KRRImageBinary.h"

#include "KRSStylesheet.h"

#include "Object.h"

#include <QString>

#include <vector>


class KRWPLayoutManager;
class KRWPTextLabelFormat;
class KRWPTopicNumbers;

namespace scriveltest {

struct ListLevelSetup {
    /// Null for a level without label.
    Ref<KRWPTextLabelFormat> format;
    float labelIndent = 0;
    /// Measured from the label.
    float textIndent = 36;
    int alignment = 0;
    /// A picture label instead of a text one.
    Ref<KRRImageBinary> image;
    float scale = 1;
    float baselineOffset = 0;
};

/// A stylesheet with the character, paragraph and list styles' defaults.
Ref<KRSStylesheet> makeListStylesheet();
/// A named list style of the stylesheet; levels past the specs have no label.
KRWPListStyle* makeListStyle(KRSStylesheet* sheet, const QString& identifier, const std::vector<ListLevelSetup>& levels);
/// A list style whose every level shows the format.
KRWPListStyle* makeUniformListStyle(KRSStylesheet* sheet, const QString& identifier, const QString& format,
                                    int listType = 1);
/// The paragraph style "Body" ("para-body") of the stylesheet, whose lists start at 1.
Ref<KRSStyle> makeListBodyStyle(KRSStylesheet* sheet);
/// The topic numbers of the manager, counting in its first container.
Ref<KRWPTopicNumbers> makeFirstContainerTopicNumbers(KRWPLayoutManager* manager);

} // namespace scriveltest
