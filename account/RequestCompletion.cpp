/*
 * Builds the HTTP callback that sorts a finished transfer into failure or success and passes the
 * outcome to deliverRequestData.
 */
#include "account/RequestCompletion.h"

#include <string>
#include <utility>

#include "account/UrlText.h"

engine::Http::Completion RequestCompletion::to(RequestData requestedData, Body body) {
    // The lambda owns the moved completion, so the transfer may finish after to() has returned.
    return [requestedData = std::move(requestedData), body](const engine::HttpResponse& response) {
        if (!response.completed) {
            deliverRequestData(requestedData, false, response.error);
        } else if (response.status >= 400) {
            deliverRequestData(requestedData, false, "HTTP error " + std::to_string(response.status));
        } else {
            deliverRequestData(requestedData, true,
                               body == Body::UrlDecoded ? UrlText::decode(response.body) : response.body);
        }
    };
}
