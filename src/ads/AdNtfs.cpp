/*
 * Fans each ad event out to both listeners through Each, which takes a small forwarding lambda and
 * skips a listener that is not set.
 */
#include "ads/AdNtfs.h"

#include "ads/AdCallbackList.h"

namespace torqly {

template <class F>
void AdNtfs::Each(F&& f) {
    // Copies: a listener may replace either listener while it runs.
    std::shared_ptr<IAdNtf> temp = _tempNotify;
    std::shared_ptr<IAdNtf> alway = _alwayNotify;
    if (temp) RunGuarded("AdNtfs", [&] { f(*temp); });
    if (alway) RunGuarded("AdNtfs", [&] { f(*alway); });
}

void AdNtfs::OnLoad() {
    Each([](IAdNtf& n) { n.OnLoad(); });
}

void AdNtfs::OnLoadFailed() {
    Each([](IAdNtf& n) { n.OnLoadFailed(); });
}

void AdNtfs::OnShow() {
    Each([](IAdNtf& n) { n.OnShow(); });
}

void AdNtfs::OnClick() {
    Each([](IAdNtf& n) { n.OnClick(); });
}

void AdNtfs::OnClose() {
    Each([](IAdNtf& n) { n.OnClose(); });
}

void AdNtfs::OnReward() {
    Each([](IAdNtf& n) {
        // Each hands over a plain IAdNtf, and a virtual base can only be cast down with
        // dynamic_cast.
        if (auto* r = dynamic_cast<IRewardAdNtf*>(&n)) r->OnReward();
    });
}

}  // namespace torqly
