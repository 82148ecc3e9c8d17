// SPDX-License-Identifier: GPL-3.0-or-later
// Built with -ffp-contract=off (server/CMakeLists.txt): a fused multiply-add would round
// differently from SQLite's own bm25 and change the order of matches that tie or nearly do.
#include "stockage/sqlite/classement.h"

#include "stockage/sqlite/connexion.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>

namespace sqlite {

namespace {
// A rowid beyond this is no index of ours (they are numbered from 1): the table is not kept.
constexpr std::int64_t kRowidMax = std::int64_t{1} << 26;

// One value of a size blob: SQLite's varint, sizes of a column never need more than 4 bytes.
bool litVarint(std::string_view blob, std::size_t& i, std::uint32_t& valeur) {
    // Bytes come most significant first, seven bits each, and a set high bit says another follows:
    // 0x81 0x00 gives (1 << 7) | 0 = 128. Four bytes make 28 bits at most, so the shift cannot
    // overflow.
    valeur = 0;
    for (int k = 0; k < 4 && i < blob.size(); ++k) {
        const auto o = static_cast<unsigned char>(blob[i++]);
        valeur = (valeur << 7) | (o & 0x7F);
        if ((o & 0x80) == 0)
            return true;
    }
    // The blob ended in the middle of a value, or the fourth byte still announced another.
    return false;
}

// What bm25 computes once per search: the average row size and each phrase's IDF.
struct DonneesRequete {
    double moyenne = 0.0;
    // Both are indexed by phrase. `idf` holds for the whole search, while `frequences` is working
    // space that pertinence() clears for every row.
    std::vector<double> idf, frequences;
    bool sansIdf = false;     // one phrase, its IDF left to the caller
    // Compared with the source's `fenetre`, and advanced only when the IDF is deferred.
    std::int64_t rangees = 0; // rows given a value so far
};

// Called back by xQueryPhrase once per row holding the phrase; any other return value would end
// the pass early.
int compteLigne(const Fts5ExtensionApi*, Fts5Context*, void* compte) {
    ++*static_cast<sqlite3_int64*>(compte);
    return SQLITE_OK;
}

// The phrases of an expression made of "word" and "word"* (quotes doubled inside), with
// whether each is a prefix; empty for any other form.
std::vector<std::pair<std::string, bool>> phrasesDe(std::string_view e) {
    std::vector<std::pair<std::string, bool>> phrases;
    for (std::size_t i = 0; i < e.size();) {
        if (e[i] == ' ') {
            ++i;
            continue;
        }
        // An operator, a parenthesis or a column filter lands here. The empty list then makes
        // donneesRequete() count the rows of each phrase through FTS5.
        if (e[i++] != '"')
            return {};
        std::string texte;
        for (;;) {
            if (i >= e.size())
                return {};
            if (e[i] == '"') {
                // A doubled quote stands for one inside the phrase: "a""b" is read as a"b, and a
                // lone quote ends it.
                if (i + 1 < e.size() && e[i + 1] == '"') {
                    texte += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            texte += e[i++];
        }
        // The star counts only right after the closing quote. After a space it would be read as
        // the start of a phrase and refused.
        const bool prefixe = i < e.size() && e[i] == '*';
        i += prefixe;
        phrases.emplace_back(std::move(texte), prefixe);
    }
    return phrases;
}

// The rows holding phrase `i` when it is one whole word of a known count, else -1.
std::int64_t lignesConnues(const Fts5ExtensionApi* api, Fts5Context* f, const SourceTailles& s,
                           const std::vector<std::pair<std::string, bool>>& phrases, int i) {
    const auto& [texte, prefixe] = phrases[static_cast<std::size_t>(i)];
    // A prefix covers several words, and a phrase of several tokens depends on their positions, so
    // a count kept by word can answer for neither.
    if (prefixe || api->xPhraseSize(f, i) != 1)
        return -1;
    struct Mot {
        int jetons = 0;
        std::string texte;
    } mot;
    // The text goes through the table's own tokenizer, so that the key looked up has the same form
    // as the words in the index.
    const int rc =
        api->xTokenize(f, texte.data(), static_cast<int>(texte.size()), &mot,
                       [](void* m, int drapeaux, const char* jeton, int taille, int, int) {
                           // A colocated token is another form at the same position, not a further
                           // word, so it neither counts nor replaces the text kept.
                           if ((drapeaux & FTS5_TOKEN_COLOCATED) == 0) {
                               auto* x = static_cast<Mot*>(m);
                               ++x->jetons;
                               x->texte.assign(jeton, static_cast<std::size_t>(taille));
                           }
                           return SQLITE_OK;
                       });
    return rc == SQLITE_OK && mot.jetons == 1 ? s.mots->lignes(mot.texte) : -1;
}

int donneesRequete(const Fts5ExtensionApi* api, Fts5Context* f, DonneesRequete*& sortie) {
    // The first row of a search finds nothing here and does the work below; the following rows get
    // the same object back. The 0 leaves it attached to the cursor.
    sortie = static_cast<DonneesRequete*>(api->xGetAuxdata(f, 0));
    if (sortie)
        return SQLITE_OK;
    auto d = std::make_unique<DonneesRequete>();
    const int phrases = api->xPhraseCount(f);
    d->idf.assign(static_cast<std::size_t>(phrases), 0.0);
    d->frequences.assign(static_cast<std::size_t>(phrases), 0.0);
    sqlite3_int64 lignes = 0, jetons = 0;
    int rc = api->xRowCount(f, &lignes);
    if (rc == SQLITE_OK)
        rc = api->xColumnTotalSize(f, -1, &jetons);
    if (rc == SQLITE_OK)
        d->moyenne = static_cast<double>(jetons) / static_cast<double>(lignes);
    auto* source = static_cast<SourceTailles*>(api->xUserData(f));
    std::vector<std::int64_t> connues(static_cast<std::size_t>(phrases), -1);
    if (rc == SQLITE_OK && source && source->mots) {
        const auto textes = phrasesDe(source->expression);
        // Phrase `i` of the text is taken for FTS5's phrase `i`, which makes sense only if both
        // see the same number of phrases. Otherwise all counts stay at -1.
        if (textes.size() == static_cast<std::size_t>(phrases))
            for (int i = 0; i < phrases; ++i)
                connues[static_cast<std::size_t>(i)] = lignesConnues(api, f, *source, textes, i);
    }
    // With one phrase the IDF is a plain factor of the score and can be applied later. With
    // several it weighs each term of the sum, so it is needed now. A count already known makes
    // waiting pointless.
    if (rc == SQLITE_OK && phrases == 1 && connues[0] < 0 && source && source->idfDifferee) {
        d->sansIdf = source->sansIdf = true;
        source->lignesTable = lignes;
        // Reset so that a count left by an earlier search on this connection is not taken for this
        // one's.
        source->trouvees = -1;
    }
    for (int i = 0; rc == SQLITE_OK && !d->sansIdf && i < phrases; ++i) {
        sqlite3_int64 trouvees = connues[static_cast<std::size_t>(i)];
        // No count in memory, so FTS5 goes through the phrase's rows, the costly pass the known
        // counts avoid.
        if (trouvees < 0) {
            trouvees = 0;
            rc = api->xQueryPhrase(f, i, &trouvees, compteLigne);
        }
        if (rc == SQLITE_OK)
            d->idf[static_cast<std::size_t>(i)] = idfPhrase(lignes, trouvees);
    }
    if (rc != SQLITE_OK)
        return rc;
    // Set before ownership leaves `d`. If xSetAuxdata fails the object is already freed, so
    // callers must check the return code before using `sortie`.
    sortie = d.get();
    // Freed by FTS5 with the search's cursor, or at once when it cannot be kept.
    return api->xSetAuxdata(f, d.release(),
                            [](void* p) { delete static_cast<DonneesRequete*>(p); });
}

void pertinence(const Fts5ExtensionApi* api, Fts5Context* f, sqlite3_context* contexte, int,
                sqlite3_value**) {
    constexpr double k1 = 1.2;
    constexpr double b = 0.75;
    // SQLite calls this function from C, which no exception may cross: a failed allocation is
    // turned into an SQLite error.
    try {
        DonneesRequete* d = nullptr;
        int rc = donneesRequete(api, f, d);
        int instances = 0;
        if (rc == SQLITE_OK) {
            // The vector is shared by all rows of the search; without this, the previous row's
            // occurrences would add to this one's.
            std::fill(d->frequences.begin(), d->frequences.end(), 0.0);
            rc = api->xInstCount(f, &instances);
        }
        for (int i = 0; rc == SQLITE_OK && i < instances; ++i) {
            int phrase = 0, colonne = 0, position = 0;
            rc = api->xInst(f, i, &phrase, &colonne, &position);
            if (rc == SQLITE_OK)
                d->frequences[static_cast<std::size_t>(phrase)] += 1.0;
        }
        double taille = 0.0;
        if (rc == SQLITE_OK) {
            const auto* source = static_cast<const SourceTailles*>(api->xUserData(f));
            // -1 means the size is not in memory, either because there is no table or because this
            // row is missing from it; FTS5 is then asked for it.
            const std::int64_t connue =
                source && source->tailles ? source->tailles->taille(api->xRowid(f)) : -1;
            if (connue >= 0) {
                taille = static_cast<double>(connue);
            } else {
                int jetons = 0;
                rc = api->xColumnSize(f, -1, &jetons);
                taille = static_cast<double>(jetons);
            }
        }
        if (rc != SQLITE_OK) {
            sqlite3_result_error_code(contexte, rc);
            return;
        }
        // bm25's expression, term for term: the same operations in the same order give the
        // same double.
        const auto terme = [&](std::size_t i) {
            // For one occurrence in a row of average size this is 2.2 / (1 + 1.2) = 1. In a row
            // twice as long it is 2.2 / (1 + 1.2 * 1.75), about 0.71.
            return (d->frequences[i] * (k1 + 1.0)) /
                   (d->frequences[i] + k1 * (1 - b + b * taille / d->moyenne));
        };
        if (d->sansIdf) {
            auto* source = static_cast<SourceTailles*>(api->xUserData(f));
            // Equality makes the count run once, at the row that fills the window. With `fenetre`
            // at 0 it never runs, since the first row already brings `rangees` to 1.
            if (++d->rangees == source->fenetre) {
                sqlite3_int64 trouvees = 0;
                rc = api->xQueryPhrase(f, 0, &trouvees, compteLigne);
                if (rc != SQLITE_OK) {
                    sqlite3_result_error_code(contexte, rc);
                    return;
                }
                source->trouvees = trouvees;
            }
            // This value is positive and larger for better rows, the reverse of the final score;
            // rangAvecIdf() turns the sign.
            sqlite3_result_double(contexte, terme(0));
            return;
        }
        double score = 0.0;
        for (std::size_t i = 0; i < d->idf.size(); ++i)
            score += d->idf[i] * terme(i);
        // Negated as in bm25, so that an ascending sort puts the best matches first.
        sqlite3_result_double(contexte, -1.0 * score);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(contexte);
    }
}
} // namespace

// As bm25: the IDF of a phrase found in more than half the rows is a small positive number,
// not a negative one.
double idfPhrase(std::int64_t lignesTable, std::int64_t trouvees) {
    // For 1000 rows and 10 found this is log(990.5 / 10.5), about 4.55. For 600 found the quotient
    // is below 1 and its logarithm negative, hence the floor. The halves keep both sides above
    // zero.
    double idf = std::log((lignesTable - trouvees + 0.5) / (trouvees + 0.5));
    if (idf <= 0.0)
        idf = 1e-6;
    return idf;
}

double rangAvecIdf(double sansIdf, double idf) {
    // bm25's sum of one term.
    double score = 0.0;
    // Starting from 0.0 and adding repeats the steps of the loop in pertinence(), so a deferred
    // score equals the direct one to the last bit.
    score += idf * sansIdf;
    return -1.0 * score;
}

bool TaillesLignes::garde(std::int64_t rowid, std::string_view blob) {
    std::uint64_t somme = 0;
    bool bon = rowid >= 0;
    for (std::size_t i = 0; bon && i < blob.size();) {
        std::uint32_t v = 0;
        bon = litVarint(blob, i, v);
        somme += v;
    }
    // The largest 32-bit value marks an unknown row and cannot be a size. The INT_MAX bound keeps
    // sizes within the int that xColumnSize gives.
    if (!bon || somme >= kInconnue || somme > static_cast<std::uint64_t>(INT_MAX))
        return false;
    const auto valeur = static_cast<std::uint32_t>(somme);
    // With a step of 1024, rowid 3072 goes to cell 3 of the table and 3073 to the map beside it.
    // taille() and oublie() must split rowids the same way.
    if (rowid % pas_ == 0) {
        if (rowid / pas_ > kRowidMax)
            return false;
        const auto r = static_cast<std::size_t>(rowid / pas_);
        // Cells skipped over are filled as unknown, so a gap in the rowids reads as -1 and not as
        // a size of zero.
        if (r >= jetons_.size())
            jetons_.resize(r + 1, kInconnue);
        // Tested before the cell is overwritten: a row read again replaces its size without being
        // counted twice.
        connues_ += jetons_[r] == kInconnue;
        jetons_[r] = valeur;
    } else {
        if (horsPas_.size() >= static_cast<std::size_t>(kRowidMax))
            return false;
        connues_ += horsPas_.insert_or_assign(rowid, valeur).second;
    }
    return true;
}

void TaillesLignes::oublie(std::int64_t rowid) {
    if (rowid >= 0 && rowid % pas_ == 0) {
        const auto r = static_cast<std::uint64_t>(rowid / pas_);
        if (r < jetons_.size() && jetons_[r] != kInconnue) {
            jetons_[r] = kInconnue;
            --connues_;
        }
    } else {
        // erase() gives 0 for a rowid that was not kept, so forgetting an unknown row leaves the
        // count right.
        connues_ -= horsPas_.erase(rowid);
    }
}

std::shared_ptr<const TaillesLignes> TaillesLignes::lis(Connexion& c, const char* sql,
                                                        std::int64_t pas) {
    auto t = std::make_shared<TaillesLignes>();
    t->pas_ = pas > 0 ? pas : 1;
    auto q = c.prepare(sql);
    while (q.ligne())
        if (!t->garde(q.entier(0), q.octets(1))) {
            // One refused row drops the whole table, rows already read included. The empty one
            // answers -1 for every rowid.
            auto vide = std::make_shared<TaillesLignes>();
            vide->pas_ = t->pas_;
            return vide;
        }
    t->jetons_.shrink_to_fit();
    return t;
}

std::shared_ptr<const TaillesLignes>
TaillesLignes::modifie(const TaillesLignes& avant, Connexion& c, const char* sql,
                       const std::vector<std::int64_t>& oubliees,
                       const std::vector<std::int64_t>& lues) {
    // Changes go into a copy, since searches may still be reading `avant`. Forgetting comes before
    // reading, so a rowid in both lists ends with its new size.
    auto t = std::make_shared<TaillesLignes>(avant);
    for (const std::int64_t rowid : oubliees)
        t->oublie(rowid);
    for (const std::int64_t rowid : lues) {
        auto q = c.prepare(sql);
        q.lie(1, rowid);
        // A row that is missing counts as a failure too, not as a size left unknown.
        if (!q.ligne() || !t->garde(rowid, q.octets(0)))
            return nullptr;
    }
    return t;
}

std::shared_ptr<const ComptesMots> ComptesMots::lis(Connexion& c, const char* sql) {
    auto m = std::make_shared<ComptesMots>();
    auto q = c.prepare(sql);
    while (q.ligne())
        m->lignes_.emplace(q.texte(0), q.entier(1));
    return m;
}

std::shared_ptr<const ComptesMots>
ComptesMots::decale(std::shared_ptr<const ComptesMots> avant,
                    const std::map<std::string, std::int64_t>& ecarts) {
    auto m = std::make_shared<ComptesMots>();
    for (const auto& [mot, ecart] : ecarts) {
        // A word `avant` does not know starts from 0, not from its -1: with a change of +2 it gets
        // 2.
        const std::int64_t n = std::max<std::int64_t>(avant ? avant->lignes(mot) : -1, 0) + ecart;
        // A word that falls from 3 rows to 0 is stored as -1 rather than left out, because
        // lignes() would otherwise go on to the base and find the old 3.
        m->lignes_.insert_or_assign(mot, n > 0 ? n : -1);
    }
    if (avant && avant->base_) {
        // `avant` is itself a layer over a base, so its entries are copied here and its base
        // shared: however many updates follow, a lookup crosses two tables at most. emplace() does
        // not replace the counts just computed.
        for (const auto& [mot, n] : avant->lignes_)
            m->lignes_.emplace(mot, n);
        m->base_ = avant->base_;
    } else {
        m->base_ = std::move(avant);
    }
    return m;
}

namespace {
// FTS5's interface on this connection, as its documentation hands it out.
fts5_api* apiFts5(Connexion& c) {
    fts5_api* api = nullptr;
    sqlite3_stmt* q = nullptr;
    const int rc = sqlite3_prepare_v2(c.poignee(), "SELECT fts5(?1)", -1, &q, nullptr);
    if (rc == SQLITE_OK) {
        // FTS5 writes its interface's address into `api` when the statement is stepped. The
        // pointer's type name must be exactly this one, or `api` stays null.
        sqlite3_bind_pointer(q, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(q);
    }
    sqlite3_finalize(q);
    if (!api)
        throw Erreur(rc == SQLITE_OK ? SQLITE_ERROR : rc, "FTS5 absent de SQLite");
    return api;
}
} // namespace

std::vector<std::string> motsDe(Connexion& c, std::string_view texte) {
    fts5_api* const api = apiFts5(c);
    void* donnees = nullptr;
    fts5_tokenizer module{};
    int rc = api->xFindTokenizer(api, "unicode61", &donnees, &module);
    if (rc != SQLITE_OK)
        c.echoue(rc);
    // Options go as name and value in turn, and the 2 below counts both strings. They must match
    // the index's tokenizer, or the words would differ from those it holds.
    const char* options[] = {"remove_diacritics", "2"};
    Fts5Tokenizer* decoupe = nullptr;
    rc = module.xCreate(donnees, options, 2, &decoupe);
    if (rc != SQLITE_OK)
        c.echoue(rc);
    // The set keeps one copy of a repeated word, as counts are of rows and not of occurrences; the
    // order of the result is unspecified.
    std::unordered_set<std::string> vus;
    rc = module.xTokenize(decoupe, &vus, FTS5_TOKENIZE_DOCUMENT, texte.data(),
                          static_cast<int>(texte.size()),
                          [](void* contexte, int, const char* mot, int longueur, int, int) {
                              static_cast<std::unordered_set<std::string>*>(contexte)->emplace(
                                  mot, static_cast<std::size_t>(longueur));
                              return SQLITE_OK;
                          });
    // Released before the code is checked, so that a failed tokenization frees it as well.
    module.xDelete(decoupe);
    if (rc != SQLITE_OK)
        c.echoue(rc);
    return {vus.begin(), vus.end()};
}

SourceTailles& ajoutePertinence(Connexion& c) {
    fts5_api* const api = apiFts5(c);
    auto source = std::make_unique<SourceTailles>();
    // The pointer given here is what xUserData returns in pertinence(), so what the caller sets in
    // the source reaches the ranking without going through SQL.
    const int rc = api->xCreateFunction(api, "pertinence", source.get(), &pertinence,
                                        [](void* p) { delete static_cast<SourceTailles*>(p); });
    if (rc != SQLITE_OK)
        c.echoue(rc);
    // Given up only once the registration succeeded: from here FTS5 owns the source and deletes it
    // through the function above, so the caller must not.
    return *source.release();
}

} // namespace sqlite
