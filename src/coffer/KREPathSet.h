#pragma once

#include "Object.h"

#include <QHash>
#include <QSet>
#include <QString>

/// The package paths in use in one document, compared without regard to letter case, which hands
/// out unique paths: "photo.jpg" taken three times gives photo.jpg, photo-1.jpg and photo-2.jpg.
///
/// A set may have an underlying set (the paths of a save under way) that is consulted too when
/// asking whether a path is taken.
class KREPathSet : public Object {
    TV_OBJECT(KREPathSet)
public:
    static Ref<KREPathSet> create();

    /// Takes a unique path for the one asked for and answers it, in the letter case asked for.
    QString addPath(const QString& path);
    bool isPathUsed(const QString& path) const;
    /// Marks the path taken as it is.
    void pathIsUsed(const QString& path);
    void setUnderlyingPathSet(Ref<KREPathSet> set);
    KREPathSet* underlyingPathSet() const { return mUnderlyingSet.get(); }
    /// Takes over the other set's paths and, for every base, the larger next number.
    void unionPathSet(const KREPathSet& other);

    /// A new set with copies of the paths and numbers and the same underlying set.
    Ref<Object> copy() const override;

    /// Splits a path into its base (without extension and without a trailing "-<number>"), that
    /// number (0 when none) and its extension (null when none). A last component of more than 200
    /// characters is cut to 200, and one that begins with "~" gets an "x" in front.
    static void processPath(const QString& path, QString* base, int* baseNumber, QString* extension);

protected:
    KREPathSet();
    KREPathSet(const QSet<QString>& paths, const QHash<QString, unsigned>& baseNumbers);
    ~KREPathSet() override;

private:
    QSet<QString> mPaths;                 // folded
    QHash<QString, unsigned> mBaseNumbers; // folded base (with extension) to the next number to try
    Ref<KREPathSet> mUnderlyingSet;
};
