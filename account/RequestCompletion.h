#pragma once
#include "account/RequestData.h"
#include "engine/Http.h"

// How a finished web request reaches its RequestData completion, the same for every service the app
// posts forms to: a transfer that did not finish or an HTTP error status fails with its text, and any
// other answer succeeds with the body.
class RequestCompletion {
public:
    // Our web API URL-encodes its answer text; the verification service sends it plain.
    enum class Body { AsReceived, UrlDecoded };

    static engine::Http::Completion to(RequestData requestedData, Body body);
};
