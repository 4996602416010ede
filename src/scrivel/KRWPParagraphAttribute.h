#pragma once

#include "KRWPAttribute.h"
#include "KRWPStatistics.h"

#include <memory>

/// The run record of the paragraph-breaking tables: a paragraph (or section, or layout) start
/// with the paragraph's flags and list level, the break character a hidden break stood for, and
/// the paragraph's statistics when they are tracked.
class KRWPParagraphAttribute : public KRWPAttribute {
public:
    KRWPParagraphAttribute(std::uint32_t offset, Ref<Object> object) : KRWPAttribute(offset, std::move(object)) {}
    KRWPParagraphAttribute(const KRWPParagraphAttribute& other);
    KRWPParagraphAttribute& operator=(const KRWPParagraphAttribute& other);
    ~KRWPParagraphAttribute() override;

    QString Description() const override;

    std::uint16_t flags = 0;
    std::uint16_t backupBreak = 0;
    std::uint32_t level = 0;
    std::uint32_t statisticsStamp = 0xFFFFFFFF;
    std::unique_ptr<KRWPStatistics> statistics;
};
