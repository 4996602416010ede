#pragma once

#include "Object.h"

class Array;
class RZPublishDelegate;

/// What a program document asks of its publish controller: to run a publish. The publish
/// controller adopts it beside its object base; the document makes the controller through the
/// maker registered for "RZPublishController" and owns it.
class RZPublishControllerInterface {
public:
    virtual ~RZPublishControllerInterface() = default;

    /// Publishes the selected sites (all changes, or only what changed since the last publish
    /// when `incremental`) and removes the deleted sites from their targets, telling the delegate
    /// (not retained) of each stage. Returns when the mapping half has finished; the upload half
    /// goes on in the background. Either list may be null, meaning none.
    virtual void beginPublishIncremental(bool incremental, Array* selectedSiteModels, Array* deletingSiteModels,
        RZPublishDelegate* delegate) = 0;
};
