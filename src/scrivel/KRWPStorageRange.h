#pragma once

#include "Object.h"

class KRSStyle;
class KRWPStorage;

/// An address into a storage that names a style, as a document error points at it: selecting it
/// selects the first run of that style.
class KRWPStorageRange : public Object {
    TV_OBJECT(KRWPStorageRange)
public:
    static Ref<KRWPStorageRange> create(KRWPStorage* storage, KRSStyle* style);

    KRWPStorage* storage() const { return mStorage.get(); }
    KRSStyle* style() const { return mStyle.get(); }
    /// Has the storage's controller select the first paragraph run (for a paragraph style) or
    /// character run (for a character style) of the style and scroll to it. Nothing happens
    /// without a controller, for a style that no longer occurs, or for styles of other kinds.
    void select();

protected:
    KRWPStorageRange() = default;
    ~KRWPStorageRange() override;

private:
    Ref<KRWPStorage> mStorage;
    Ref<KRSStyle> mStyle;
};
