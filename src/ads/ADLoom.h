#pragma once
// The ad subsystem's main-thread queue component: the framework's Loom under its own name. The
// adapter itself queues on Loom.

#include "framework/loop/Loom.h"

namespace torqly {

class ADLoom final : public quorin::Loom {
    TORQLY_COMPONENT(ADLoom)
};

}  // namespace torqly
