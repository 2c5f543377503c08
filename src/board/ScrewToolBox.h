#pragma once
// A tool box of one colour with three holes; a pooled item (template "Templates/ScrewToolBox").
// Parts found by Bind: the Image on the root (the box picture), "Hole0".."Hole2".

#include <array>
#include <cstdint>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "framework/pool/NodeRecycleItem2D.h"

namespace engine {
class Image;
}

namespace torqly {

class TQ_ScrewItem;

class ScrewToolBox final : public quorin::NodeRecycleItem2D {
    TORQLY_COMPONENT(ScrewToolBox)
public:
    static constexpr float SHRINK_TIME = 0.3f;  // seconds

    std::int32_t idx = 0;  // the slot it stands in
    engine::Ref<engine::Image> img;
    std::vector<engine::Ref<engine::Node>> holes;
    std::int32_t colorIdx = 0;

    std::int32_t leftHoleCount() const { return 3 - static_cast<std::int32_t>(_screws.size()); }
    const std::vector<TQ_ScrewItem*>& screws() const { return _screws; }

    void SetColor(std::int32_t colorIdx);
    void InitScrew(std::int32_t count);
    void AddScrew(TQ_ScrewItem* screw, bool formCache);
    void OnFull();
    std::vector<std::int32_t> GetScrewColors() const;

    // A screw of the box is still travelling into it.
    bool HasMovingScrew() const;
    bool isEntering = false;  // sliding into slot 0 or moving up; its cache pull runs when it stops

    void Bind() override;
    void OnRecycle() override;

private:
    // What a screw flying into a hole brings when it lands, by hole.
    struct Arrival {
        std::int32_t combo = 1;
        bool full = false;
    };
    std::vector<TQ_ScrewItem*> _screws;
    std::array<Arrival, 3> _arrivals{};
};

}  // namespace torqly
