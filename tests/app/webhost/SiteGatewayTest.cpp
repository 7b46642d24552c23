// The web host's gateway to the site: what a request's path, query, form and cookie become,
// the fields the site never takes, and the session cookie behind a TLS proxy.
#include "app/webhost/SiteGateway.h"

#include <gtest/gtest.h>

namespace {

// The session cookie stands between two others, so the gateway has to pick it out of the list.
// Cookie is the second header, and the NUL case below overwrites headers[1] by that position: keep
// the order.
http::Request request(const std::string& method, const std::string& target, const std::string& body = {}) {
    http::Request r;
    r.method = method;
    r.target = target;
    r.version = "HTTP/1.1";
    r.body = body;
    r.headers = {{"Host", "127.0.0.1:8080"}, {"Cookie", "other=1; qzsession=ab12; last=2"}};
    if (method == "POST")
        r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=UTF-8");
    return r;
}

TEST(SiteGateway, DecodesThePathQueryFormAndSessionCookie) {
    web::HttpRequest r;
    // An empty result means the request was accepted and r is filled; a refusal would carry the
    // status. The form is split before it is decoded: in "a%26b%3Dc" the escaped & and = stay
    // inside one value, giving "a&b=c". The doubled && adds nothing that disturbs "flag", which
    // counts as present without a value.
    ASSERT_FALSE(webhost::siteRequest(
        request("POST", "/qz%20Grid.asp?cat=3&Search=caf%C3%A9+au+lait&&flag", "user=Demo+One&password=a%26b%3Dc"), r));
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/qz Grid.asp");
    EXPECT_EQ(r.query.value("cat"), "3");
    EXPECT_EQ(r.query.value("Search"), QString::fromUtf8("café au lait"));
    EXPECT_TRUE(r.query.contains("flag"));
    EXPECT_EQ(r.form.value("user"), "Demo One");
    EXPECT_EQ(r.form.value("password"), "a&b=c");
    EXPECT_EQ(r.sessionId, "ab12");
    EXPECT_EQ(r.host, "127.0.0.1:8080");

    web::HttpRequest head;
    ASSERT_FALSE(webhost::siteRequest(request("HEAD", "/login.asp"), head));
    EXPECT_EQ(head.method, "GET") << "answered as its GET";
}

TEST(SiteGateway, RefusesAFieldHoldingANulAndAnUnknownMethod) {
    // The NUL comes escaped and raw, in a form value, a form name, the query, the path and the
    // cookie. The two raw strings give their lengths, 21 and 15, because a plain literal would end
    // at the NUL and the case would test nothing.
    const struct {
        http::Request request;
        int status;
    } cases[] = {
        {request("POST", "/login.asp", "user=Demo%00&password=x"), 400},
        {request("POST", "/login.asp", std::string("user=De\0mo&password=x", 21)), 400},
        {request("POST", "/login.asp", "us%00er=Demo&password=x"), 400},
        {request("GET", "/qzGrid.asp?cat=3&Search=a%00b"), 400},
        {request("GET", "/qzGrid%00.asp?cat=3"), 400},
        {[] {
             http::Request r = request("GET", "/frame.asp");
             r.headers[1].second = std::string("qzsession=ab\0cd", 15);
             return r;
         }(),
         400},
        {request("PUT", "/login.asp"), 405},
        {request("DELETE", "/login.asp"), 405},
    };
    for (const auto& c : cases) {
        web::HttpRequest r;
        // ASSERT_TRUE must come before refused is dereferenced for its status.
        const auto refused = webhost::siteRequest(c.request, r);
        ASSERT_TRUE(refused) << c.request.method << " " << c.request.target << " " << c.request.body;
        EXPECT_EQ(refused->status, c.status) << c.request.target << " " << c.request.body;
        if (c.status == 405) {
            EXPECT_EQ(refused->headers, (decltype(refused->headers){{"Allow", "GET, HEAD, POST"}}));
        }
    }
}

TEST(SiteGateway, MarksTheSessionCookieSecureOnlyBehindTls) {
    web::HttpResponse page;
    page.setCookie = "qzsession=ab12; Path=/; HttpOnly; SameSite=Strict";
    // The lambda holds page by reference, so the later change of setCookie shows in the next call.
    // An empty string stands for no cookie header.
    const auto cookieOf = [&](bool behindTls) {
        for (const auto& [name, value] : webhost::httpResponse(page, {false, behindTls}).headers)
            if (name == "Set-Cookie")
                return value;
        return std::string();
    };
    EXPECT_EQ(cookieOf(false), "qzsession=ab12; Path=/; HttpOnly; SameSite=Strict");
    EXPECT_EQ(cookieOf(true), "qzsession=ab12; Path=/; HttpOnly; SameSite=Strict; Secure");
    // The cookie that ends the session is marked too.
    page.setCookie = "qzsession=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0";
    EXPECT_EQ(cookieOf(true), "qzsession=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0; Secure");
}

} // namespace
