/*
 * Takes text builders from ObjectPool and empties their text on recycling, before the callbacks
 * run.
 */
#include "framework/pool/StringBuilderRI.h"

#include "framework/pool/ObjectPool.h"

namespace quorin {

StringBuilderRI* StringBuilderRI::Pop() {
    return ObjectPool<>::Pop<StringBuilderRI>();
}

void StringBuilderRI::OnRecycle() {
    sb.clear();
    ObjectRecycleItem::OnRecycle();
}

}  // namespace quorin
