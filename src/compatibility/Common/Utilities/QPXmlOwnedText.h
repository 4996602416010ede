#pragma once

#include <libxml/globals.h>
#include <libxml/xmlstring.h>

#include <memory>

/// Text that libxml2 handed over, freed with libxml2's own free when it goes.
struct QPXmlTextFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using QPXmlOwnedText = std::unique_ptr<xmlChar, QPXmlTextFree>;
