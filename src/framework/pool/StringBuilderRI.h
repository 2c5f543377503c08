#pragma once
// A pooled, growable text builder: Pop(), append to sb, ToString(), ReturnToPool().

#include <string>

#include "framework/pool/ObjectRecycleItem.h"

namespace quorin {

class StringBuilderRI final : public ObjectRecycleItem {
public:
    std::string sb;

    static StringBuilderRI* Pop();
    void OnRecycle() override;
    void Dispose() override { sb.clear(); }
    const std::string& ToString() const { return sb; }
};

}  // namespace quorin
