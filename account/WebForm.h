#pragma once
#include <string>
#include <utility>
#include <vector>

// A web API form: (field name, text value) pairs in sending order. The server and its tests read some
// operations by position, so the order is part of the format.
using WebForm = std::vector<std::pair<std::string, std::string>>;
