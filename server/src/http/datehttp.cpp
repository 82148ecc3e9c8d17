// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/datehttp.h"

#include <ctime>

namespace galeries {

namespace {
constexpr const char* kJours[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void ajouteDeuxChiffres(std::string& s, int n) {
    s += static_cast<char>('0' + n / 10);
    s += static_cast<char>('0' + n % 10);
}
} // namespace

std::string dateHttp(std::int64_t secondes) {
    const std::time_t t = static_cast<std::time_t>(secondes);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // By hand rather than strftime: the names must not follow the process's locale.
    std::string s;
    s.reserve(29);
    s += kJours[tm.tm_wday];
    s += ", ";
    ajouteDeuxChiffres(s, tm.tm_mday);
    s += ' ';
    s += kMois[tm.tm_mon];
    s += ' ';
    s += std::to_string(tm.tm_year + 1900);
    s += ' ';
    ajouteDeuxChiffres(s, tm.tm_hour);
    s += ':';
    ajouteDeuxChiffres(s, tm.tm_min);
    s += ':';
    ajouteDeuxChiffres(s, tm.tm_sec);
    s += " GMT";
    return s;
}

std::string_view ligneDate() {
    thread_local std::int64_t seconde = -1;
    thread_local std::string ligne;
    // The coarse clock is read without a system call and is right to a few milliseconds,
    // far finer than the field's second.
    timespec maintenant{};
    clock_gettime(CLOCK_REALTIME_COARSE, &maintenant);
    if (maintenant.tv_sec != seconde) {
        seconde = maintenant.tv_sec;
        ligne = "Date: ";
        ligne += dateHttp(seconde);
        ligne += "\r\n";
    }
    return ligne;
}

} // namespace galeries
