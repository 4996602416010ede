#pragma once

class KRDDrawableInfo;
class RZPageModel;
class Set;

/// A node above pages that follows what happens to the tagged drawables of the pages below it
/// (a blog keeps its summaries and archives in step with its entries' bodies). A page reports
/// each change to every ancestor that adopts this.
class RZPageModelContainer {
public:
    virtual ~RZPageModelContainer() = default;

    /// The tagged drawable of the descendant page changed the properties (property keys).
    virtual void taggedDrawablePropertiesChanged(KRDDrawableInfo& drawable, const Set& properties,
                                                 RZPageModel& descendantPageModel) = 0;
};
