#pragma once
// Listener of one ad kind's events. The adapter calls it on the main thread only.

namespace torqly {

class IAdNtf {
    // Derived interfaces inherit it virtually, so one listener class can be both kinds.

public:
    virtual ~IAdNtf() = default;
    virtual void OnLoad() = 0;
    virtual void OnLoadFailed() = 0;
    virtual void OnShow() = 0;
    virtual void OnClick() = 0;
    virtual void OnClose() = 0;
};

}  // namespace torqly
