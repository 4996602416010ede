#pragma once

#include "KRWPChangeData.h"

#include <QString>

class KRWPStorage;

/// A replacement of characters: the text it removed (null when it removed nothing), where the
/// new text went, and whether the storage showed its instructional text at that moment.
class KRWPEditChangeData : public KRWPChangeData {
public:
    /// Records the replacement of `range` of the storage's text by `newString`. A range outside
    /// the text is logged and records no change of characters.
    KRWPEditChangeData(KRWPStorage* storage, const QString& newString, Range range);
    KRWPEditChangeData(const KRWPEditChangeData&) = default;
    ~KRWPEditChangeData() override;

    const QString& DeletedText() const { return m_deletedText; }
    void SetDeletedText(const QString& text) { m_deletedText = text; }
    bool InstructionalText() const { return m_instructionalText; }
    QString Description() const override;
    void SetRange(Range range) override { m_insertionRange = range; }
    Range GetRange() const override { return m_insertionRange; }
    void SetObject(Object* object) override;
    void PlayBack(KRWPController* controller) override;
    void PrepareToPlayBack(KRWPController*) override {}

private:
    QString m_deletedText;
    bool m_instructionalText = false;
    Range m_insertionRange = Range::notFound();
};
