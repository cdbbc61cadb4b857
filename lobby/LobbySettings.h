#pragma once
#include <string>
#include <vector>

// Deployment values the lobby uses, a service of the engine: where the app is downloaded from (the end
// of every share text).
struct LobbySettings {
    std::string DownloadLink = "http://127.0.0.1:8080/download/";

    // The stakes each kind panel offers, in the order of its cells: rupees a point for Points, the entry
    // for Pool and Deals. They are the tables the room server accepts, so a deployment that changes its
    // offers changes these with them. Points has seven places on its price bar.
    std::vector<float> PointStakes{0.1f, 0.25f, 0.5f, 1, 2, 3, 5};
    std::vector<float> Pool101Stakes{25, 50, 100, 250, 500, 1000, 1500};
    std::vector<float> Pool201Stakes{25, 50, 100, 250, 500, 1000, 1500};
    std::vector<float> DealBestOf2Stakes{5, 10, 25, 50, 100, 250, 500};
    std::vector<float> DealBestOf3Stakes{10, 25, 50, 100, 250, 500};
    std::vector<float> DealBestOf6Stakes{10, 25, 50, 100, 250, 500, 1000};

    // Overrides from RUMMY_DOWNLOAD_LINK.
    void applyEnvironment();
};
