// SPDX-License-Identifier: GPL-3.0-or-later
// The category tree's model: the root, the categories, the sub-categories and the drawings,
// addressed by their index in the order added. A node is a few integers in blocks of nodes,
// its text and tag characters sit in blocks of characters, and a text becomes a QString only
// when the view asks for it: a node costs about what its characters do.
#pragma once

#include <QAbstractItemModel>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ModeleArbre final : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ModeleArbre(QObject* parent = nullptr);
    ~ModeleArbre() override;

    // Nodes in the order added since the last clearing; index 1 is the first, 0 is none.
    long nombre() const { return long(taille_); }
    // Adds a node as the last child of `parent` (0: at the top) and gives its index. `image`
    // is the picture of its kind (icones::arbre: 1 category, 2 sub-category, 3 root,
    // 4 drawing). Throws Erreur for a parent that does not exist.
    long ajoute(long parent, QStringView texte, QStringView etiquette, int image);
    // Between the two, the nodes added under a node the view already shows are told to it at
    // the end, one insertion per such parent, in the order they first received one; the nodes
    // under a new node come with it. A long list then costs the view one insertion.
    void commenceLot();
    void termineLot();
    // Every node removed, the memory given back.
    void vide();

    // The node's place for the view; invalid for an index out of range.
    QModelIndex indexNoeud(long indice) const;
    // The node at that place, 0 for an invalid place or one of another model.
    long indice(const QModelIndex& index) const;
    long parentNoeud(long indice) const; // 0 at the top
    int nombreEnfants(long indice) const;
    long enfant(long indice, int rang) const;
    QString texte(long indice) const;
    // "GalZAQ", "BASE", a sub-category identifier or "DESSIN".
    QString etiquette(long indice) const;
    int image(long indice) const;
    // The same, compared without making a text.
    bool texteVaut(long indice, QStringView texte) const;
    bool etiquetteVaut(long indice, QStringView etiquette) const;

    QModelIndex index(int rang, int colonne, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& enfant) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A new text for a node (display or edit role); its tag stays.
    bool setData(const QModelIndex& index, const QVariant& valeur,
                 int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Noeud {
        int32_t parent;        // -1: at the top
        int32_t premier;       // first child; -1: none; -2 - k: the children in dispersions_[k]
        int32_t nombre;        // children the view knows of
        uint32_t debut;        // the text, then the tag, in the character blocks
        int32_t longueurTexte; //
        uint32_t etiquette;    // its length, which tag it is, and the picture (see modelearbre.cpp)
    };
    static constexpr int kBitsBlocNoeuds = 12;
    static constexpr int kBitsBlocCaracteres = 16;

    Noeud& noeud(int32_t i) { return blocs_[size_t(i) >> kBitsBlocNoeuds][i & masqueNoeuds()]; }
    const Noeud& noeud(int32_t i) const {
        return blocs_[size_t(i) >> kBitsBlocNoeuds][i & masqueNoeuds()];
    }
    static constexpr int32_t masqueNoeuds() { return (1 << kBitsBlocNoeuds) - 1; }
    Noeud& parentDe(int32_t p) { return p < 0 ? haut_ : noeud(p); }
    const Noeud& parentDe(int32_t p) const { return p < 0 ? haut_ : noeud(p); }
    const char16_t* caracteres(uint32_t debut) const;
    QStringView vueTexte(const Noeud& n) const;
    QStringView vueEtiquette(const Noeud& n) const;
    // Room for `n` characters that stay together; their start in `debut`.
    char16_t* place(qsizetype n, uint32_t& debut);
    char16_t* placeNouveauBloc(qsizetype n, uint32_t& debut);
    void ecritTextes(Noeud& n, QStringView texte, QStringView etiquette);
    // The children of `p`, including those waiting for the end of a lot.
    int32_t enfantRang(const Noeud& p, int32_t rang) const;
    int32_t rangDe(int32_t i) const;
    void lieEnfant(Noeud& p, int32_t total, int32_t i);
    void disperse(Noeud& p, int32_t total, int32_t i);
    int32_t& enAttente(int32_t p);
    int32_t& nouvelleAttente(int32_t p);
    QModelIndex cree(int32_t i) const { return createIndex(rangDe(i), 0, quintptr(i)); }
    void libere();

    std::vector<std::unique_ptr<Noeud[]>> blocs_;
    int32_t taille_ = 0;
    int32_t connus_ = 0; // the nodes before this one are known to the view
    Noeud haut_{-1, -1, 0, 0, 0, 0};
    std::vector<std::vector<int32_t>> dispersions_;
    std::vector<std::unique_ptr<char16_t[]>> caracteres_; // a null block: part of a long text
    uint64_t finCaracteres_ = 0;
    bool enLot_ = false;
    std::vector<std::pair<int32_t, int32_t>> lot_; // a known parent, its children waiting
};
