#pragma once

/// What the site document asks of its domain state (the record of what the user did with the
/// document, kept beside it). The domain state adopts it beside its object base; the document
/// makes it through the maker registered for "RZDomainState" and owns it.
class RZDomainStateInterface {
public:
    virtual ~RZDomainStateInterface() = default;

    /// Writes the state to its file beside the document.
    virtual void writeState() = 0;
};
