#pragma once
// Contract of the class-wide single instances.

namespace quorin {

class ISingleton {
public:
    virtual ~ISingleton() = default;
    // Runs once, right after the instance is created.
    virtual void OnInit() = 0;
    virtual void Dispose() = 0;
};

}  // namespace quorin
