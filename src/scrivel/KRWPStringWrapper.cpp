#include "KRWPStringWrapper.h"

#include "KRWPCoreStringWrapper.h"

#include "KRUAssert.h"

TV_DEFINE_CLASS(KRWPStringWrapper, Object)

KRWPStringWrapper::~KRWPStringWrapper() = default;

Ref<KRWPStringWrapper> KRWPStringWrapper::create(const QString& source)
{
    return Ref<KRWPStringWrapper>::adopt(new KRWPStringWrapper(source));
}

Ref<KRWPStringWrapper> KRWPStringWrapper::createWithDeletionsStringWrapper(KRWPCoreStringWrapper* wrapper)
{
    Ref<KRWPStringWrapper> result = create(wrapper ? wrapper->convertedString() : QString());
    result->mDeletionsWrapper = Ref<KRWPCoreStringWrapper>::retain(wrapper);
    return result;
}

Ref<KRWPStringWrapper> KRWPStringWrapper::createWithInsertionsStringWrapper(KRWPCoreStringWrapper* wrapper)
{
    Ref<KRWPStringWrapper> result = create(wrapper ? wrapper->convertedString() : QString());
    result->mInsertionsWrapper = Ref<KRWPCoreStringWrapper>::retain(wrapper);
    result->mInsertedFirst = wrapper != nullptr;
    return result;
}

void KRWPStringWrapper::applyDeletions(const KRWPBaseSelection* deletions)
{
    if (mDeletionsWrapper) {
        KRU_FAIL("KRWPStringWrapper can only apply deletions once.");
        return;
    }
    mDeletionsWrapper = KRWPCoreStringWrapper::create(mInsertedFirst && mInsertionsWrapper
                                                          ? mInsertionsWrapper->convertedString()
                                                          : mSourceString);
    mDeletionsWrapper->applyDeletions(deletions);
}

void KRWPStringWrapper::applyInsertions(const std::vector<std::uint32_t>& indexes, const QStringList& values)
{
    if (mInsertionsWrapper || mInsertedFirst) {
        KRU_FAIL("KRWPStringWrapper can only apply insertions once.");
        return;
    }
    if (mDeletionsWrapper) {
        mInsertionsWrapper = KRWPCoreStringWrapper::create(mDeletionsWrapper->convertedString());
    } else {
        mInsertionsWrapper = KRWPCoreStringWrapper::create(mSourceString);
        mInsertedFirst = true;
    }
    mInsertionsWrapper->applyInsertions(indexes, values);
}

KRWPCoreStringWrapper* KRWPStringWrapper::currentCoreStringWrapper() const
{
    if (mInsertedFirst)
        return mDeletionsWrapper ? mDeletionsWrapper.get() : mInsertionsWrapper.get();
    return mInsertionsWrapper ? mInsertionsWrapper.get() : mDeletionsWrapper.get();
}

KRWPCoreStringWrapper* KRWPStringWrapper::previousStringWrapper() const
{
    KRWPCoreStringWrapper* current = currentCoreStringWrapper();
    if (!current)
        return nullptr;
    return current == mDeletionsWrapper.get() ? mInsertionsWrapper.get() : mDeletionsWrapper.get();
}

QString KRWPStringWrapper::convertedString() const
{
    KRWPCoreStringWrapper* current = currentCoreStringWrapper();
    return current ? current->convertedString() : QString();
}

Range KRWPStringWrapper::sourceRangeFromConvertedRange(Range range) const
{
    if (KRWPCoreStringWrapper* current = currentCoreStringWrapper())
        range = current->sourceRangeFromConvertedRange(range);
    if (KRWPCoreStringWrapper* previous = previousStringWrapper())
        range = previous->sourceRangeFromConvertedRange(range);
    return range;
}

std::uint32_t KRWPStringWrapper::convertedLocationFromSourceLocation(std::uint32_t location) const
{
    if (KRWPCoreStringWrapper* previous = previousStringWrapper())
        location = previous->convertedLocationFromSourceLocation(location);
    if (KRWPCoreStringWrapper* current = currentCoreStringWrapper())
        location = current->convertedLocationFromSourceLocation(location);
    return location;
}

bool KRWPStringWrapper::removeSmartQuotes()
{
    KRWPCoreStringWrapper* current = currentCoreStringWrapper();
    return current && current->removeSmartQuotes();
}

QString KRWPStringWrapper::description() const
{
    KRWPCoreStringWrapper* current = currentCoreStringWrapper();
    return current ? current->description() : QString();
}
