#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roomclient {

// Reads the room server's frames before the client acts on them. The fields that steer the client (which
// request an answer belongs to, its result, the kind of a push, the session id, the room list and its
// paging) must have exactly their protocol's type: a server that sends anything else is broken or
// hostile, and guessing would mislead the client. Every reader throws std::invalid_argument naming what
// was wrong; the client then logs it and drops the link, which the layer above resumes.
class ClientFrameReader {
public:
    struct Frame {
        bool isPush = false;
        std::string push;     // the kind of a push
        std::int64_t id = 0;  // the request an answer belongs to
        int result = 0;       // an answer's result code
        nlohmann::json body;  // the whole object, for the fields of its kind
    };

    static Frame read(std::string_view text);

    // The session id of a successful connect answer: a positive integer.
    static std::int64_t session(const nlohmann::json& body);
    // The room ids of a getAllRooms answer: an array of ids written as text (or plain integers).
    static std::vector<std::string> roomIds(const nlohmann::json& body);
    // Where the next page of the room list starts, when the answer says more rooms remain.
    static std::optional<std::int64_t> nextPage(const nlohmann::json& body);
};

}  // namespace roomclient
