/*
 * Keeps downloaded picture bytes in memory under generated names, at most one picture per slot.
 * put() stores the bytes and returns the name, which find() later turns back into bytes; nameOf()
 * gives a slot's current name.
 */
#include "engine/ReceivedPictures.h"

#include <memory>

#include "engine/Engine.h"

namespace engine {

ReceivedPictures& ReceivedPictures::of(Engine& engine) {
    if (ReceivedPictures* pictures = engine.findService<ReceivedPictures>()) return *pictures;
    return engine.provide(std::make_unique<ReceivedPictures>());
}

bool ReceivedPictures::isReceived(std::string_view pictureName) { return pictureName.starts_with(kPrefix); }

std::string ReceivedPictures::put(const std::string& slot, std::string bytes) {
    // The slot's former picture goes first, so its old name finds nothing from here on.
    if (const auto old = nameBySlot_.find(slot); old != nameBySlot_.end()) bytesByName_.erase(old->second);
    // The running number gives every put a new name, even for the same slot, so a name never comes
    // to mean different bytes.
    std::string name = std::string(kPrefix) + slot + "#" + std::to_string(next_++);
    bytesByName_[name] = std::move(bytes);
    nameBySlot_[slot] = name;
    return name;
}

const std::string* ReceivedPictures::find(std::string_view pictureName) const {
    const auto found = bytesByName_.find(pictureName);
    // Points into the table: it is valid only until the slot is put again.
    return found == bytesByName_.end() ? nullptr : &found->second;
}

std::string ReceivedPictures::nameOf(const std::string& slot) const {
    const auto found = nameBySlot_.find(slot);
    return found == nameBySlot_.end() ? std::string() : found->second;
}

std::optional<ReceivedPictures::Size> ReceivedPictures::pngSize(std::string_view bytes) {
    // The signature, then the IHDR chunk: length, "IHDR", width and height big-endian.
    static constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
    // 24 bytes reach just past the height: 8 of signature, 4 each for length, type, width and
    // height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    const auto word = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        // Bytes 00 00 01 2C give 1, then 1 * 256 + 44 = 300. Without the unsigned cast, a byte
        // from 0x80 up could turn negative and overwrite the higher bits.
        for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    const std::uint32_t width = word(16);
    const std::uint32_t height = word(20);
    // Zero, or more than a signed int holds, is no picture a phone makes.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return std::nullopt;
    return Size{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace engine
