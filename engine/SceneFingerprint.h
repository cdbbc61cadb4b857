#pragma once
#include <cstdint>

namespace engine {

class Engine;
class Node;

// A 64-bit digest of everything a front end draws from the engine's trees: which nodes are shown and in
// what order, their placement, colours, texts, pictures and the states of their buttons and fields. Two
// equal digests mean the same picture, so a front end can skip drawing a frame that changed nothing.
class SceneFingerprint {
public:
    static std::uint64_t of(const Engine& engine);

private:
    explicit SceneFingerprint(std::uint64_t seed) : value_(seed) {}
    void node(const Node& node);
    void facets(const Node& node);
    void add(std::uint64_t bits);
    void add(float value);
    void add(const void* pointer);
    template <class Text>
    void addText(const Text& text);

    std::uint64_t value_;
};

}  // namespace engine
