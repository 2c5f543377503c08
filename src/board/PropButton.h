#pragma once
// What the three prop buttons of the game screen share: a stored count in the count record, the
// badges that show it (the count, or the ad badge when the stock is empty) and the rewarded ad that
// adds one to the stock. The buttons hold no game state; their counts outlive games and launches.
//
// Parts found by Bind: the Button on the node, "Video" (the ad badge image), "Count" (the count
// badge image) and "Count/Text" (its number).

#include <cstdint>

#include "ads/ADFrom.h"
#include "core/Registration.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace torqly {

class CountInfo;

class PropButton : public engine::Component {
public:
    static constexpr float TOAST_TIME = 0.7f;  // seconds

    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Image> videoImg;
    engine::Ref<engine::Text> countText;

    using Stock = std::int32_t CountInfo::*;

    // The field of the count record that stores this prop's stock.
    virtual Stock stock() const = 0;
    std::int32_t& count() const;
    virtual ADFrom placement() const = 0;
    virtual void OnClick() = 0;

    // The ad badge shows while the stock is empty, the count badge while it holds something.
    void Refresh();

    void Bind() override;
    void Awake() override;
    void OnDestroy() override;

protected:
    // Offers a rewarded ad whose reward adds one to the stock.
    void RequestAd();

private:
    engine::Ref<engine::Image> _countBadge;
    engine::Registration _listener;
};

}  // namespace torqly
