#pragma once

/// What a publish run tells the object that started it, at each stage of the run: the start and
/// the end of the mapping half (both before the begin call returns), the start and the end of the
/// upload half, and the end of the run. Every stage is optional: the defaults do nothing. A run
/// whose mapping was aborted reports only its start and its end.
class RZPublishDelegate {
public:
    virtual ~RZPublishDelegate() = default;

    virtual void publishControllerWillStartPublish() {}
    virtual void publishControllerDidFinishMapping() {}
    virtual void publishControllerWillStartBackgroundPublish() {}
    virtual void publishControllerDidFinishBackgroundPublish() {}
    virtual void publishControllerDidFinishPublish() {}
};
