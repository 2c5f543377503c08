#pragma once
// The two listeners of one ad kind: the current show request's (temporary, replaced by the next
// request) and the permanent one. Every event reaches the temporary listener first, then the
// permanent one, each under its own guard.

#include <memory>

#include "ads/IRewardAdNtf.h"

namespace torqly {

class AdNtfs : public IRewardAdNtf {
public:
    void SetNotify(std::shared_ptr<IAdNtf> notify) { _tempNotify = std::move(notify); }
    void SetAlwayNotify(std::shared_ptr<IAdNtf> notify) { _alwayNotify = std::move(notify); }
    const std::shared_ptr<IAdNtf>& tempNotify() const { return _tempNotify; }
    const std::shared_ptr<IAdNtf>& alwayNotify() const { return _alwayNotify; }

    void OnLoad() override;
    void OnLoadFailed() override;
    void OnShow() override;
    void OnClick() override;
    void OnClose() override;
    // Only the reward-capable listeners hear it.
    void OnReward() override;

private:
    template <class F>
    void Each(F&& f);

    std::shared_ptr<IAdNtf> _alwayNotify;
    std::shared_ptr<IAdNtf> _tempNotify;
};

}  // namespace torqly
