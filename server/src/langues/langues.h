// SPDX-License-Identifier: GPL-3.0-or-later
// The languages of what the server shows people (its web pages and --help): French, the
// language its texts are written in, and those of the translations in traductions/*.ts, built
// into a table at build time. The texts are marked as Qt's lupdate reads them,
// QT_TRANSLATE_NOOP("Contexte", "texte"), so that translators work in Qt Linguist's files like
// the desktop programs' translators; here the mark (langues/marques.h) is looked up at compile
// time and gives the text in every language, so that a page pays an index and nothing else
// for each text.
// The log, the protocol and what the moderation commands write never change language.
#pragma once

#include "langues/tabletraductions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace galeries::langues {

// A text in every language, by the language's place (French first).
using Traductions = std::array<std::string_view, table::kLangues>;

// The text `source` of `contexte` (and of `commentaire`, which tells two same texts apart) in
// every language; the French source where a translation lacks it.
consteval Traductions texte(std::string_view contexte, std::string_view source,
                            std::string_view commentaire = {}) {
    Traductions t{};
    for (auto& v : t)
        v = source;
    for (const auto& m : table::kMessages)
        if (m.contexte == contexte && m.source == source && m.commentaire == commentaire)
            for (std::size_t k = 1; k < t.size(); ++k)
                if (!m.traductions[k].empty())
                    t[k] = m.traductions[k];
    return t;
}

} // namespace galeries::langues

namespace galeries::langues {

class Langue {
public:
    // French.
    constexpr Langue() = default;
    // The language of table::kCodes[indice].
    constexpr explicit Langue(std::size_t indice)
        : indice_(indice < table::kLangues ? indice : 0) {}

    // "fr", "en"…
    constexpr std::string_view code() const { return table::kCodes[indice_]; }
    constexpr std::size_t indice() const { return indice_; }
    constexpr bool estFrancais() const { return indice_ == 0; }
    // The text in this language.
    constexpr std::string_view operator()(const Traductions& t) const { return t[indice_]; }
    // Whether `n` takes the plural: from 2 in French, for anything but 1 in the others.
    constexpr bool pluriel(std::int64_t n) const { return estFrancais() ? n > 1 : n != 1; }

    friend constexpr bool operator==(Langue a, Langue b) { return a.indice_ == b.indice_; }

private:
    std::size_t indice_ = 0;
};

inline constexpr Langue kFrancais{};

// The language of code `code` ("en", "EN"); French when there is none.
Langue langueDuCode(std::string_view code, bool* trouvee = nullptr);

// The language a web visitor's Accept-Language prefers among ours: the highest q-value
// (ranges named first win a tie; "en-GB" and "en" are English; "*" any other of ours),
// French when it names none of ours, or none with q above 0, or is unreadable.
Langue langueAcceptee(std::string_view languesAcceptees);

// The language of the environment as Qt reads it: the list of LANGUAGE (its first language
// with a translation), else LC_ALL, LC_MESSAGES, LANG, the first set; French for C, POSIX
// and a language without translation. The values as given, null when unset.
Langue langueDuSysteme(const char* language, const char* lcAll, const char* lcMessages,
                       const char* lang);
// The same from this process's environment.
Langue langueDuSysteme();

// `motif` appended to `s`, with "%1"… "%9" replaced by the arguments in that order (the
// translation may put them elsewhere); any other "%" kept.
void ajouteFormate(std::string& s, std::string_view motif,
                   std::initializer_list<std::string_view> arguments);
std::string formate(std::string_view motif, std::initializer_list<std::string_view> arguments);

} // namespace galeries::langues
