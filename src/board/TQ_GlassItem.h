#pragma once
// One glass pane of a floor: a coloured plate on a dynamic body, pinned by one screw per hole on
// hinge joints. It swings on its last screw, falls into Deadline without one, fades from grey to
// live when its floor is un-greyed, and is smashed by the hammer. A pooled item, one template per
// pane id ("Glass/Glass{k}_50/TQ_Glass_{id}").
//
// Template property: "glassId". Parts found by Bind: "Body" (Rigidbody2D and collider),
// "Body/Glass" (plate), "Body/Border" (rim), and every child of "Body" named "...hole...".

#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "framework/pool/NodeRecycleItem2D.h"

namespace engine {
class Collider2D;
class Image;
class Rigidbody2D;
}  // namespace engine

namespace torqly {

class TQ_ScrewItem;

class TQ_GlassItem final : public quorin::NodeRecycleItem2D {
    TORQLY_COMPONENT(TQ_GlassItem)
public:
    static constexpr float GLASS_ALPHA = 0.8f;
    static constexpr float UNGREY_TIME = 0.35f;  // seconds
    static constexpr float PUSH_FORCE = 5;       // newtons, sideways when about to swing or fall

    std::int32_t glassId = 0;
    engine::Ref<engine::Image> glassImg;
    engine::Ref<engine::Image> borderImg;
    engine::Ref<engine::Rigidbody2D> rgBody;
    engine::Ref<engine::Collider2D> collider;
    std::vector<engine::Ref<engine::Image>> holes;
    std::vector<TQ_ScrewItem*> screws;  // pinning screws in hole order (items of the screw pool)
    std::int32_t floorIdx = 0;

    // The class-wide pane colour offset of the current game.
    static std::int32_t COLOR_OFFSET();

    // Stores the floor, puts the body on the physics layer `layer`, picks the colour, fills the holes.
    void Init(std::int32_t floorIdx, int layer);
    void InitScrews();
    void SetGrey(bool isGrey);
    void DoUnGrey();
    bool isGrey() const { return _isGrey; }
    void OnScreawRemove(TQ_ScrewItem* screw);
    void OnHammer();
    std::vector<std::int32_t> GetScrewColors() const;
    engine::Node* body() const;
    engine::Color paneColor() const;

    static int FloorCMP(const TQ_GlassItem* a, const TQ_GlassItem* b) { return a->floorIdx - b->floorIdx; }

    void OnRecycle() override;
    void Bind() override;
    void Properties(engine::PropertyArchive& a) override;

private:
    void ReturnScrews();
    std::int32_t _colorIdx = 0;
    bool _isGrey = false;
};

}  // namespace torqly
