#pragma once
#include <string_view>

#include "server/api/PageContext.h"
#include "server/api/UserRecord.h"

namespace api {

struct ApiReply;
class PageTable;

// The sandbox payment page, "/app_payment.php", which the app opens in the browser with the amount in its
// address and the player's page token. Opening it records an open payment and shows it with a Pay and a
// Cancel button; the post of either goes through the payment's one-time form token and then redirects to
// the receipt, so a reload of the receipt posts nothing. The page believes only the token about who the
// player is: the address's user id must be the token's, and its name and e-mail are not used.
class PaymentPages {
public:
    static constexpr std::string_view kPath = "/app_payment.php";
    static void registerAll(PageTable& pages);
    static ApiReply serve(const PageContext& context);

private:
    static ApiReply open(const PageContext& context, const UserRecord& user, std::string_view pageToken);
    static ApiReply receipt(const PageContext& context, const UserRecord& user);
    static ApiReply submit(const PageContext& context);
    static ApiReply html(int status, std::string body);
};

}  // namespace api
