#pragma once

class KREData;
class KREDataArchiver;

/// Told when a save has placed a data file in the saved package.
class KREDataWriteListener {
public:
    virtual ~KREDataWriteListener() = default;
    virtual void finishedArchivingData(KREData* data, KREDataArchiver& archiver) = 0;
};
