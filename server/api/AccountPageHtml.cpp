/*
 * Builds a page out of three strings: the title given at construction, the navigation bar, and a
 * body that the other builder methods append to in the order they are called. Each builder returns
 * the object itself, so calls can be chained, and document() puts the pieces into a fixed shell
 * with the inline style. Texts are escaped at the moment they enter the markup, so callers pass
 * plain text; one escaped beforehand would be escaped twice and show its entities to the reader.
 */
#include "server/api/AccountPageHtml.h"

#include "server/api/HtmlText.h"

#include <algorithm>

namespace api {
namespace {

// The class names must match those written by the methods below; a rule renamed here alone leaves
// its elements unstyled. The text goes into the page unescaped, so it has to stay a fixed
// constant.
constexpr std::string_view kStyle =
    "body{margin:0;font-family:system-ui,-apple-system,'Segoe UI',Roboto,sans-serif;background:#f1f4f2;color:#1d2b24}"
    "header{background:#0b5d3b;color:#fff;padding:14px 18px}"
    "header h1{margin:0;font-size:20px;font-weight:600}"
    "nav{display:flex;flex-wrap:wrap;gap:6px;padding:10px 18px;background:#e2ebe6}"
    "nav a,nav span{padding:6px 12px;border-radius:16px;font-size:14px;text-decoration:none}"
    "nav a{color:#0b5d3b;background:#fff}nav span{color:#fff;background:#0b5d3b}"
    "main{padding:12px 18px 28px;max-width:760px;margin:0 auto}"
    "h2{font-size:17px;margin:22px 0 8px;color:#0b5d3b}"
    "p{line-height:1.45;margin:8px 0}"
    ".notice{background:#fff6d8;border-left:4px solid #e0a800;padding:10px 12px;border-radius:4px}"
    ".figures{display:flex;flex-wrap:wrap;gap:10px}"
    ".figure{flex:1 1 140px;background:#fff;border-radius:8px;padding:12px;box-shadow:0 1px 2px rgba(0,0,0,.08)}"
    ".figure .label{font-size:13px;color:#56675e}.figure .value{font-size:20px;font-weight:600;margin-top:4px}"
    "table{width:100%;border-collapse:collapse;background:#fff;border-radius:8px;overflow:hidden;"
    "box-shadow:0 1px 2px rgba(0,0,0,.08);font-size:14px}"
    "th,td{padding:8px 10px;text-align:left;border-bottom:1px solid #e6ece8;vertical-align:top}"
    "th{background:#f7faf8;color:#56675e;font-weight:600}td.number,th.number{text-align:right;white-space:nowrap}"
    ".empty{color:#56675e;font-style:italic}"
    ".items{background:#fff;border-radius:8px;box-shadow:0 1px 2px rgba(0,0,0,.08)}"
    ".item{display:flex;justify-content:space-between;gap:12px;padding:10px 12px;border-bottom:1px solid #e6ece8}"
    ".item:last-child{border-bottom:0}.item .title{font-weight:500}"
    ".item .detail{font-size:13px;color:#56675e;margin-top:3px}"
    ".item .amount{font-weight:600;white-space:nowrap;text-align:right}.minus{color:#b3261e}.plus{color:#0b7a45}"
    ".badge{display:inline-block;font-size:12px;padding:1px 8px;border-radius:10px;margin-top:4px;"
    "background:#e2ebe6;color:#0b5d3b;font-weight:500}"
    ".badge.pending{background:#fff1c2;color:#7a5600}.badge.refused{background:#ececec;color:#555}";

}  // namespace

// Kept as plain text; document() escapes it for both the title element and the visible header.
AccountPageHtml::AccountPageHtml(std::string_view title) : title_(title) {}

std::string AccountPageHtml::escape(std::string_view text) { return HtmlText::escape(text); }

// Works byte by byte: letters, digits and - _ . ~ pass through, and any other byte becomes % and
// two hex digits. A space gives %20, and a two-byte UTF-8 letter such as é (C3 A9) gives %C3%A9.
std::string AccountPageHtml::urlEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned char because a plain char can be negative from 0x80 up, and shifting it
    // would then index outside kHex.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High four bits first, then the low four: '&' is 0x26 and becomes %26, so it cannot
            // begin another query parameter.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

AccountPageHtml& AccountPageHtml::navigation(const Links& links, std::string_view path, std::string_view token,
                                             std::string_view current) {
    // Assigned, not appended: a second call replaces the bar, and the call may come before or
    // after the body is filled.
    navigation_ = "<nav>";
    for (const auto& [tag, label] : links) {
        if (tag == current) {
            navigation_ += "<span>" + escape(label) + "</span>";
            continue;
        }
        // Token and tag are encoded for the query first, and the finished address is escaped for
        // the attribute afterwards. The & that joins the two parameters must not be
        // percent-encoded, so the steps cannot be merged or swapped.
        const auto address = std::string(path) + "?token=" + urlEncoded(token) + "&TAG=" + urlEncoded(tag);
        navigation_ += "<a href=\"" + escape(address) + "\">" + escape(label) + "</a>";
    }
    navigation_ += "</nav>";
    return *this;
}

AccountPageHtml& AccountPageHtml::heading(std::string_view text) {
    body_ += "<h2>" + escape(text) + "</h2>";
    return *this;
}

AccountPageHtml& AccountPageHtml::paragraph(std::string_view text) {
    body_ += "<p>" + escape(text) + "</p>";
    return *this;
}

AccountPageHtml& AccountPageHtml::notice(std::string_view text) {
    body_ += "<p class=\"notice\">" + escape(text) + "</p>";
    return *this;
}

AccountPageHtml& AccountPageHtml::figures(const std::vector<std::pair<std::string, std::string>>& figures) {
    body_ += "<div class=\"figures\">";
    for (const auto& [label, value] : figures)
        body_ += "<div class=\"figure\"><div class=\"label\">" + escape(label) + "</div><div class=\"value\">" +
                 escape(value) + "</div></div>";
    body_ += "</div>";
    return *this;
}

AccountPageHtml& AccountPageHtml::table(const Row& headers, const std::vector<Row>& rows, std::string_view emptyText,
                                        const std::vector<std::size_t>& numeric) {
    // Without rows the headers are dropped as well, and only the sentence is shown.
    if (rows.empty()) {
        body_ += "<p class=\"empty\">" + escape(emptyText) + "</p>";
        return *this;
    }
    // Columns count from 0 and the same test serves header and cells, so {2} right-aligns the
    // third column from top to bottom.
    const auto cellClass = [&](std::size_t column) {
        return std::find(numeric.begin(), numeric.end(), column) != numeric.end() ? " class=\"number\"" : "";
    };
    body_ += "<table><thead><tr>";
    for (std::size_t i = 0; i < headers.size(); ++i)
        body_ += std::string("<th") + cellClass(i) + ">" + escape(headers[i]) + "</th>";
    body_ += "</tr></thead><tbody>";
    for (const auto& row : rows) {
        body_ += "<tr>";
        // Runs over the row's own length, not the header's, so the caller has to supply as many
        // cells as there are headers.
        for (std::size_t i = 0; i < row.size(); ++i)
            body_ += std::string("<td") + cellClass(i) + ">" + escape(row[i]) + "</td>";
        body_ += "</tr>";
    }
    body_ += "</tbody></table>";
    return *this;
}

AccountPageHtml& AccountPageHtml::items(const std::vector<Item>& items, std::string_view emptyText) {
    if (items.empty()) {
        body_ += "<p class=\"empty\">" + escape(emptyText) + "</p>";
        return *this;
    }
    body_ += "<div class=\"items\">";
    for (const auto& item : items) {
        // The sign is read from the text: "-50.00" is styled as money out and shown as it stands,
        // "50.00" becomes "+50.00", and an empty amount stays empty with no sign added.
        const bool out = !item.amount.empty() && item.amount.front() == '-';
        // Only these two fixed words are ever used as a class name; other badges keep the plain
        // style, so free text never lands in the attribute.
        const bool standsOut = item.badge == "pending" || item.badge == "refused";
        body_ += "<div class=\"item\"><div><div class=\"title\">" + escape(item.title) +
                 "</div><div class=\"detail\">" + escape(item.detail) +
                 "</div></div><div class=\"amount\"><div class=\"" + (out ? "minus" : "plus") + "\">" +
                 escape(out || item.amount.empty() ? item.amount : "+" + item.amount) + "</div>";
        if (!item.badge.empty())
            body_ += std::string("<span class=\"badge") + (standsOut ? " " + item.badge : "") + "\">" +
                     escape(item.badge) + "</span>";
        body_ += "</div></div>";
    }
    body_ += "</div>";
    return *this;
}

// Changes nothing, so it can be called repeatedly. Without navigation() the bar is simply absent,
// since its string is still empty.
std::string AccountPageHtml::document() const {
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<meta name=\"referrer\" content=\"no-referrer\"><title>" +
           escape(title_) + "</title><style>" + std::string(kStyle) + "</style></head><body><header><h1>" +
           escape(title_) + "</h1></header>" + navigation_ + "<main>" + body_ + "</main></body></html>";
}

}  // namespace api
