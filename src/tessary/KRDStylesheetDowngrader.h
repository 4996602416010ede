#pragma once

#include "KRAVersion.h"

#include "Object.h"

class KRAXMLArchiver;
class KRSStylesheet;

/// Adjusts every stylesheet before it is written for an older reader: readers before version 9
/// know no default connection-line style, so the written stylesheet leaves it out while the live
/// one keeps it. One instance, registered with the stylesheet class when first asked.
class KRDStylesheetDowngrader : public Object {
    TV_OBJECT(KRDStylesheetDowngrader)
public:
    /// The shared downgrader, made and registered on first use from any thread; never released.
    static KRDStylesheetDowngrader& instance();

    void preArchiveDowngradeStylesheet(KRSStylesheet& stylesheet, KRAVersion version, KRAXMLArchiver& archiver);

protected:
    KRDStylesheetDowngrader() = default;
    ~KRDStylesheetDowngrader() override = default;
};
