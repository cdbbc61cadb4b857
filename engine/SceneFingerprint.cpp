/*
 * Folds what the trees show into one running 64-bit value. of() takes the roots in draw order,
 * node() goes through each shown subtree depth first, and facets() adds a node's text, picture,
 * button and field. Every piece ends in add(bits), which alone changes value_, so the order of the
 * calls is part of the digest.
 */
#include "engine/SceneFingerprint.h"

#include <bit>
#include <functional>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Node.h"

namespace engine {

namespace {
constexpr std::uint64_t kSeed = 0x9e3779b97f4a7c15ULL;
}  // namespace

std::uint64_t SceneFingerprint::of(const Engine& engine) {
    SceneFingerprint print(kSeed);
    for (const Node* root : engine.drawOrder()) print.node(*root);
    return print.value_;
}

void SceneFingerprint::add(std::uint64_t bits) {
    // splitmix64 steps: every input bit reaches every output bit, and order matters.
    value_ += bits + kSeed;
    std::uint64_t z = value_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    value_ = z ^ (z >> 31);
}

// The bit pattern counts, not the number: 0.0f and -0.0f give different digests.
void SceneFingerprint::add(float value) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }

void SceneFingerprint::add(const void* pointer) {
    add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)));
}

template <class Text>
void SceneFingerprint::addText(const Text& text) {
    // std::hash promises equal results only within one run, so digests are comparable inside one
    // process and not worth storing.
    add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(text)));
    add(static_cast<std::uint64_t>(text.size()));
}

void SceneFingerprint::node(const Node& node) {
    // Hidden subtrees are not drawn, so what changes inside them does not count; their being hidden does.
    if (!node.activeSelf() || node.destroyed()) {
        add(std::uint64_t{0});
        return;
    }
    // The node's address stands for its identity: a node replaced, added, removed or moved changes the digest.
    add(&node);
    for (float v : {node.position.x, node.position.y, node.size.x, node.size.y, node.scale.x, node.scale.y,
                    node.rotation, node.color.r, node.color.g, node.color.b, node.color.a})
        add(v);
    facets(node);
    // The count keeps shapes apart: a node with two leaves adds 2, 0, 0, while a chain of three
    // adds 1, 1, 0.
    add(static_cast<std::uint64_t>(node.childCount()));
    for (const auto& child : node.children()) this->node(*child);
}

void SceneFingerprint::facets(const Node& node) {
    if (const Text* text = node.text()) {
        addText(text->text);
        for (float v : {text->color.r, text->color.g, text->color.b, text->color.a, text->shadow.r, text->shadow.g,
                        text->shadow.b, text->shadow.a})
            add(v);
        // Each setting has its own bits: bold 0, bestFit 1, alignment 2 and 3, size from 8 up.
        // Size 24, centred, with neither flag gives 24 * 256 + 4 = 6148.
        add(static_cast<std::uint64_t>(text->fontSize) << 8 | static_cast<std::uint64_t>(text->alignment) << 2 |
            std::uint64_t{text->bestFit} << 1 | std::uint64_t{text->bold});
    }
    if (const Image* image = node.image()) {
        addText(image->sprite);
        for (float v : {image->tint.r, image->tint.g, image->tint.b, image->tint.a}) add(v);
    }
    // Gives 2 or 3, apart from the 0 a hidden node adds.
    if (const Button* button = node.button()) add(std::uint64_t{button->interactable} + 2);
    if (const InputField* field = node.inputField()) {
        addText(field->text);
        addText(field->placeholder);
        add(static_cast<std::uint64_t>(field->content) << 1 | std::uint64_t{field->interactable});
    }
}

}  // namespace engine
