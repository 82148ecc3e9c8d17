// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/analyseur.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <cctype>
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

bool egauxSansCasse(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The characters of a host and its port: a name, an IPv4 or a bracketed IPv6 address.
bool hoteLisible(std::string_view hote) {
    return std::all_of(hote.begin(), hote.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("-._~!$&'()*+,;=:[]%").find(c) != std::string_view::npos;
    });
}

std::string_view sansBlancs(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The last coding of a Transfer-Encoding list ("chunked" for "gzip, chunked"), empty
// elements left out.
std::string_view dernierCodage(std::string_view codages) {
    for (;;) {
        const std::size_t virgule = codages.rfind(',');
        const std::string_view element =
            sansBlancs(virgule == std::string_view::npos ? codages : codages.substr(virgule + 1));
        if (!element.empty() || virgule == std::string_view::npos)
            return sansBlancs(element.substr(0, element.find(';')));
        codages = codages.substr(0, virgule);
    }
}
} // namespace

AnalyseurHttp::AnalyseurHttp(std::string& methode, std::string& cible, std::string* transmis,
                             std::string& siAucun, ChampsPages& champs, std::string* siCorrespond)
    : methode_(methode), cible_(cible), transmis_(transmis), siAucun_(siAucun),
      siCorrespond_(siCorrespond), champs_(champs) {
    header_limit(kMaxEntetes);
    body_limit(kMaxCorps);
    eager(true);
}

std::size_t AnalyseurHttp::lit(boost::asio::const_buffer octets, error_code& ec) {
    if (is_header_done())
        return put(octets, ec);
    const std::size_t pris = put(octets, ec);
    if (!is_header_done()) {
        entetesLus_ += pris;
        header_limit(static_cast<std::uint32_t>(kMaxEntetes - std::min(entetesLus_, kMaxEntetes)));
    }
    return pris;
}

void AnalyseurHttp::on_request_impl(http::verb, string_view methode, string_view cible, int v,
                                    error_code& ec) {
    // The fields read in this same call have what the line left: the line is the method,
    // the target and " HTTP/1.x" CR LF.
    const std::size_t ligne =
        static_cast<std::size_t>(cible.data() + cible.size() - methode.data()) + 11;
    header_limit(
        static_cast<std::uint32_t>(kMaxEntetes - std::min(entetesLus_ + ligne, kMaxEntetes)));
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

void AnalyseurHttp::on_field_impl(http::field champ, string_view nom, string_view valeur,
                                  error_code&) {
    const std::string_view v(valeur.data(), valeur.size());
    if (champ == http::field::host) {
        ++hotes_;
        hoteIllisible_ = hoteIllisible_ || !hoteLisible(v);
        champs_.hote.assign(v);
    } else if (champ == http::field::accept_encoding) {
        if (!champs_.codagesAcceptes.empty())
            champs_.codagesAcceptes += ',';
        champs_.codagesAcceptes += v;
    } else if (champ == http::field::accept_language) {
        if (!champs_.languesAcceptees.empty())
            champs_.languesAcceptees += ',';
        champs_.languesAcceptees += v;
    } else if (transmis_ && boost::beast::iequals(nom, "X-Forwarded-Host")) {
        champs_.hoteTransmis.assign(v);
    } else if (transmis_ && boost::beast::iequals(nom, "X-Forwarded-Proto")) {
        champs_.protocoleTransmis.assign(v);
    } else if (champ == http::field::transfer_encoding) {
        if (!codages_.empty())
            codages_ += ',';
        codages_ += v;
        codagesVus_ = true;
    } else if (champ == http::field::expect) {
        attendSuite = egauxSansCasse(v, "100-continue");
    } else if (transmis_ && boost::beast::iequals(nom, "X-Forwarded-For")) {
        if (!transmis_->empty())
            *transmis_ += ',';
        transmis_->append(v);
        transmisVu = true;
    } else if (champ == http::field::if_none_match) {
        if (!siAucun_.empty())
            siAucun_ += ',';
        siAucun_ += v;
    } else if (champ == http::field::if_match && siCorrespond_) {
        if (!siCorrespond_->empty())
            *siCorrespond_ += ',';
        *siCorrespond_ += v;
    }
}

void AnalyseurHttp::on_header_impl(error_code& ec) {
    // HTTP/1.1 names exactly one host; a body whose last coding is not "chunked" has an end
    // nobody can find, and what follows it must not be read as a request.
    if (hotes_ > 1 || (version >= 11 && hotes_ == 0) || hoteIllisible_)
        ec = http::error::bad_field;
    else if (codagesVus_ && !egauxSansCasse(dernierCodage(codages_), "chunked"))
        ec = http::error::bad_transfer_encoding;
    // An HTTP/1.0 client does not wait for it.
    attendSuite = attendSuite && version >= 11;
}

} // namespace galeries
