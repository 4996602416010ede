#pragma once

#include "Object.h"
#include "Range.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class KRWPBaseSelection;
class KRWPCoreStringWrapper;

/// A converted view in two passes: deletions and insertions, in either order, each made by a core
/// wrapper on the text the other left. Ranges map back through the pass applied last and then
/// through the other; source locations map forward the other way.
class KRWPStringWrapper : public Object {
    TV_OBJECT(KRWPStringWrapper)
public:
    static Ref<KRWPStringWrapper> create(const QString& source);
    /// Adopts a core wrapper whose deletion pass ran; the source is its converted string.
    static Ref<KRWPStringWrapper> createWithDeletionsStringWrapper(KRWPCoreStringWrapper* wrapper);
    /// The same for an insertion pass.
    static Ref<KRWPStringWrapper> createWithInsertionsStringWrapper(KRWPCoreStringWrapper* wrapper);

    const QString& sourceString() const { return mSourceString; }
    /// Once only; a second time is reported and ignored.
    void applyDeletions(const KRWPBaseSelection* deletions);
    void applyInsertions(const std::vector<std::uint32_t>& indexes, const QStringList& values);
    /// The text after both passes; a null string before any pass.
    QString convertedString() const;
    Range sourceRangeFromConvertedRange(Range range) const;
    std::uint32_t convertedLocationFromSourceLocation(std::uint32_t location) const;
    bool removeSmartQuotes();
    /// The wrapper of the pass applied last; none before any pass.
    KRWPCoreStringWrapper* currentCoreStringWrapper() const;
    KRWPCoreStringWrapper* previousStringWrapper() const;
    QString description() const override;

protected:
    explicit KRWPStringWrapper(const QString& source) : mSourceString(source) {}
    ~KRWPStringWrapper() override;

private:
    QString mSourceString;
    Ref<KRWPCoreStringWrapper> mDeletionsWrapper;
    Ref<KRWPCoreStringWrapper> mInsertionsWrapper;
    bool mInsertedFirst = false;
};
