/*
 * Declares the adapter calls, keyed in two ways: loading, showing, closing and readiness go by ad
 * unit, listeners by ad kind.
 */
#pragma once
// An ad adapter: what ADMgr needs from the mediation side.

#include <memory>
#include <string>

#include "ads/AdType.h"
#include "ads/AdUnit.h"
#include "ads/IAdNtf.h"

namespace torqly {

class IAdApt {
public:
    virtual ~IAdApt() = default;
    virtual bool IsInited() const = 0;
    virtual void Request(const AdUnit& adUnit) = 0;
    // The listener is shared, so an adapter can hold it after the caller lets go.
    virtual void ShowAd(const AdUnit& adUnit, std::shared_ptr<IAdNtf> adNotify) = 0;
    virtual void CloseAd(const AdUnit& adUnit) = 0;
    virtual void SetNotify(AdType adType, std::shared_ptr<IAdNtf> adNotify) = 0;
    virtual void SetAlwayNotify(AdType adType, std::shared_ptr<IAdNtf> adNotify) = 0;
    virtual bool IsAdReady(const AdUnit& adUnit) = 0;
};

}  // namespace torqly
