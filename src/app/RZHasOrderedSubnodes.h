#pragma once

#include "RZHasSubnodes.h"

class RZNodeModel;

/// A node whose children keep one order that users arrange (the domain's sites, a site's pages
/// and collections, an album's pages), so that a child can be reached by its index. Plain
/// collections and blogs adopt only `RZHasSubnodes`.
///
/// The sub-node interface is a virtual base, so that a class adopting this one below a class
/// that adopts `RZHasSubnodes` holds one of it.
class RZHasOrderedSubnodes : public virtual RZHasSubnodes {
public:
    /// Null past the end.
    virtual RZNodeModel* nodeAtIndex(std::uint32_t index) const = 0;
};
