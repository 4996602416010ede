#pragma once

#include "Object.h"

#include <vector>

class RZNodeModel;

/// The site organizer's rule for node names. Nodes about to be inserted into a container get
/// names that are valid there: trimmed of surrounding white space, not empty, and unique among
/// the container's children and the other inserted nodes (compared without regard to case). A
/// taken name gets the next free " <number>" suffix of its stem, as new children do.
class RZNodeModelNameFormatter : public Object {
    TV_OBJECT(RZNodeModelNameFormatter)
public:
    static Ref<RZNodeModelNameFormatter> create();

    /// Renames the nodes (without undo: they are not in the tree yet) as needed.
    void validateNamesOfNodes(const std::vector<Ref<RZNodeModel>>& nodes, const RZNodeModel& target) const;

protected:
    RZNodeModelNameFormatter() = default;
    ~RZNodeModelNameFormatter() override = default;
};
