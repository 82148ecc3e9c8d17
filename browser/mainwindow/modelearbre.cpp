// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/modelearbre.h"

#include "resources/icones.h"
#include "texte.h"

#include <QIcon>

#include <algorithm>
#include <numeric>
#include <string_view>

namespace {
// Noeud::etiquette: the tag's length, then which tag it is, then the picture less one.
constexpr uint32_t kLongueurEtiquette = (1u << 28) - 1;
// Bits 0 to 27 hold the length, 28 and 29 the kind, 30 and 31 the picture less one. Picture 2 with
// a written tag of 5 characters is (1 << 30) | 5.
constexpr int kDecalageGenre = 28;
constexpr int kDecalageImage = 30;
// Only a Written tag (Ecrite) has its characters stored, right after the node's text; the two
// fixed ones cost no characters.
enum GenreEtiquette : uint32_t { Ecrite = 0, Base = 1, Dessin = 2 };

// The strings are static because vueEtiquette returns views onto them, which must outlive the
// call.
const QString& etiquetteFixe(uint32_t genre) {
    static const QString base = QStringLiteral("BASE");
    static const QString dessin = QStringLiteral("DESSIN");
    return genre == Base ? base : dessin;
}
} // namespace

ModeleArbre::ModeleArbre(QObject* parent) : QAbstractItemModel(parent) {}

ModeleArbre::~ModeleArbre() = default;

// The high bits of a position choose the block and the low bits the offset within it.
const char16_t* ModeleArbre::caracteres(uint32_t debut) const {
    return caracteres_[debut >> kBitsBlocCaracteres].get() +
           (debut & ((1u << kBitsBlocCaracteres) - 1));
}

// Characters are only ever added: a text never moves once written. Most texts fit in the
// current block, and that test is all a node pays (inlined: it runs once a line).
inline char16_t* ModeleArbre::place(qsizetype n, uint32_t& debut) {
    constexpr uint64_t bloc = uint64_t(1) << kBitsBlocCaracteres;
    debut = 0;
    if (n == 0)
        return nullptr;
    // An offset of 0 means that there is no block yet, that the last one is exactly full, or that
    // a text spanning several blocks has just been written. In each case a new block is needed.
    const uint64_t d = finCaracteres_;
    const uint64_t dans = d & (bloc - 1);
    if (dans != 0 && uint64_t(n) <= bloc - dans) {
        finCaracteres_ = d + uint64_t(n);
        debut = uint32_t(d);
        return caracteres_[d >> kBitsBlocCaracteres].get() + dans;
    }
    return placeNouveauBloc(n, debut);
}

// A text longer than a block has a block of its own, of its size, and the places of the
// blocks it spans.
char16_t* ModeleArbre::placeNouveauBloc(qsizetype n, uint32_t& debut) {
    constexpr uint64_t bloc = uint64_t(1) << kBitsBlocCaracteres;
    // Rounds up to the next block boundary; what is left of the current block stays unused, so
    // that a text is always contiguous.
    const uint64_t d = (finCaracteres_ + bloc - 1) & ~(bloc - 1);
    const uint64_t blocs = (uint64_t(n) + bloc - 1) / bloc;
    // Positions are kept in 32 bits, so all blocks together may not pass 2^32 characters.
    if (d + blocs * bloc > (uint64_t(1) << 32))
        throw erreurs::memoireInsuffisante();
    caracteres_.push_back(
        std::make_unique_for_overwrite<char16_t[]>(size_t(std::max<uint64_t>(uint64_t(n), bloc))));
    char16_t* c = caracteres_.back().get();
    // A text of two and a half blocks takes three places: the first owns the whole buffer and two
    // stay null, which keeps position >> kBitsBlocCaracteres equal to the place in the list. The
    // end is moved to a boundary so that nothing is ever written through a null place.
    if (blocs > 1) {
        caracteres_.resize(caracteres_.size() + size_t(blocs - 1));
        finCaracteres_ = d + blocs * bloc;
    } else {
        finCaracteres_ = d + uint64_t(n);
    }
    debut = uint32_t(d);
    return c;
}

inline void ModeleArbre::ecritTextes(Noeud& n, QStringView texte, QStringView etiquette) {
    // Lengths known at compile time: a QStringView of a literal measures it on every call.
    const auto vaut = [&](std::u16string_view fixe) {
        return etiquette.size() == qsizetype(fixe.size()) &&
               std::equal(fixe.begin(), fixe.end(), etiquette.utf16());
    };
    using namespace std::string_view_literals;
    const uint32_t genre = vaut(u"BASE"sv) ? Base : vaut(u"DESSIN"sv) ? Dessin : Ecrite;
    const qsizetype longueurEtiquette = genre == Ecrite ? etiquette.size() : 0;
    if (texte.size() > INT32_MAX || longueurEtiquette > qsizetype(kLongueurEtiquette))
        throw erreurs::memoireInsuffisante();
    // Text and tag are placed in one piece, so a single start position serves both: the tag begins
    // at debut + longueurTexte.
    char16_t* c = place(texte.size() + longueurEtiquette, n.debut);
    if (c) {
        std::copy_n(texte.utf16(), texte.size(), c);
        std::copy_n(etiquette.utf16(), longueurEtiquette, c + texte.size());
    }
    n.longueurTexte = int32_t(texte.size());
    // Only the picture bits survive from the old value, so the caller must have set them before.
    n.etiquette = (n.etiquette & (3u << kDecalageImage)) | (genre << kDecalageGenre) |
                  uint32_t(longueurEtiquette);
}

// premier has three forms: 0 or more is the first child of an unbroken run, -1 means no child, and
// -2 or less names a list in dispersions_. For instance -2 is list 0 and -5 is list 3.
int32_t ModeleArbre::enfantRang(const Noeud& p, int32_t rang) const {
    return p.premier >= 0 ? p.premier + rang : dispersions_[size_t(-2 - p.premier)][size_t(rang)];
}

// Children are in the order added: a parent's list is sorted.
int32_t ModeleArbre::rangDe(int32_t i) const {
    const Noeud& p = parentDe(noeud(i).parent);
    if (p.premier >= 0)
        return i - p.premier;
    const std::vector<int32_t>& l = dispersions_[size_t(-2 - p.premier)];
    return int32_t(std::lower_bound(l.begin(), l.end(), i) - l.begin());
}

// A parent's children are most often added one after the other: first and count say them.
// Others (categories between their sub-categories) get a list of their own.
inline void ModeleArbre::lieEnfant(Noeud& p, int32_t total, int32_t i) {
    // total must include children still pending in a lot. With first child 4 and total 3, node 7
    // continues the run; node 9 breaks it and the list becomes 4, 5, 6, 9.
    if (total == 0)
        p.premier = i;
    else if (p.premier < 0 || p.premier + total != i)
        disperse(p, total, i);
}

// Turns a run into an explicit list the first time, then only appends. New numbers are always the
// highest, so the list stays sorted as rangDe's binary search requires.
void ModeleArbre::disperse(Noeud& p, int32_t total, int32_t i) {
    if (p.premier >= 0) {
        std::vector<int32_t> l(size_t(total) + 1);
        std::iota(l.begin(), l.end() - 1, p.premier);
        l.back() = i;
        dispersions_.push_back(std::move(l));
        p.premier = -2 - int32_t(dispersions_.size() - 1);
    } else {
        dispersions_[size_t(-2 - p.premier)].push_back(i);
    }
}

// A lot's nodes mostly come under the parent of the one before.
inline int32_t& ModeleArbre::enAttente(int32_t p) {
    // The count covers children added during the lot that the view has not been told about.
    if (!lot_.empty() && lot_.back().first == p)
        return lot_.back().second;
    return nouvelleAttente(p);
}

int32_t& ModeleArbre::nouvelleAttente(int32_t p) {
    // Searched from the newest entry, as a recent parent is the likeliest match. Each parent has
    // one entry at most, so termineLot announces its rows in one go.
    for (auto it = lot_.rbegin(); it != lot_.rend(); ++it)
        if (it->first == p)
            return it->second;
    lot_.emplace_back(p, 0);
    return lot_.back().second;
}

// Numbers are 1-based outside and 0-based inside; parent 0 is the top level and becomes p = -1.
// The parent must already exist, so a child's number is always above its parent's.
long ModeleArbre::ajoute(long parent, QStringView texte, QStringView etiquette, int image) {
    if (parent < 0 || parent > taille_)
        throw erreurs::indiceHorsLimites();
    if (taille_ == INT32_MAX)
        throw erreurs::memoireInsuffisante();
    const int32_t p = int32_t(parent) - 1;
    const int32_t i = taille_;
    // The second test reuses a block left by an earlier call that threw after allocating it:
    // taille_ had not moved, so the same number comes round again.
    if ((i & masqueNoeuds()) == 0 && size_t(i) >> kBitsBlocNoeuds == blocs_.size())
        blocs_.push_back(std::make_unique_for_overwrite<Noeud[]>(size_t(1) << kBitsBlocNoeuds));
    Noeud& n = noeud(i);
    // A picture outside 1 to 4 falls back to 4.
    n = {p, -1, 0, 0, 0, uint32_t((image >= 1 && image <= 4 ? image : 4) - 1) << kDecalageImage};
    ecritTextes(n, texte, etiquette);

    Noeud& np = parentDe(p);
    // connus_ is the number of nodes the view has been told about; it lags behind taille_ only
    // during a lot.
    if (p >= connus_) {
        // Under a node the view does not know yet: it comes with that node.
        lieEnfant(np, np.nombre, i);
        ++np.nombre;
        ++taille_;
    } else if (enLot_) {
        // nombre is left alone here, because rowCount must keep giving what the view was last
        // told; the new child is counted as pending instead.
        int32_t& attente = enAttente(p);
        lieEnfant(np, np.nombre + attente, i);
        ++attente;
        ++taille_;
    } else {
        const int32_t rang = np.nombre;
        // Qt wants the insertion announced before the count changes. connus_ is raised before
        // endInsertRows, as views may query the model from there.
        beginInsertRows(p < 0 ? QModelIndex() : cree(p), rang, rang);
        lieEnfant(np, rang, i);
        ++np.nombre;
        ++taille_;
        connus_ = taille_;
        endInsertRows();
    }
    return long(i) + 1;
}

void ModeleArbre::commenceLot() {
    enLot_ = true;
}

void ModeleArbre::termineLot() {
    enLot_ = false;
    // lot_ is emptied before the signals go out. A parent with 5 known children and 3 pending ones
    // announces rows 5 to 7.
    for (const auto& [p, attente] : std::exchange(lot_, {})) {
        Noeud& np = parentDe(p);
        beginInsertRows(p < 0 ? QModelIndex() : cree(p), np.nombre, np.nombre + attente - 1);
        np.nombre += attente;
        endInsertRows();
    }
    connus_ = taille_;
}

void ModeleArbre::libere() {
    // Swapping with an empty vector gives the memory back, which clear() would not do for the
    // vector's own storage.
    std::vector<std::unique_ptr<Noeud[]>>().swap(blocs_);
    std::vector<std::vector<int32_t>>().swap(dispersions_);
    std::vector<std::unique_ptr<char16_t[]>>().swap(caracteres_);
    std::vector<std::pair<int32_t, int32_t>>().swap(lot_);
    finCaracteres_ = 0;
    taille_ = connus_ = 0;
    // The top level has no child again: premier is -1 and nombre 0.
    haut_ = {-1, -1, 0, 0, 0, 0};
}

void ModeleArbre::vide() {
    // The reset tells views to drop their indexes, since the node numbers they carry no longer
    // mean anything after libere.
    beginResetModel();
    libere();
    endResetModel();
}

QModelIndex ModeleArbre::indexNoeud(long indice) const {
    // An unknown number gives an invalid index here, where the other accessors throw.
    return indice >= 1 && indice <= taille_ ? cree(int32_t(indice - 1)) : QModelIndex();
}

long ModeleArbre::indice(const QModelIndex& index) const {
    // An index from another model gives 0, since its internal id would not be one of our node
    // numbers.
    return index.isValid() && index.model() == this ? long(index.internalId()) + 1 : 0;
}

long ModeleArbre::parentNoeud(long indice) const {
    if (indice < 1 || indice > taille_)
        throw erreurs::indiceHorsLimites();
    // A top-level node stores -1 as its parent, so 0 comes out.
    return long(noeud(int32_t(indice - 1)).parent) + 1;
}

int ModeleArbre::nombreEnfants(long indice) const {
    if (indice < 1 || indice > taille_)
        throw erreurs::indiceHorsLimites();
    const int32_t i = int32_t(indice - 1);
    int n = noeud(i).nombre;
    // Pending children are included, unlike in rowCount. Nodes from connus_ on need no search, as
    // ajoute counts their children directly.
    if (enLot_ && i < connus_)
        for (const auto& [p, attente] : lot_)
            if (p == i)
                n += attente;
    return n;
}

long ModeleArbre::enfant(long indice, int rang) const {
    if (rang < 0 || rang >= nombreEnfants(indice))
        throw erreurs::indiceHorsLimites();
    return long(enfantRang(noeud(int32_t(indice - 1)), rang)) + 1;
}

// The view stays valid until the tree is emptied, even after setData, because written characters
// do not move.
QStringView ModeleArbre::vueTexte(const Noeud& n) const {
    if (n.longueurTexte == 0)
        return {};
    return QStringView(caracteres(n.debut), n.longueurTexte);
}

QStringView ModeleArbre::vueEtiquette(const Noeud& n) const {
    const uint32_t genre = (n.etiquette >> kDecalageGenre) & 3;
    if (genre != Ecrite)
        return etiquetteFixe(genre);
    const qsizetype longueur = n.etiquette & kLongueurEtiquette;
    if (longueur == 0)
        return {};
    return QStringView(caracteres(n.debut) + n.longueurTexte, longueur);
}

QString ModeleArbre::texte(long indice) const {
    if (indice < 1 || indice > taille_)
        throw erreurs::indiceHorsLimites();
    return vueTexte(noeud(int32_t(indice - 1))).toString();
}

QString ModeleArbre::etiquette(long indice) const {
    if (indice < 1 || indice > taille_)
        throw erreurs::indiceHorsLimites();
    const Noeud& n = noeud(int32_t(indice - 1));
    const uint32_t genre = (n.etiquette >> kDecalageGenre) & 3;
    // A fixed tag comes back as a shared QString, without copying its characters.
    return genre != Ecrite ? etiquetteFixe(genre) : vueEtiquette(n).toString();
}

bool ModeleArbre::texteVaut(long indice, QStringView texte) const {
    if (indice < 1 || indice > taille_)
        throw erreurs::indiceHorsLimites();
    // Compares in place, without building a QString.
    return vueTexte(noeud(int32_t(indice - 1))) == texte;
}

bool ModeleArbre::etiquetteVaut(long indice, QStringView etiquette) const {
    if (indice < 1 || indice > taille_)
        throw erreurs::indiceHorsLimites();
    return vueEtiquette(noeud(int32_t(indice - 1))) == etiquette;
}

int ModeleArbre::image(long indice) const {
    if (indice < 1 || indice > taille_)
        throw erreurs::indiceHorsLimites();
    return int(noeud(int32_t(indice - 1)).etiquette >> kDecalageImage) + 1;
}

QModelIndex ModeleArbre::index(int rang, int colonne, const QModelIndex& parent) const {
    if (colonne != 0 || rang < 0 || parent.column() > 0)
        return {};
    const Noeud& p = parent.isValid() ? noeud(int32_t(parent.internalId())) : haut_;
    if (rang >= p.nombre)
        return {};
    // The internal id is the 0-based node number, from which parent, data and rowCount find the
    // node again.
    return createIndex(rang, 0, quintptr(enfantRang(p, rang)));
}

QModelIndex ModeleArbre::parent(const QModelIndex& enfant) const {
    if (!enfant.isValid())
        return {};
    const int32_t p = noeud(int32_t(enfant.internalId())).parent;
    return p < 0 ? QModelIndex() : cree(p);
}

int ModeleArbre::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    // During a lot this is the count already announced, not the one nombreEnfants gives.
    return parent.isValid() ? noeud(int32_t(parent.internalId())).nombre : haut_.nombre;
}

int ModeleArbre::columnCount(const QModelIndex& parent) const {
    return parent.column() > 0 ? 0 : 1;
}

bool ModeleArbre::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant ModeleArbre::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const long i = long(index.internalId()) + 1;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return texte(i);
    if (role == Qt::DecorationRole)
        return icones::arbre(image(i));
    return {};
}

bool ModeleArbre::setData(const QModelIndex& index, const QVariant& valeur, int role) {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    const long i = long(index.internalId()) + 1;
    // The tag is copied out first because ecritTextes writes text and tag together at a new place.
    // The old characters stay unused until the tree is emptied, and the picture is kept.
    const QString etiquetteGardee = etiquette(i);
    ecritTextes(noeud(int32_t(i - 1)), valeur.toString(), etiquetteGardee);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags ModeleArbre::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
