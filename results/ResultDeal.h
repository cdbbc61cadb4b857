#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// A result row of a Deals table, which also names the deal. Its hand is laid out like a Result_Row's,
// from face codes as texts where "-1" is a group break.
class ResultDeal : public engine::Component {
public:
    engine::Node* Name = nullptr;
    engine::Node* Cup = nullptr;
    engine::Node* Point = nullptr;
    engine::Node* Score = nullptr;
    engine::Node* Panel = nullptr;
    engine::Node* result_text = nullptr;
    engine::Node* dealText = nullptr;

    void assginCards(const std::vector<std::string>& faces);

    // A row like the result row's, with the deal's name over the points.
    static void build(engine::Node& row);
};

}  // namespace Pellora
