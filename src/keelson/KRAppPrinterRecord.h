#pragma once

// The archive form of a printer: the element "printer" with the printer's name and type (its
// identifier with the printing system) as attributes of the archive's current namespace.
// Reading never fails: it answers the printer of the stored name, else the one of the stored
// type, else the printer of the shared print settings, else nothing.

extern const char* const kElementName_printer; // "printer"

/// Gives the platform's printer its archive form under "printer", both ways; once per process.
void KRAppRegisterPrinterRecord();
