#pragma once

class KRAXMLArchiver;
class KREData;

/// Reports to the user that a data file of a save could not be written.
class KREDataWriteErrorReporter {
public:
    virtual ~KREDataWriteErrorReporter() = default;
    virtual void reportWriteErrorForData(KREData* data, KRAXMLArchiver& archiver) = 0;
};
