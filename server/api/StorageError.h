#pragma once
#include <stdexcept>

namespace api {

// A database failure the request cannot recover from; the server answers "try again" and keeps running.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace api
