#include "http/analyseur.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include <string_view>

namespace galeries {

namespace {
namespace http = boost::beast::http;

// The methods of HTTP/1.1 itself; any other is refused as unreadable.
bool methodeConnue(std::string_view m) {
    for (std::string_view connue :
         {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"})
        if (m == connue)
            return true;
    return false;
}
} // namespace

AnalyseurHttp::AnalyseurHttp(std::string& methode, std::string& cible, std::string* transmis)
    : methode_(methode), cible_(cible), transmis_(transmis) {
    header_limit(kMaxEntetes);
    body_limit(kMaxCorps);
    eager(true);
}

void AnalyseurHttp::on_request_impl(http::verb, string_view methode, string_view cible, int v,
                                    error_code& ec) {
    methode_.assign(methode.data(), methode.size());
    cible_.assign(cible.data(), cible.size());
    version = v;
    ligneLue = true;
    if (cible.size() > kMaxCible) {
        cibleTropLongue = true;
        ec = http::error::bad_target;
    } else if (!methodeConnue(methode_)) {
        ec = http::error::bad_method;
    }
}

void AnalyseurHttp::on_field_impl(http::field, string_view nom, string_view valeur, error_code&) {
    if (transmis_ && boost::beast::iequals(nom, "X-Forwarded-For")) {
        if (!transmis_->empty())
            *transmis_ += ',';
        transmis_->append(valeur.data(), valeur.size());
    }
}

} // namespace galeries
