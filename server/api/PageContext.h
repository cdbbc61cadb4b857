#pragma once
#include <cstdint>
#include <string>

#include "server/api/ApiSettings.h"
#include "server/api/Form.h"
#include "server/api/PasswordHasher.h"
#include "server/api/Storage.h"

namespace api {

// What a web page of the server (the payment page, the account pages, the verification service) works
// with: the request's method and path, the fields of its address's query, the fields of a posted form,
// the storage and the settings.
struct PageContext {
    const std::string& method;
    const std::string& path;
    const Form& query;
    const Form& form;  // empty unless a form was posted
    Storage& storage;
    const ApiSettings& settings;
    const PasswordHasher& hasher;
    std::int64_t now;
};

}  // namespace api
