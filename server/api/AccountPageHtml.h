#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace api {

// The HTML of one account page, built from plain texts: every text passed in is escaped here, so nothing a
// player typed (a name, a note) can become markup. The page is self-contained (its style inline, no script).
class AccountPageHtml {
public:
    using Row = std::vector<std::string>;
    // One line of a list such as the history: what it is, its amount ("-" first for money out), a line of
    // detail and a state shown as a badge ("pending" and "refused" stand out).
    struct Item {
        std::string title;
        std::string amount;
        std::string detail;
        std::string badge;
    };
    // The pages the navigation links to: (TAG, label).
    using Links = std::vector<std::pair<std::string, std::string>>;

    explicit AccountPageHtml(std::string_view title);

    // Links to the other account pages with the same token; `current` is not a link.
    AccountPageHtml& navigation(const Links& links, std::string_view path, std::string_view token,
                                std::string_view current);
    AccountPageHtml& heading(std::string_view text);
    AccountPageHtml& paragraph(std::string_view text);
    // A short line set apart (a notice about a withdrawal, say).
    AccountPageHtml& notice(std::string_view text);
    // Figures side by side: (label, value).
    AccountPageHtml& figures(const std::vector<std::pair<std::string, std::string>>& figures);
    // A table, or `emptyText` when there are no rows; the columns numbered in `numeric` are right-aligned.
    AccountPageHtml& table(const Row& headers, const std::vector<Row>& rows, std::string_view emptyText,
                           const std::vector<std::size_t>& numeric = {});
    // A list that fits a phone's width, or `emptyText` when there are no items.
    AccountPageHtml& items(const std::vector<Item>& items, std::string_view emptyText);
    std::string document() const;

    static std::string escape(std::string_view text);
    // For a value placed in a link's query.
    static std::string urlEncoded(std::string_view text);

private:
    std::string title_;
    std::string navigation_;
    std::string body_;
};

}  // namespace api
