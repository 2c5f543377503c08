#pragma once
// The error the data helpers raise for input they cannot read: a malformed or foreign object
// graph, text that is not Base64, bytes that are not gzip, a failed decryption. Callers catch it
// (or std::exception), log it and fall back.

#include <stdexcept>

namespace torqly {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stream that is not a readable object graph of the expected record classes.
class SerializeError : public DataError {
public:
    using DataError::DataError;
};

// A well-formed graph whose root is of another class than the one asked for.
class InvalidCastError : public SerializeError {
public:
    using SerializeError::SerializeError;
};

}  // namespace torqly
