// SPDX-License-Identifier: GPL-3.0-or-later
// The ranking of a search's matches: FTS5's bm25, with the same value to the last bit, but the
// rows' sizes in tokens taken from memory. bm25 reads each match's size from the index's
// _docsize table, a statement and a B-tree descent per match: on a large gallery, half of
// what a search costs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sqlite {

class Connexion;

// The size in tokens (all columns) of every row of an FTS5 table, by rowid, read once from
// its _docsize table, and changed with the rows. Rowids that are multiples of `pas` are kept
// in a table, the few others (rows put between two) beside it.
class TaillesLignes {
public:
    // Reads the rows of `sql` (fixed text of ours: "SELECT id, sz FROM idx.recherche_docsize")
    // through `c`. Empty when they hold something unexpected: the ranking then asks FTS5 for
    // every row.
    static std::shared_ptr<const TaillesLignes> lis(Connexion& c, const char* sql,
                                                    std::int64_t pas = 1);
    // A copy of `avant` where the rows `oubliees` are unknown and the rows `lues` are read
    // again through `sql` ("SELECT sz FROM idx.recherche_docsize WHERE id = ?1"); null when
    // one of them holds something unexpected.
    static std::shared_ptr<const TaillesLignes> modifie(const TaillesLignes& avant, Connexion& c,
                                                        const char* sql,
                                                        const std::vector<std::int64_t>& oubliees,
                                                        const std::vector<std::int64_t>& lues);

    // The row's size, or -1 when it is not known here.
    std::int64_t taille(std::int64_t rowid) const {
        if (rowid >= 0 && rowid % pas_ == 0) {
            const auto r = static_cast<std::uint64_t>(rowid / pas_);
            return r < jetons_.size() && jetons_[r] != kInconnue ? jetons_[r] : -1;
        }
        const auto i = horsPas_.find(rowid);
        return i == horsPas_.end() ? -1 : i->second;
    }
    std::size_t lignes() const { return connues_; }

private:
    static constexpr std::uint32_t kInconnue = UINT32_MAX;
    bool garde(std::int64_t rowid, std::string_view blob);
    void oublie(std::int64_t rowid);
    std::int64_t pas_ = 1;
    std::vector<std::uint32_t> jetons_;
    std::unordered_map<std::int64_t, std::uint32_t> horsPas_;
    std::size_t connues_ = 0;
};

// How many rows of an FTS5 table hold each of its words, read once (fts5vocab): bm25
// counts them for each phrase of a search in a pass of its own over the phrase's rows.
class ComptesMots {
public:
    // Reads the rows (word, rows) of `sql`, fixed text of ours, through `c`.
    static std::shared_ptr<const ComptesMots> lis(Connexion& c, const char* sql);
    // `avant` with each word's count moved by its value in `ecarts` (rows that came less rows
    // that went); `avant`'s table is shared, not copied.
    static std::shared_ptr<const ComptesMots>
    decale(std::shared_ptr<const ComptesMots> avant,
           const std::map<std::string, std::int64_t>& ecarts);
    // Rows holding `mot` (a word as the table's tokenizer gives it), or -1.
    std::int64_t lignes(const std::string& mot) const {
        const auto i = lignes_.find(mot);
        if (i != lignes_.end())
            return i->second;
        return base_ ? base_->lignes(mot) : -1;
    }
    std::size_t mots() const { return lignes_.size() + (base_ ? base_->mots() : 0); }

private:
    std::unordered_map<std::string, std::int64_t> lignes_; // over base_'s, -1 for none
    std::shared_ptr<const ComptesMots> base_;
};

// The words the FTS5 tokenizer "unicode61 remove_diacritics 2" makes of `texte` (UTF-8), as
// the index holds them, each once.
std::vector<std::string> motsDe(Connexion& c, std::string_view texte);

// Where the ranking of one connection finds the sizes of the index it has attached; none
// (null) makes it read them as bm25 does.
struct SourceTailles {
    std::shared_ptr<const TaillesLignes> tailles;
    // The index's word counts, and the search's expression (set by the caller around one
    // search: "word" or "word"* phrases, quotes doubled inside): a phrase of one whole word
    // takes its count from there rather than from a pass over its rows.
    std::shared_ptr<const ComptesMots> mots;
    std::string_view expression;
    // Set by the caller around one search. A search of one phrase then gives each row its
    // bm25 term without the phrase's IDF: bm25 counts the rows holding the phrase in a pass of
    // its own over them before the first row, where the caller can count the rows it is
    // given, and apply the IDF after (rangAvecIdf).
    bool idfDifferee = false;
    // Rows the caller takes at most: when that many came, the rows holding the phrase are
    // counted by FTS5 as bm25 does (into `trouvees`), those past the window being unseen.
    std::int64_t fenetre = 0;
    // Out, for that search: the values came without the IDF, the table's row count, and the
    // rows holding the phrase when the window was full (else -1).
    bool sansIdf = false;
    std::int64_t lignesTable = 0;
    std::int64_t trouvees = -1;
};

// bm25's IDF of a phrase held by `trouvees` of the table's rows.
double idfPhrase(std::int64_t lignesTable, std::int64_t trouvees);
// bm25's value for a row of a one-phrase search, from the value pertinence() gave it without
// the IDF, and the phrase's IDF.
double rangAvecIdf(double sansIdf, double idf);

// Adds to `c` the auxiliary function pertinence(table) of its FTS5 tables: bm25(table)'s value
// (no column weights), sizes from the returned source. The source lives as long as the
// connection; only the thread using the connection touches it.
SourceTailles& ajoutePertinence(Connexion& c);

} // namespace sqlite
