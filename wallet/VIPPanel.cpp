/*
 * Opens the site's pages in the browser by index; the static_assert ties kLinks to the length of
 * the page table, so ShowLink's range check covers it.
 */
#include "wallet/VIPPanel.h"

#include "account/WebPages.h"
#include "account/WebSettings.h"
#include "engine/Engine.h"
#include "engine/Node.h"

static_assert(sizeof(WebPages::kSitePages) / sizeof(WebPages::kSitePages[0]) == VIPPanel::kLinks);

void VIPPanel::ShowLink(int index) {
    if (index < 0 || index >= kLinks) return;
    engine().platform().openURL(WebPages::site(engine().service<WebSettings>(), WebPages::kSitePages[index]));
}

void VIPPanel::Close() { node().setActive(false); }
