#pragma once
// A read-only view of the running game's board for code that watches or drives a game from outside
// it (the autoplay bot, replays): what lies where and what the rules would allow, as plain values.
// It hands out no component, so nothing can change the board through it. Main thread only.

#include <cstdint>
#include <vector>

#include "core/Math.h"

namespace engine {
class Node;
struct RaycastResult;
}  // namespace engine

namespace torqly {

class TQ_ScrewItem;

class BoardView {
public:
    // A screw still pinning a pane.
    struct Screw {
        const engine::Node* head = nullptr;  // the node a tap presses
        const engine::Node* node = nullptr;  // the screw (its head and parts lie under it)
        std::int32_t colorIdx = 0;
        std::int32_t floorIdx = 0;
        engine::Vector2 position;  // world position
        bool canMove = false;      // no pane of a higher floor touches it
    };

    // A game controller exists (it may have ended).
    static bool hasGame();
    // Changes with every game start.
    static std::uint32_t gameSerial();
    static std::int32_t seed();
    static bool isLevel();
    // The level id of a level game; 0 for endless games.
    static std::int32_t levelId();
    static std::int32_t score();
    // Floor ids in the order they were dealt, and box colours in the order they entered.
    static std::vector<std::int32_t> dealtFloors();
    static std::vector<std::int32_t> enteredColors();
    // Ids of the floors still on the board, deepest first.
    static std::vector<std::int32_t> floorsOnBoard();
    // Boxes in the row now (done boxes have left it).
    static std::int32_t boxesInRow();
    // The colour of each box in the row that still has a free hole, into `out` (cleared first: a caller
    // that keeps its buffer allocates nothing once it has grown).
    static void openBoxColors(std::vector<std::int32_t>& out);
    // Every pinning screw whose head is shown, floor by floor, pane by pane, in hole order, into `out`
    // (cleared first).
    static void screws(std::vector<Screw>& out);
    // A tap at the screw's head would press it: the head is the top-most target at its screen point
    // (`hits` is scratch for the ray-cast).
    static bool isPressable(const Screw& screw, std::vector<engine::RaycastResult>& hits);
    // The head of a screw that still pins a pane (the tutorial's screw), else nullptr.
    static const engine::Node* headOf(const TQ_ScrewItem* screw);
    // The board's rescue offers would find a rewarded ad ready.
    static bool rewardAdReady();
    // A pane that has lost all its screws but has not yet fallen out of the board.
    static bool hasLoosePane();
};

}  // namespace torqly
