#pragma once

#include "RZDocument.h"

/// The document of the theme editor. So far only what the page styles added to it tell apart
/// from a site document; its windows, templates and saving come with the theme editor's own work.
class RZThemeDocument : public RZDocument {
    TV_OBJECT(RZThemeDocument)
public:
    static Ref<RZThemeDocument> create();

protected:
    RZThemeDocument() = default;
    ~RZThemeDocument() override = default;
};
