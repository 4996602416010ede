#pragma once

#include "KRDDrawableInfo.h"

#include "Array.h"
#include "MutableArray.h"

/// The base of drawables that hold other drawables; it knows how to flatten nested groups.
class KRDAbstractGroupInfo : public KRDDrawableInfo {
    TV_OBJECT(KRDAbstractGroupInfo)
public:
    /// The members, back to front. The base reports that a subclass must answer and answers none.
    virtual Array* drawables() const;

    /// The array itself when it holds no group; otherwise a new array in which each group is
    /// replaced by its flattened members (or followed by them, when not replacing).
    static Ref<Array> flattenGroupInfosInObjects(const Array& objects, bool replacingGroups);
    static Ref<Array> flattenGroupInfosInObjects(const Array& objects) { return flattenGroupInfosInObjects(objects, true); }
    /// Appends the group itself first unless replacing, then flattens each member in order.
    void flattenIntoArray(MutableArray& array, bool replacingGroups) override;
    void flattenIntoArray(MutableArray& array) { flattenIntoArray(array, true); }
    Ref<MutableArray> flattenReplacingGroups(bool replacingGroups);
    Ref<MutableArray> flatten() { return flattenReplacingGroups(true); }
    /// Appends each member of the class in order, descending into member groups (so a matching
    /// group comes before its members).
    void flattenInfosOfClass(const Class& cls, MutableArray& array) const;

protected:
    KRDAbstractGroupInfo() = default;
    ~KRDAbstractGroupInfo() override = default;
};
