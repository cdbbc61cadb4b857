#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "server/api/PageContext.h"
#include "server/api/PageTable.h"

namespace api {

struct ApiReply;

// The information pages the app opens in the browser: /site/<page>.php (contact, privacy, disclaimer,
// terms, legality, refunds, how to play, GST) and /help/<page>.php (terms of use, privacy, how to play,
// promotions, contact, refer and earn). Their content is fixed text built into the server: nothing of a
// request (query, form, headers) ever appears in a page, and the pages load nothing from anywhere.
class InfoPages {
public:
    struct Page {
        std::string path;  // "/site/contact-us.php"
        std::string title;
        std::string html;  // the whole document
    };

    static void registerAll(PageTable& pages);
    // Every page, built once.
    static const std::vector<Page>& all();
    static ApiReply serve(const Page& page, const PageContext& context);
};

}  // namespace api
