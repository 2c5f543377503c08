#pragma once
// The persistent host of step tasks started without a host of their own.

#include "engine/ComponentRegistry.h"
#include "framework/pool/NodeSingleton.h"

namespace quorin {

class StepTaskExecutor final : public NodeSingleton<StepTaskExecutor> {
    TORQLY_COMPONENT(StepTaskExecutor)
public:
    bool isDontDestroy() const override { return true; }
};

}  // namespace quorin
