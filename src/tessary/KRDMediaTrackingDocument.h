#pragma once

class KRDMediaInfo;
class Set;

/// A document that keeps account of its media drawables: each registers when it joins the
/// document and leaves when it goes, so that file-size reduction finds every image and movie
/// without walking the pages. A second set holds the media that reduction must leave alone.
/// Members are held by identity and not retained: a drawable leaves before it goes. A document
/// adopts this beside its own base; a drawable asks `dynamic_cast` whether its document does.
class KRDMediaTrackingDocument {
public:
    virtual void addMediaInfo(KRDMediaInfo* info) = 0;
    virtual void removeMediaInfo(KRDMediaInfo* info) = 0;
    virtual const Set& mediaInfos() const = 0;
    virtual void addExclusionMediaInfo(KRDMediaInfo* info) = 0;
    virtual void removeExclusionMediaInfo(KRDMediaInfo* info) = 0;
    virtual const Set& exclusionInfos() const = 0;

protected:
    KRDMediaTrackingDocument() = default;
    ~KRDMediaTrackingDocument() = default;
};
