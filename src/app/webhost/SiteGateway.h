#pragma once
// Between the host's HTTP server and the generated web site: the site's request made from an
// HTTP one (path, query and form decoded, the session cookie picked out), and the HTTP answer
// made from the site's, with the headers every page carries.
//
//   web::HttpRequest r;
//   if (const auto refused = webhost::siteRequest(request, r)) return *refused;
//   return webhost::httpResponse(site.handle(r), settings);

#include "platform/http/HttpServer.h"
#include "web/WebSite.h"

#include <optional>

namespace webhost {

struct Settings {
    bool serverTiming = false; // a log-on's answer tells how long its password check took
    // The site is reached through a TLS proxy: the session cookie is marked Secure, so a
    // browser never sends it over plain HTTP.
    bool behindTls = false;
};

// The site's request; a refusal when it cannot be taken: 405 for a method other than GET,
// HEAD and POST, 400 for a path, query or form field that holds a NUL.
std::optional<http::Response> siteRequest(const http::Request& request, web::HttpRequest& into);
http::Response httpResponse(const web::HttpResponse& answer, const Settings& settings);
// The two around the site's own handling.
http::Response serve(web::WebSite& site, const http::Request& request, const Settings& settings);

} // namespace webhost
