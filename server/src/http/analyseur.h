// SPDX-License-Identifier: GPL-3.0-or-later
// Beast's parser, keeping only the fields of a request the server acts on: the parser itself
// tracks the body's length and whether the connection stays open.
#pragma once

// Boost 1.74's Asio uses std::exchange without including <utility> in C++20 mode.
#include <utility>

#include "http/traitant.h"

#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace galeries {

inline constexpr std::size_t kMaxCible = 8192;
// The request line and the header fields together.
inline constexpr std::size_t kMaxEntetes = 16 * 1024;
inline constexpr std::size_t kMaxCorps = 64 * 1024;

class AnalyseurHttp : public boost::beast::http::basic_parser<true> {
public:
    // `transmis`, when given, receives the X-Forwarded-For fields (a trusted proxy's);
    // `siAucun` the If-None-Match fields, `champs` those of the pages, `siCorrespond` (when
    // given) the If-Match ones.
    AnalyseurHttp(std::string& methode, std::string& cible, std::string* transmis,
                  std::string& siAucun, ChampsPages& champs, std::string* siCorrespond = nullptr);
    // put() with the header block held to kMaxEntetes over all the calls that read it:
    // Beast's own limit holds for the bytes of one call only, and the fields each call
    // reads whole are let go.
    std::size_t lit(boost::asio::const_buffer octets, boost::system::error_code& ec);
    bool cibleTropLongue = false;
    bool ligneLue = false;    // the request line is read, only fields may be left
    bool transmisVu = false;  // an X-Forwarded-For field came, even empty
    bool attendSuite = false; // the client waits for "100 Continue" before its body
    int version = 11;

private:
    using error_code = boost::system::error_code;
    using string_view = boost::beast::string_view;

    void on_request_impl(boost::beast::http::verb, string_view methode, string_view cible, int v,
                         error_code& ec) override;
    void on_response_impl(int, string_view, int, error_code&) override {}
    void on_field_impl(boost::beast::http::field, string_view nom, string_view valeur,
                       error_code&) override;
    void on_header_impl(error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(string_view corps, error_code&) override { return corps.size(); }
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view corps, error_code&) override {
        return corps.size();
    }
    void on_finish_impl(error_code&) override {}

    std::string& methode_;
    std::string& cible_;
    std::string* transmis_;
    std::string codages_; // the Transfer-Encoding fields, as one list
    int hotes_ = 0;
    bool hoteIllisible_ = false, codagesVus_ = false;
    std::string& siAucun_;
    std::size_t entetesLus_ = 0; // by the calls before, all of them header
    std::string* siCorrespond_;
    ChampsPages& champs_;
};

} // namespace galeries
