#include "KREPathSet.h"

#include "KREPathFunctions.h"

#include "KRUUIDNamespace.h"

#include <algorithm>

TV_DEFINE_CLASS(KREPathSet, Object)

namespace {
constexpr qsizetype MaximumComponentLength = 200;
}

KREPathSet::KREPathSet()
{
    mPaths.reserve(4096);
    mBaseNumbers.reserve(128);
}

KREPathSet::KREPathSet(const QSet<QString>& paths, const QHash<QString, unsigned>& baseNumbers)
    : mPaths(paths), mBaseNumbers(baseNumbers)
{
}

KREPathSet::~KREPathSet() = default;

Ref<KREPathSet> KREPathSet::create()
{
    return Ref<KREPathSet>::adopt(new KREPathSet);
}

void KREPathSet::processPath(const QString& path, QString* base, int* baseNumber, QString* extension)
{
    QString ext = kre::pathExtension(path);
    *extension = ext.isEmpty() ? QString() : ext;
    int number = 0;
    QString stem = KRUUIDNamespace::parseNumberOutOfBasename(kre::deletingPathExtension(path), &number);

    QString component = kre::lastPathComponent(stem);
    bool changed = false;
    if (component.size() > MaximumComponentLength) {
        component.truncate(MaximumComponentLength);
        changed = true;
    }
    // A name that begins with "~" reads as a user's home folder to the file system's tools.
    if (component.startsWith(QLatin1Char('~'))) {
        component.prepend(QLatin1Char('x'));
        changed = true;
    }
    if (changed) {
        const QString folder = stem.contains(QLatin1Char('/')) ? kre::deletingLastPathComponent(stem) : QString();
        stem = folder.isEmpty() ? component : kre::appendingPathComponent(folder, component);
    }
    *base = stem;
    *baseNumber = number;
}

QString KREPathSet::addPath(const QString& path)
{
    QString base;
    QString extension;
    int parsedNumber = 0;
    processPath(path, &base, &parsedNumber, &extension);
    const QString withExtension = extension.isNull() ? base : base + QLatin1Char('.') + extension;
    const QString key = kre::foldedPath(withExtension);

    unsigned number = std::max(mBaseNumbers.value(key, 0), unsigned(parsedNumber));
    QString candidate;
    do {
        candidate = number == 0 ? base : base + QStringLiteral("-%1").arg(number);
        if (!extension.isNull())
            candidate += QLatin1Char('.') + extension;
        ++number;
    } while (isPathUsed(candidate));

    mPaths.insert(kre::foldedPath(candidate));
    mBaseNumbers.insert(key, number);
    return candidate;
}

bool KREPathSet::isPathUsed(const QString& path) const
{
    return mPaths.contains(kre::foldedPath(path)) || (mUnderlyingSet && mUnderlyingSet->isPathUsed(path));
}

void KREPathSet::pathIsUsed(const QString& path)
{
    mPaths.insert(kre::foldedPath(path));
}

void KREPathSet::setUnderlyingPathSet(Ref<KREPathSet> set)
{
    mUnderlyingSet = std::move(set);
}

void KREPathSet::unionPathSet(const KREPathSet& other)
{
    mPaths.unite(other.mPaths);
    for (auto it = other.mBaseNumbers.cbegin(); it != other.mBaseNumbers.cend(); ++it) {
        unsigned& mine = mBaseNumbers[it.key()];
        mine = std::max(mine, it.value());
    }
}

Ref<Object> KREPathSet::copy() const
{
    Ref<KREPathSet> result = Ref<KREPathSet>::adopt(new KREPathSet(mPaths, mBaseNumbers));
    result->mUnderlyingSet = mUnderlyingSet;
    return result;
}
