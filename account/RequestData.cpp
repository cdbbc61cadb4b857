/*
 * Runs a request's completion and stops whatever it throws from reaching the caller.
 */
#include "account/RequestData.h"

#include <exception>

#include "engine/Debug.h"

void deliverRequestData(const RequestData& requestedData, bool status, const std::string& text) {
    // Calling an empty std::function would throw std::bad_function_call, so it is skipped.
    if (!requestedData) return;
    try {
        requestedData(status, text);
    } catch (const std::exception& error) {
        engine::Debug::Log(std::string("web request callback failed: ") + error.what());
    } catch (...) {
        engine::Debug::Log("web request callback failed: unknown failure");
    }
}
