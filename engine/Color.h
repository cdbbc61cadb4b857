/*
 * Holds a colour as floats and unpacks hex codes: rgb(0xff8000) gives r 1, g about 0.502, b 0.
 */
#pragma once
#include <cstdint>

namespace engine {

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color rgb(std::uint32_t hex, float alpha = 1) {
        return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
