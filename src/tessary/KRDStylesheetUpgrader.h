#pragma once

#include "Object.h"

class KRAXMLUnarchiver;
class KRSStylesheet;

/// Adjusts every stylesheet read from a document: the default connection-line style becomes a
/// connection-line style. One instance, registered with the stylesheet class when first asked.
class KRDStylesheetUpgrader : public Object {
    TV_OBJECT(KRDStylesheetUpgrader)
public:
    /// The shared upgrader, made and registered on first use from any thread; never released.
    static KRDStylesheetUpgrader& instance();

    void postUnarchiveUpgradeStylesheet(KRSStylesheet& stylesheet, KRAXMLUnarchiver& unarchiver);

protected:
    KRDStylesheetUpgrader() = default;
    ~KRDStylesheetUpgrader() override = default;
};
