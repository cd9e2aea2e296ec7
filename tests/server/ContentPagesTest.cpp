// The content site's agreement and privacy pages: which language a request gets, and that only
// the two fixed pages exist.
#include "tools/server/ContentPages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LanguageCase {
    const char* query;
    const char* acceptLanguage;
    const char* expected;
};

TEST(ContentPagesTest, LanguageComesFromTheQueryThenTheBrowsersWeightedList)
{
    const LanguageCase cases[] = {
        {"", "", "en"},
        {"", "ja-JP,ja;q=0.9,en;q=0.8", "ja"},
        {"", "ko-KR", "ko"},
        {"", "zh-TW,zh;q=0.9", "zh-Hant"},
        {"", "zh-HK", "zh-Hant"},
        {"", "zh-Hant-TW", "zh-Hant"},
        {"", "zh-CN", "zh-Hans"},
        {"", "zh", "zh-Hans"},
        {"", "pt-BR,de;q=0.5", "de"},        // the first language there is a page in
        {"", "en;q=0.2,fr-CH;q=0.9", "fr"},  // by weight, not by place
        {"", "fr;q=0,de", "de"},             // weight 0 means "not this one"
        {"", "es,pt", "en"},                 // none of the seven
        {"lang=ry", "fr", "ja"},             // the game's own codes
        {"x=1&lang=ft", "", "zh-Hant"},
        {"lang=dy", "", "de"},
        {"lang=zh-Hans", "ko", "zh-Hans"},
        {"lang=xx", "ko", "ko"},  // an unknown choice falls back to the browser's
        {"lang=../../etc/passwd", "", "en"},
    };
    for (const LanguageCase& c : cases) {
        EXPECT_EQ(server::ContentPageLanguage(c.query, c.acceptLanguage), c.expected)
            << "query \"" << c.query << "\", Accept-Language \"" << c.acceptLanguage << "\"";
    }
}

TEST(ContentPagesTest, EachPageExistsInTheSevenLanguages)
{
    for (const char* item : {"192", "191"}) {
        for (const char* language : {"en", "fr", "de", "ja", "ko", "zh-Hans", "zh-Hant"}) {
            server::HttpRequest req;
            req.method = "GET";
            req.query = std::string("lang=") + language;
            server::HttpResponse res;
            server::AnswerContentPage(item, req, res);
            EXPECT_EQ(res.status, 200) << item << " " << language;
            EXPECT_EQ(res.contentType, "text/html; charset=utf-8");
            EXPECT_NE(res.body.find(std::string("<html lang=\"") + language + "\">"), std::string::npos)
                << item << " " << language;
            EXPECT_NE(res.body.find("</html>"), std::string::npos) << item << " " << language << ": the page is cut short";
        }
    }
}

TEST(ContentPagesTest, OtherIdsAreNotFound)
{
    for (const char* item : {"193", "0", "", "192/..", "../192", "agreement"}) {
        server::HttpRequest req;
        server::HttpResponse res;
        server::AnswerContentPage(item, req, res);
        EXPECT_EQ(res.status, 404) << "\"" << item << "\"";
    }
}

}  // namespace
