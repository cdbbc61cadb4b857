#pragma once

namespace engine {
class Node;
}

// The wallet's part of the lobby screen: the KYC verification panel, the documents panel, the bank details form and the KYC information panel, built onto the lobby's canvas before it wakes.
class KycLayout {
public:
    static void build(engine::Node& canvas);
};
