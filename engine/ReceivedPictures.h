#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// Pictures the app receives while it runs (a picture picked from the gallery, one downloaded from our
// server) as their encoded bytes, each under a picture name a node's Image can show. The front end
// decodes a name the first time it draws it.
//
// Each picture is kept in a slot ("kyc/pan"): a new picture for the slot gets a new name, so a front
// end that cached the old one never shows it again, and the old bytes go.
class ReceivedPictures {
public:
    static constexpr std::string_view kPrefix = "received/";

    // The engine's pictures, made the first time they are asked for.
    static ReceivedPictures& of(Engine& engine);
    static bool isReceived(std::string_view pictureName);

    // Keeps the bytes and returns the picture name they are shown under.
    std::string put(const std::string& slot, std::string bytes);
    // The encoded bytes of a picture name; nullptr when there are none (any more).
    const std::string* find(std::string_view pictureName) const;
    // The name now shown for a slot; empty when it has none.
    std::string nameOf(const std::string& slot) const;
    std::size_t size() const { return bytesByName_.size(); }

    struct Size {
        int width = 0;
        int height = 0;
    };
    // The width and height a PNG's header gives; nothing for bytes that do not start like a PNG.
    static std::optional<Size> pngSize(std::string_view bytes);

private:
    std::map<std::string, std::string, std::less<>> bytesByName_;
    std::map<std::string, std::string, std::less<>> nameBySlot_;
    std::uint64_t next_ = 1;
};

}  // namespace engine
