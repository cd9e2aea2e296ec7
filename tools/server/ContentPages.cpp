/*
 * Chooses which built-in HTML page answers a request, and in which language. AnswerContentPage
 * maps the item id to a page name, gets the language from ContentPageLanguage and scans
 * kContentPageFiles for the entry that matches both. ContentPageLanguage passes the query value,
 * then the header's entries, through PageLanguageOf. The names that returns must be spelled as in
 * the table, or the scan finds nothing and the answer is 404.
 */
#include "tools/server/ContentPages.h"

#include "tools/server/ContentPagesData.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace server {
namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which bytes above 0x7F can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// One of the seven page languages for a language tag or a game code; "" for none.
std::string PageLanguageOf(std::string_view tag)
{
    const std::string lower = Lower(Trim(tag));
    // Game codes are compared with the whole tag, before it is split: "fy" gives "fr", but "fy-NL"
    // matches no code and ends up as none.
    static const std::pair<const char*, const char*> kGameCodes[] = {
        {"en", "en"}, {"fy", "fr"}, {"dy", "de"}, {"ry", "ja"}, {"hy", "ko"}, {"cn", "zh-Hans"}, {"ft", "zh-Hant"},
    };
    for (const auto& [code, language] : kGameCodes) {
        if (lower == code) return language;
    }
    // Without a hyphen find returns npos and substr keeps the whole tag; "ja-jp" becomes "ja".
    const std::string primary = lower.substr(0, lower.find('-'));
    if (primary == "zh") {
        // Traditional script by name, or by the regions that write it.
        for (const char* traditional : {"-hant", "-tw", "-hk", "-mo"}) {
            if (lower.find(traditional) != std::string::npos) return "zh-Hant";
        }
        return "zh-Hans";
    }
    for (const char* language : {"en", "fr", "de", "ja", "ko"}) {
        if (primary == language) return language;
    }
    return {};
}

// The value of `name` in a query string ("a=1&lang=ja"), "" when absent.
std::string_view QueryValue(std::string_view query, std::string_view name)
{
    // For "a=1&lang=ja" and "lang", the first pair "a=1" does not match and four characters are
    // dropped, then "lang=ja" yields "ja". The first match wins, and the result is a view into the
    // query, with no percent-decoding.
    while (!query.empty()) {
        const size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) return pair.substr(equals + 1);
        // The last pair has no '&' after it, so end + 1 would pass the end, which remove_prefix
        // does not allow.
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return {};
}

}  // namespace

std::string ContentPageLanguage(std::string_view query, std::string_view acceptLanguage)
{
    if (std::string asked = PageLanguageOf(QueryValue(query, "lang")); !asked.empty()) return asked;
    // "fr-CH, fr;q=0.9, en;q=0.8": the languages by weight, the listed order among equal weights.
    std::vector<std::pair<double, std::string>> offered;
    while (!acceptLanguage.empty()) {
        const size_t end = std::min(acceptLanguage.find(','), acceptLanguage.size());
        const std::string_view item = acceptLanguage.substr(0, end);
        acceptLanguage.remove_prefix(std::min(end + 1, acceptLanguage.size()));
        const size_t semicolon = item.find(';');
        double weight = 1.0;
        if (semicolon != std::string_view::npos) {
            const std::string_view parameter = Trim(item.substr(semicolon + 1));
            if (parameter.substr(0, 2) == "q=") {
                // strtod needs a terminated string, which a view into the header does not provide.
                const std::string digits(parameter.substr(2));
                char* stop = nullptr;
                weight = std::strtod(digits.c_str(), &stop);
                // A weight without a readable number counts as 0, which drops the language below.
                if (stop == digits.c_str()) weight = 0.0;
            }
        }
        std::string language = PageLanguageOf(item.substr(0, semicolon));
        // Zero means "not acceptable" in this header. The comparison also drops a NaN, which would
        // break the ordering the sort relies on.
        if (!language.empty() && weight > 0.0) offered.emplace_back(weight, std::move(language));
    }
    // The sort must be stable: "de;q=0.8, fr;q=0.8" has to give "de".
    std::stable_sort(offered.begin(), offered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return offered.empty() ? "en" : offered.front().second;
}

void AnswerContentPage(const std::string& item, const HttpRequest& req, HttpResponse& res)
{
    // The page id names a fixed page; anything else is not found.
    const char* page = item == "192" ? "agreement" : item == "191" ? "privacy" : nullptr;
    const std::string language = ContentPageLanguage(req.query, req.Header("Accept-Language"));
    const ContentPageFile* found = nullptr;
    for (const ContentPageFile& file : kContentPageFiles) {
        // The null check comes first, since building a string_view from a null pointer is
        // undefined.
        if (page && file.page == std::string_view(page) && file.language == language) found = &file;
    }
    if (!found) {
        res.status = 404;
        res.contentType = "text/plain";
        res.body = "not found";
        return;
    }
    res.status = 200;
    res.contentType = "text/html; charset=utf-8";
    res.headers.emplace_back("Content-Language", language);
    // The same address can give different languages, so caches must take the request header into
    // account.
    res.headers.emplace_back("Vary", "Accept-Language");
    res.body = found->html;
}

}  // namespace server
