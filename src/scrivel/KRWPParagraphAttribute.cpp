#include "KRWPParagraphAttribute.h"

KRWPParagraphAttribute::KRWPParagraphAttribute(const KRWPParagraphAttribute& other)
    : KRWPAttribute(other),
      flags(other.flags),
      backupBreak(other.backupBreak),
      level(other.level),
      statisticsStamp(other.statisticsStamp),
      statistics(other.statistics ? std::make_unique<KRWPStatistics>(*other.statistics) : nullptr)
{
}

KRWPParagraphAttribute& KRWPParagraphAttribute::operator=(const KRWPParagraphAttribute& other)
{
    if (this == &other)
        return *this;
    KRWPAttribute::operator=(other);
    flags = other.flags;
    backupBreak = other.backupBreak;
    level = other.level;
    statisticsStamp = other.statisticsStamp;
    statistics = other.statistics ? std::make_unique<KRWPStatistics>(*other.statistics) : nullptr;
    return *this;
}

KRWPParagraphAttribute::~KRWPParagraphAttribute() = default;

QString KRWPParagraphAttribute::Description() const
{
    return KRWPAttribute::Description() + QStringLiteral(" level %1 flags %2").arg(level).arg(flags);
}
