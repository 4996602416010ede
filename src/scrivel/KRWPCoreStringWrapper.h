#pragma once

#include "KRWPOffsetDeltas.h"

#include "Object.h"
#include "Range.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class KRWPBaseSelection;

/// A converted view of a text for text services: the source string, a converted copy made from
/// it in one pass (deletions of source ranges, or insertions of strings in place of single
/// placeholder characters) and the offset table that maps ranges found in the copy back to the
/// source. One pass only; `KRWPStringWrapper` chains two. Character replacements one for one
/// (smart quotes, a type's characters) may follow the pass and change no offset.
///
/// A wrapper belongs to the thread that made it.
class KRWPCoreStringWrapper : public Object {
    TV_OBJECT(KRWPCoreStringWrapper)
public:
    /// The initial range is (0, the source's length); the limit and current ranges (not-found, 0).
    static Ref<KRWPCoreStringWrapper> create(const QString& source);

    const QString& sourceString() const { return mSourceString; }
    /// The converted copy, or the source while nothing changed it.
    const QString& convertedString() const { return mHasConvertedString ? mConvertedString : mSourceString; }
    bool hasConvertedString() const { return mHasConvertedString; }
    /// The offset table; none before a pass made it.
    const KRWPOffsetDeltaTable* offsets() const { return mOffsets.get(); }
    void allocOffsets();
    bool isApplied() const { return mApplied; }
    bool isInsertion() const { return mInsertion; }

    Range initialRange() const { return mInitialRange; }
    void setInitialRange(Range range) { mInitialRange = range; }
    Range limitRange() const { return mLimitRange; }
    void setLimitRange(Range range) { mLimitRange = range; }
    Range currentRange() const { return mCurrentRange; }
    void setCurrentRange(Range range) { mCurrentRange = range; }

    /// Removes the ranges of the selection (ascending) from the copy. A second pass is reported
    /// and starts again from the source.
    void applyDeletions(const KRWPBaseSelection* deletions);
    /// Replaces the character at each index (ascending) by its value (never empty).
    void applyInsertions(const std::vector<std::uint32_t>& indexes, const QStringList& values);
    Range sourceRangeFromConvertedRange(Range range) const;
    std::uint32_t convertedLocationFromSourceLocation(std::uint32_t location) const;
    /// Makes curly quotes straight; NO when there were none.
    bool removeSmartQuotes();
    /// Replaces every character of the storage's filter set of the type by the one character.
    void replaceCharactersOfType(int type, const QString& replacement);

    QString description() const override;

protected:
    explicit KRWPCoreStringWrapper(const QString& source);
    ~KRWPCoreStringWrapper() override;

private:
    /// Reports a pass after another pass or a replacement and starts again from the source.
    void beginPass();

    QString mSourceString;
    QString mConvertedString;
    bool mHasConvertedString = false;
    std::unique_ptr<KRWPOffsetDeltaTable> mOffsets;
    bool mApplied = false;
    bool mInsertion = false;
    Range mInitialRange;
    Range mLimitRange = Range::notFound();
    Range mCurrentRange = Range::notFound();
};
