#pragma once

#include "Object.h"

#include <unordered_map>
#include <vector>

class KRDDrawableInfo;
class KRDDrawableRep;

/// One per rep class, kept for the process: maps each drawable info to the reps of that class
/// that show it, so that what the info announces reaches its views. Infos and reps are compared
/// by identity and not retained; a rep leaves the map when it goes.
class KRDRepNotificationHandler : public Object {
    TV_OBJECT(KRDRepNotificationHandler)
public:
    static Ref<KRDRepNotificationHandler> create();

    /// Registers the rep under its info; a rep without an info is ignored.
    void addRep(KRDDrawableRep& rep);
    /// The rep leaves the reps of its info; an emptied entry goes with it.
    void removeRep(KRDDrawableRep& rep);
    /// The reps showing the info, in the order they were registered; empty for none.
    std::vector<KRDDrawableRep*> repsForInfo(const KRDDrawableInfo* info) const;

protected:
    KRDRepNotificationHandler() = default;
    ~KRDRepNotificationHandler() override = default;

private:
    std::unordered_map<const KRDDrawableInfo*, std::vector<KRDDrawableRep*>> m_reps;
};
