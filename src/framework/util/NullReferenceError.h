#pragma once
// Raised when a helper is handed an absent object it cannot do without (a programming error).

#include <stdexcept>

namespace quorin {

class NullReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace quorin
