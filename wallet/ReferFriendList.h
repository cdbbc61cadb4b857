#pragma once
#include <functional>
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

class ReferFriendCell;

// The friends who joined with the player's code, from REFER_FRIEND_LIST, asked for each time the list
// is shown. Each answer replaces the rows (an answer to an earlier request, overtaken by a newer one,
// is dropped); each row carries the friend's "serial", "name" and "earning". The rows are shown a page
// at a time.
class ReferFriendList : public engine::Component {
public:
    static constexpr int kRowsPerPage = 6;
    static constexpr float kRowHeight = 60;
    static constexpr const char* kLoading = "Loading your friends\u2026";
    static constexpr const char* kNone = "No friend has joined with your code yet.";
    static constexpr const char* kFailed = "Your friends could not be loaded. Please try again later.";

    // The rows go here.
    engine::Node* Container = nullptr;
    // Builds one empty row in the container: the row template.
    std::function<ReferFriendCell&(engine::Node& container)> sample;
    // A line in place of the rows while they load, when there are none, or when they did not come.
    engine::Node* Status = nullptr;
    engine::Node* PageText = nullptr;
    engine::Node* PreviousPage = nullptr;
    engine::Node* NextPage = nullptr;

    void OnEnable() override;
    void OnDisable() override;

    void request();
    void NextPageAction();
    void PreviousPageAction();
    int page() const { return page_; }
    int pageCount() const;

private:
    void fill(const nlohmann::json& friends);
    void clear();
    void showPage(int page);
    void showStatus(const std::string& text);
    static std::string earningText(const std::string& earning);

    WebRequests requests_;
    int page_ = 0;
};
