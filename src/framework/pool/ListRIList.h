#pragma once
// A plain list of pooled lists whose Clear returns every element list to its pool first.

#include <vector>

#include "framework/pool/ListRI.h"

namespace quorin {

template <class T>
class ListRIList : public std::vector<ListRI<T>*> {
public:
    void Clear() {
        for (ListRI<T>* list : *this)
            if (list) list->ReturnToPool();
        this->clear();
    }
};

}  // namespace quorin
