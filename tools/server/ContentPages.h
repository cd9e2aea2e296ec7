#pragma once
// The content site's agreement and privacy pages ("v1/index/otherGameContent/itemid/192" and
// ".../191"), so a `content_url` that points at this server opens real pages. The pages are the
// HTML files of tools/server/content, built into the server: a request picks one of a fixed set
// by page id and language, and nothing from it ever reaches the file system.
#include "tools/server/HttpServer.h"

#include <string>
#include <string_view>

namespace server {

// The language of a page: the `lang` query parameter when it names one of the seven, else the
// first of Accept-Language's languages (by weight) that is one, else English. Takes the
// game's own codes ("ry", "cn", …) as well as language tags ("ja-JP", "zh-TW", …).
std::string ContentPageLanguage(std::string_view query, std::string_view acceptLanguage);

// Answers GET of the page `item` ("192", "191"): the page in the request's language, or 404.
void AnswerContentPage(const std::string& item, const HttpRequest& req, HttpResponse& res);

}  // namespace server
