#pragma once
// The pools of the board's items: screws, panes (one sub-pool per pane id, templates
// "Glass/Glass{k}_50/TQ_Glass_{id}", k = (id - 1) / 50 + 1), tool boxes and score pop-ups (templates
// under "Templates"). Init runs once per process (and again after Reset).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torqly {

class ScoreItem;
class ScrewToolBox;
class TQ_GlassItem;
class TQ_ScrewItem;

class TQItemPools {
public:
    // Returns every item of `items` to its pool and empties the list, keeping its buffer for the
    // next use. The items are taken out first, so a return that looks at the list finds it empty.
    template <class T>
    static void ReturnAll(std::vector<T*>& items) {
        std::vector<T*> taken;
        taken.swap(items);
        for (T* item : taken)
            if (item) item->ReturnToPool();
        taken.clear();
        if (items.empty()) items.swap(taken);
    }

    static constexpr std::string_view TEMPLATES = "Templates";
    // The floor slots of the game screen's board.
    static constexpr int BOARD_FLOORS = 5;

    // Readies the pools: screws, boxes and score pop-ups at once; the pane shapes of the catalogue
    // PARK_PER_FRAME panes a frame on the timer PARK_KEY (all at once without a scene).
    static void Init();
    static bool isInited();
    // Every pane shape holds GlassPoolSize panes (made so far, parked or in use).
    static bool isParked();
    static constexpr const char* PARK_KEY = "[TQItemPools]Park";
    static constexpr int PARK_PER_FRAME = 6;
    static TQ_ScrewItem* PopScrew();
    // glassId <= 0 raises ArgumentOutOfRange-style std::out_of_range naming "glassId".
    static TQ_GlassItem* PopGlass(std::int32_t glassId);
    static ScrewToolBox* PopScrewBox();
    static ScoreItem* PopScoreItem();
    // How many panes of the shape its sub-pool parks: the most the catalogue can have on the board at
    // once plus those the pool holds back after a floor leaves.
    static int GlassPoolSize(std::int32_t glassId);
    // "Glass/Glass{k}_50" for a pane id.
    static std::string GlassDirectory(std::int32_t glassId);
    static void Clear();
    // Forgets the init flag (tests that rebuild the pools).
    static void Reset();
};

}  // namespace torqly
