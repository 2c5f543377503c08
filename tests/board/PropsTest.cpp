#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/ADMgr.h"
#include "board/BoardFixture.h"
#include "board/Deadline.h"
#include "board/PropBox.h"
#include "board/PropHammer.h"
#include "board/PropHole.h"
#include "data/records/CountInfo.h"
#include "data/records/PlayerData.h"
#include "engine/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/DialogManager.h"
#include "platform/ads/DesktopAdSdk.h"
#include "rules/G.h"
#include "rules/TQEnter.h"
#include "shell/TQGameDialog.h"

namespace {

using namespace torqly;
using boardtest::BoardFixture;

class PropsTest : public BoardFixture {
protected:
    // A rewarded ad left loaded by an earlier test would break the cases that expect "AD is not
    // ready!", so the static manager is reset on both sides of a test. The destructor body runs
    // before the members and the base fixture go, while sdk and the engine still exist.
    PropsTest() { ADMgr::ResetForTests(); }
    ~PropsTest() override { ADMgr::ResetForTests(); }

    // A level game (the level test's, or the journey's first level), or an endless one with the props
    // shown (its deepest floors are grey).
    void Start(bool endless = false, bool journey = false) {
        if (endless) {
            G::Get().isShowAllPropInEndless = true;
            StartEndless();
        } else if (journey) {
            StartJourney(1);
        } else {
            StartLevel();
        }
        TQBoard::services().toast = [this](std::string_view text, float seconds) {
            toasts.emplace_back(text);
            EXPECT_FLOAT_EQ(seconds, 0.7f);
        };
    }

    // The desktop ad SDK in test mode behind the real ad manager, with one rewarded ad loaded.
    void DesktopAds() {
        platform::DesktopAdSdk::Settings settings;
        // WatchAd advances 1.2 seconds to outlast this countdown; a longer one here needs a longer
        // wait there.
        settings.countdownSeconds = 1;
        sdk = std::make_shared<platform::DesktopAdSdk>(settings);
        sdk->EnableTestMode();
        sdk->AttachTo(eng());
        // The SDK is put in place before Init, so the manager is initialised with this one behind
        // it.
        ADMgr::UseSdk(sdk);
        ADMgr::Init("key", "rewardunit000001", "interunit0000001", "user-1");
        // Loading takes some frames. The limit of ten turns a load that doesn't finish into a
        // failed assertion instead of an endless loop.
        for (int i = 0; i < 10 && !ADMgr::IsCanShowAD(AdType::Reward); ++i)
            Frame();
        ASSERT_TRUE(ADMgr::IsCanShowAD(AdType::Reward));
    }
    // Watches the shown ad to its end and closes the card.
    void WatchAd() {
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // line. The close button is checked for being active as well as present, because it is
        // tapped through real input.
        ASSERT_TRUE(sdk->isShowing());
        Advance(1.2);
        engine::Node* close = scene().Find("AdCard/Close");
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->activeInHierarchy());
        engine::Input::InjectTap(*close);
        Advance(0.2);
        ASSERT_FALSE(sdk->isShowing());
    }

    TQGameDialog& screen() { return *quorin::DialogManager::GetDialog<TQGameDialog>(); }
    // The type's kTypeName doubles as the node name below Bottom/Props. Nothing is checked for
    // null on the way, so the game screen has to be open.
    template <class T>
    T& Prop() {
        return *screen()
                    .node()
                    ->Find(std::string("Bottom/Props/") + std::string(T::kTypeName))
                    ->GetComponent<T>();
    }
    PropHammer& hammer() { return Prop<PropHammer>(); }
    void Click(PropButton& prop) {
        // The tap is only queued by the injection; the frame after it lets the button handle it.
        engine::Input::InjectTap(*prop.node());
        Frame();
    }
    // Goes through screen coordinates and the input system instead of calling the hammer, so UI
    // lying above the board can catch the press.
    void Press(engine::Vector2 world) {
        engine::Input::InjectTap(engine::Camera::main().WorldToScreenPoint(world));
        Frame();
    }

    bool Armed() { return TQBoard::isInPropHammer; }
    bool MaskShown() { return screen().propHammerMask->activeSelf(); }
    engine::Canvas& boardCanvas() { return *area().canvas; }
    int Count(std::int32_t CountInfo::*field) { return PlayerData::countInfo().*field; }

    // Compares addresses and doesn't read the pane, so it also works for one that has gone back to
    // the pool.
    bool OnBoard(const TQ_GlassItem* pane) {
        for (GameAreaFloor* f : area().floors)
            for (TQ_GlassItem* p : f->glasses)
                if (p == pane) return true;
        return false;
    }
    int PaneCount() {
        int n = 0;
        for (GameAreaFloor* f : area().floors)
            n += static_cast<int>(f->glasses.size());
        return n;
    }
    // The live panes the hammer's circle meets at a world point, in hit order.
    static std::vector<TQ_GlassItem*> PanesAt(engine::Vector2 world) {
        // A pane can be hit by its own collider and by those of its screws, hence the duplicate
        // check. The zero direction makes the cast a plain test of the circle at that point.
        std::vector<TQ_GlassItem*> out;
        for (const auto& hit : engine::Physics2D::CircleCastAll(world, PropHammer::HIT_RADIUS, {0, 0}))
            if (auto* pane = hit.collider->node()->GetComponentInParent<TQ_GlassItem>())
                if (!pane->isGrey() && std::find(out.begin(), out.end(), pane) == out.end())
                    out.push_back(pane);
        return out;
    }
    // Every pane a circle cast meets, grey ones included.
    static std::vector<TQ_GlassItem*> AnyPanesAt(engine::Vector2 world) {
        // Duplicates stay in the list, which is enough for asking whether it is empty.
        std::vector<TQ_GlassItem*> out;
        for (const auto& hit : engine::Physics2D::CircleCastAll(world, PropHammer::HIT_RADIUS, {0, 0}))
            if (auto* pane = hit.collider->node()->GetComponentInParent<TQ_GlassItem>()) out.push_back(pane);
        return out;
    }
    // The first point of a grid over the board that `accept` takes.
    std::optional<engine::Vector2> FindPoint(const std::function<bool(engine::Vector2)>& accept) {
        // Tries 35 rows of 31 points, 20 units apart and centred on the board, from the lowest y
        // upwards. With no match it returns nullopt, so callers assert on the result before using
        // it.
        engine::Vector2 c = area().node()->position();
        for (float y = -340; y <= 340; y += 20)
            for (float x = -300; x <= 300; x += 20)
                if (accept({c.x + x, c.y + y})) return engine::Vector2{c.x + x, c.y + y};
        return std::nullopt;
    }
    // The set is ordered, so its first element is the smallest floorIdx, which belongs to the
    // highest floor.
    static std::set<std::int32_t> Floors(const std::vector<TQ_GlassItem*>& panes) {
        std::set<std::int32_t> out;
        for (const TQ_GlassItem* p : panes)
            out.insert(p->floorIdx);
        return out;
    }
    void ExpectDisarmed() {
        EXPECT_FALSE(Armed());
        EXPECT_FALSE(MaskShown());
        EXPECT_FALSE(boardCanvas().overrideSorting);
    }

    std::shared_ptr<platform::DesktopAdSdk> sdk;
    std::vector<std::string> toasts;
};

// The props behave alike in the level test's game and in a journey game.
class PropsEntryTest : public PropsTest, public ::testing::WithParamInterface<bool> {
protected:
    void Start() { PropsTest::Start(false, GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(Entries, PropsEntryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Journey" : "LevelTest"; });

TEST_P(PropsEntryTest, AnEmptyStockIsRefilledByAWatchedAdAndThenUsed) {
    Start();
    EXPECT_TRUE(Prop<PropHole>().node()->activeInHierarchy()) << "a level game shows its props";
    DesktopAds();
    struct Case {
        const char* prop;
        std::function<PropButton&()> button;
        std::int32_t CountInfo::*field;
        std::function<void()> expectUsed;
    };
    std::size_t entered = 0;
    const Case cases[] = {
        {"hole", [this]() -> PropButton& { return Prop<PropHole>(); }, &CountInfo::propHole,
         [this] { EXPECT_EQ(cache().curCount, 6); }},
        {"box", [this]() -> PropButton& { return Prop<PropBox>(); }, &CountInfo::propBox,
         [this, &entered] {
             // A box left and another one came in for it.
             EXPECT_EQ(boxes().enteredColors().size(), entered + 1);
         }},
        {"hammer", [this]() -> PropButton& { return Prop<PropHammer>(); }, &CountInfo::propHammer,
         [this] {
             EXPECT_TRUE(Armed());
             EXPECT_TRUE(MaskShown());
             EXPECT_TRUE(boardCanvas().overrideSorting);
             EXPECT_EQ(boardCanvas().sortingOrder, 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        PropButton& prop = c.button();
        ASSERT_EQ(Count(c.field), 0);
        EXPECT_TRUE(prop.videoImg->enabled());
        EXPECT_FALSE(prop.countText->enabled());
        Click(prop);
        WatchAd();
        EXPECT_EQ(Count(c.field), 1);
        EXPECT_FALSE(prop.videoImg->enabled());
        EXPECT_TRUE(prop.countText->enabled());
        EXPECT_EQ(prop.countText->text, "1");
        // The ad manager has loaded the next ad by the time the player uses the stock.
        for (int i = 0; i < 10 && !ADMgr::IsCanShowAD(AdType::Reward); ++i)
            Frame();
        entered = boxes().enteredColors().size();
        Click(prop);
        c.expectUsed();
        if (c.field != &CountInfo::propHammer) {
            EXPECT_EQ(Count(c.field), 0);
            EXPECT_TRUE(prop.videoImg->enabled());
            EXPECT_FALSE(prop.countText->enabled());
        }
    }
    EXPECT_TRUE(toasts.empty());
}

TEST_P(PropsEntryTest, RefusedUsesToastAndKeepTheStock) {
    Start();
    struct Case {
        const char* what;
        std::function<PropButton&()> button;
        std::int32_t CountInfo::*field;
        int stock;
        std::function<void()> arrange;
        const char* toast;
    };
    const Case cases[] = {
        {"hole without ad", [this]() -> PropButton& { return Prop<PropHole>(); }, &CountInfo::propHole, 0,
         [] {}, "AD is not ready!"},
        {"box without ad", [this]() -> PropButton& { return Prop<PropBox>(); }, &CountInfo::propBox, 0, [] {},
         "AD is not ready!"},
        {"hammer without ad", [this]() -> PropButton& { return Prop<PropHammer>(); }, &CountInfo::propHammer,
         0, [] {}, "AD is not ready!"},
        {"eleventh hole", [this]() -> PropButton& { return Prop<PropHole>(); }, &CountInfo::propHole, 2,
         [this] {
             while (cache().curCount < ScrewCacheArea::MAX_HOLES)
                 cache().UnLockNewHole();
         },
         "No more holes can be added!"},
        {"box of a finished level", [this]() -> PropButton& { return Prop<PropBox>(); }, &CountInfo::propBox,
         2,
         [this] {
             while (!ctrl().seq->isBoxFinish())
                 ctrl().seq->NextBoxColor();
         },
         "Not more box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        toasts.clear();
        PlayerData::countInfo().*c.field = c.stock;
        c.arrange();
        int holes = cache().curCount;
        Click(c.button());
        EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
        EXPECT_EQ(Count(c.field), c.stock);
        EXPECT_EQ(cache().curCount, holes);
        EXPECT_FALSE(Armed());
    }
}

TEST_F(PropsTest, HammerSmashesTheHighestPaneUnderThePressAndSpendsOne) {
    Start();
    PlayerData::countInfo().propHammer = 3;
    // The stock was written behind the button's back; this brings its label up to date.
    hammer().Refresh();
    // A spot where live panes of two floors overlap.
    std::optional<engine::Vector2> at =
        FindPoint([](engine::Vector2 p) { return Floors(PanesAt(p)).size() >= 2; });
    ASSERT_TRUE(at.has_value());
    std::vector<TQ_GlassItem*> panes = PanesAt(*at);
    // A smaller floorIdx lies higher, so the first entry is the floor the hammer must choose.
    std::int32_t top = *Floors(panes).begin();
    std::vector<std::int32_t> floors;  // a smashed pane forgets its floor in the pool
    for (const TQ_GlassItem* p : panes)
        floors.push_back(p->floorIdx);
    int before = PaneCount();

    Click(hammer());
    ASSERT_TRUE(Armed());
    Press(*at);
    // Several panes of the top floor may lie under the press. Exactly one of them must go, and
    // those of lower floors must all stay.
    int smashed = 0;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        if (floors[i] == top) {
            smashed += !OnBoard(panes[i]);
        } else {
            EXPECT_TRUE(OnBoard(panes[i])) << "floor " << floors[i];
        }
    }
    EXPECT_EQ(smashed, 1);
    EXPECT_EQ(PaneCount(), before - 1);
    ExpectDisarmed();
    EXPECT_EQ(Count(&CountInfo::propHammer), 2);
    EXPECT_EQ(hammer().countText->text, "2");
}

TEST_F(PropsTest, HammerPicksTheFirstHitPaneOfTheHighestFloorAndCountsAScrewForItsPane) {
    Start();
    PlayerData::countInfo().propHammer = 1;
    GameAreaFloor* high = nullptr;
    GameAreaFloor* low = nullptr;
    for (GameAreaFloor* f : area().floors) {
        // Two panes are needed on the high floor, one to be smashed and one to be spared, so
        // smaller floors are passed over.
        if (f->glasses.size() < 2) continue;
        if (!high || f->floorIdx < high->floorIdx) high = f;
        if (!low || f->floorIdx > low->floorIdx) low = f;
    }
    ASSERT_TRUE(high && low && high != low);
    TQ_GlassItem* a = high->glasses[0];
    TQ_GlassItem* b = high->glasses[1];
    TQ_GlassItem* deep = low->glasses[0];
    ASSERT_FALSE(b->screws.empty());
    ASSERT_FALSE(deep->screws.empty());
    // The order is made by hand to separate two rules. The deep pane comes first but loses to the
    // higher floor; on that floor b wins over a because its screw is hit earlier, although a is
    // hit on its own collider.
    std::vector<engine::RaycastHit2D> hits(4);
    hits[0].collider = deep->screws[0]->collider.get();
    hits[1].collider = screen().deadline->node()->GetComponent<engine::Collider2D>();  // no pane's
    hits[2].collider = b->screws[0]->collider.get();
    hits[3].collider = a->collider.get();
    Click(hammer());
    // Called directly, since a real press would bring its own hits in an order the test can't
    // choose.
    hammer().CheckHammerResult(hits);
    EXPECT_FALSE(OnBoard(b));
    EXPECT_TRUE(OnBoard(a));
    EXPECT_TRUE(OnBoard(deep));
    // The last hammer is spent, so the button falls back to the video icon.
    EXPECT_EQ(Count(&CountInfo::propHammer), 0);
    EXPECT_TRUE(hammer().videoImg->enabled());
}

TEST_F(PropsTest, PressesThatMeetNoLivePaneKeepTheHammerArmedAndItsButtonDisarmsForFree) {
    Start(true);
    PlayerData::countInfo().propHammer = 1;
    // No pane at all.
    auto empty = FindPoint([](engine::Vector2 p) {
        // PanesAt leaves grey panes out, so an empty result could still lie over one. The overlap
        // query demands that no collider at all is within 30 units.
        return PanesAt(p).empty() && engine::Physics2D::OverlapCircleAll(p, 30).empty();
    });
    ASSERT_TRUE(empty.has_value());
    // A screw of a grey pane is still in the physics; a press on it must not reach its pane.
    std::optional<engine::Vector2> greyOnly;
    // Takes the first grey pane's screw whose position meets some pane but no live one, so
    // whatever the press hits there is grey.
    for (GameAreaFloor* f : area().floors)
        for (TQ_GlassItem* pane : f->glasses)
            for (TQ_ScrewItem* s : pane->screws)
                if (pane->isGrey() && !greyOnly && PanesAt(s->node()->position()).empty() &&
                    !AnyPanesAt(s->node()->position()).empty())
                    greyOnly = s->node()->position();
    ASSERT_TRUE(greyOnly.has_value());
    int before = PaneCount();
    Click(hammer());
    Press(*empty);
    Press(*greyOnly);
    EXPECT_TRUE(Armed());
    EXPECT_TRUE(MaskShown());
    EXPECT_EQ(PaneCount(), before);

    // Screws ignore taps while armed.
    TQ_ScrewItem* screw = FreeScrews().front();
    // Calls the screw itself, so the refusal can't come from the mask or from hit testing.
    screw->OnClick();
    EXPECT_FALSE(screw->isMoving());

    // A second click on the armed button disarms it. Nothing was smashed, so the count stays 1.
    Click(hammer());
    ExpectDisarmed();
    EXPECT_EQ(Count(&CountInfo::propHammer), 1);
    EXPECT_EQ(PaneCount(), before);
}

TEST_F(PropsTest, ANewGameDisarmsTheHammerAndItsScrewsTakeTaps) {
    Start();
    PlayerData::countInfo().propHammer = 1;
    Click(hammer());
    ASSERT_TRUE(Armed());
    // Starts another game while the hammer is still armed, with no press in between that could
    // have disarmed it.
    TQEnter::Test();
    Frame();
    ExpectDisarmed();
    EXPECT_EQ(Count(&CountInfo::propHammer), 1);
    // Picked after the restart, so it belongs to the new board.
    TQ_ScrewItem* screw = FreeScrews().front();
    Tap(screw);
    EXPECT_TRUE(screw->isMoving());
}

TEST_F(PropsTest, PressesOverOtherUiNeverReachTheBoard) {
    Start();
    DesktopAds();
    PlayerData::countInfo().propHammer = 1;
    auto onPane = FindPoint([](engine::Vector2 p) { return !PanesAt(p).empty(); });
    ASSERT_TRUE(onPane.has_value());
    // This pane lies under every later press, and its staying on the board shows that none got
    // through.
    TQ_GlassItem* pane = PanesAt(*onPane).front();
    Click(hammer());

    // An ad card over the board swallows the press; the hammer stays armed for after the ad.
    Click(Prop<PropHole>());
    ASSERT_TRUE(sdk->isShowing());
    Press(*onPane);
    EXPECT_TRUE(OnBoard(pane));
    WatchAd();
    EXPECT_EQ(Count(&CountInfo::propHole), 1);
    ASSERT_TRUE(Armed());

    // A dialog opening above the game screen disarms, so a press on it leaves the pane alone. The
    // screws that fill the row leave before the hammer is armed again and land while it is armed.
    Click(hammer());
    // Sends exactly as many screws as there are free holes, so the row is full once they land.
    FillCache(cache().curCount - cache().ScrewCount());
    Click(hammer());
    ASSERT_TRUE(Armed());
    Advance(1.2);
    ASSERT_TRUE(quorin::DialogManager::IsDialogShowing("ClearCacheDialog") ||
                quorin::DialogManager::IsDialogShowing("FailedDialog"));
    ExpectDisarmed();
    Press(*onPane);
    EXPECT_TRUE(OnBoard(pane));
    EXPECT_EQ(Count(&CountInfo::propHammer), 1);
}

}  // namespace
