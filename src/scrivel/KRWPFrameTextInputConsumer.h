#pragma once

#include "Class.h"

class KRWPFrame;
class Object;

/// Gets a frame's editing commands before its controller does.
class KRWPFrameTextInputConsumer {
public:
    virtual ~KRWPFrameTextInputConsumer() = default;
    /// Whether the consumer handled the command.
    virtual bool frameDoCommandBySelector(KRWPFrame& frame, Selector command, Object* sender) = 0;
};
