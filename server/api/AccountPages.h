#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "server/api/PageContext.h"
#include "server/api/PageTable.h"
#include "server/api/UserRecord.h"

namespace api {

struct ApiReply;
class AccountPageHtml;

// The account pages the app opens in the browser: /ViewController.php?token=<page token>&TAG=ACCOUNT (the
// balances), BONUS (the bonus part), FRIEND_LIST (the friends who joined with the player's code) or
// TRANSCATION (the history). The page token alone says whose account is shown; a bad or expired one gets a
// page that says so, and nothing of any account.
class AccountPages {
public:
    static constexpr std::string_view kPath = "/ViewController.php";

    static void registerAll(PageTable& pages);
    static ApiReply serve(const PageContext& context);

private:
    static ApiReply account(const PageContext& context, const UserRecord& user, const std::string& token);
    static ApiReply bonus(const PageContext& context, const UserRecord& user, const std::string& token);
    static ApiReply friends(const PageContext& context, const UserRecord& user, const std::string& token);
    static ApiReply transactions(const PageContext& context, const UserRecord& user, const std::string& token);
    static AccountPageHtml page(std::string_view title, const std::string& token, std::string_view tag);
    static ApiReply reply(int status, const AccountPageHtml& html);
    static ApiReply problem(int status, std::string_view title, std::string_view text);
};

}  // namespace api
