#pragma once
#include <functional>
#include <string>

// Completion of an APIManager or WebAPIManager request: status is true when the request completed with
// a success status, and responsecode then holds the answer text; otherwise responsecode is the error text.
using RequestData = std::function<void(bool status, const std::string& responsecode)>;

// Calls a completion once; a completion that throws is logged so that the frame goes on.
void deliverRequestData(const RequestData& requestedData, bool status, const std::string& text);
