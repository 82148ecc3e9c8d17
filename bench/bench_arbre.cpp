// SPDX-License-Identifier: GPL-3.0-or-later
// The category tree: Connexion on category lists of 10,000, 100,000 and 1,000,000 lines, then
// a sub-category of 50,000 drawings, in the real main window through a local stub server
// (requests, log, temporary file and parsing included), until the tree is painted. Floors, the
// same list parsed from the same bytes and shown in a view of the same size with the same
// pictures: a QTreeView over a minimal model (the decoded answer kept whole, each node a view
// into it: the ratio that counts), and a bare QTreeWidget built outside the view and handed
// to it at once, its items holding their text in a plain field; for the Connexions, beside
// them, the model/view floor with the bytes fetched from the same server (the list and the
// counts, each on a bare socket), which tells the requests' share. Time and memory: what the
// work leaves held (allocator) and the peak resident size it reached.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_arbre [repetitions] [sizes]
// (sizes: the Connexions' line counts, comma-separated, 10000,100000,1000000 by default; 0 for
// none, the sub-category alone)
#include "banc.h"
#include "mainwindow/modelearbre.h"
#include "mesure.h"
#include "resources/icones.h"
#include "testmain.h"
#include "texte.h"

#include <QAbstractItemModel>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTreeView>
#include <QTreeWidget>

#include <cstdint>

namespace {
constexpr int kParCategorie = 9; // each category: its line and 9 sub-categories
constexpr int kDessins = 50000;

QByteArray listeCategories(int lignes) {
    QByteArray liste;
    for (int c = 0; c < lignes / (kParCategorie + 1); ++c) {
        liste += "_C" + QByteArray::number(c) + "\n";
        for (int s = 0; s < kParCategorie; ++s)
            liste += " |_S" + QByteArray::number(s) + ":C" + QByteArray::number(c) + "/S" +
                     QByteArray::number(s) + "\n";
    }
    return liste;
}

// The tree as the user sees it: pending layout done, visible rows painted.
void montre(QAbstractItemView* t) {
    QCoreApplication::processEvents();
    t->viewport()->repaint();
}

// Calls `f` with each line of `t` (cut at LF) and the line's start in `t`.
template <typename F> void parcourt(QStringView t, F&& f) {
    qsizetype debut = 0;
    while (debut < t.size()) {
        qsizetype fin = t.indexOf(u'\n', debut);
        if (fin < 0)
            fin = t.size();
        f(t.sliced(debut, fin - debut), debut);
        debut = fin + 1;
    }
}

// The floor's model: root, categories, sub-categories and the drawings of one sub-category,
// each a view into its decoded answer; texts are made when the view asks for them.
class ModeleMinimal final : public QAbstractItemModel {
public:
    void remplit(const QByteArray& liste) {
        beginResetModel();
        libere();
        texte_ = texte::depuisAnsi(liste);
        const QStringView t(texte_);
        sous_.reserve(size_t(t.count(u'\n')));
        parcourt(t, [&](QStringView ligne, qsizetype debut) {
            if (ligne.startsWith(u" |_")) {
                const qsizetype deuxPoints = ligne.indexOf(u':');
                if (deuxPoints > 3 && !categories_.empty()) {
                    sous_.push_back({int32_t(debut + 3), int32_t(deuxPoints - 3),
                                     int32_t(categories_.size() - 1)});
                    ++categories_.back().nombre;
                }
            } else if (ligne.startsWith(u'_')) {
                categories_.push_back(
                    {int32_t(debut + 1), int32_t(ligne.size() - 1), int32_t(sous_.size()), 0});
            }
        });
        categories_.shrink_to_fit();
        sous_.shrink_to_fit();
        endResetModel();
    }

    void vide() {
        beginResetModel();
        libere();
        endResetModel();
    }

    // The drawings of sub-category `s` (none yet), put under it at once.
    void ajouteDessins(int s, const QByteArray& liste) {
        textesDessins_ = texte::depuisAnsi(liste);
        std::vector<Vue> d;
        d.reserve(size_t(QStringView(textesDessins_).count(u'\n')));
        parcourt(textesDessins_, [&](QStringView ligne, qsizetype debut) {
            const qsizetype point = ligne.indexOf(u'.');
            if (point >= 0)
                d.push_back({int32_t(debut), int32_t(point)});
        });
        d.shrink_to_fit();
        beginInsertRows(cree(Sous, s), 0, int(d.size()) - 1);
        ouverte_ = s;
        dessins_ = std::move(d);
        endInsertRows();
    }

    // Everything held given back (clear() would keep the vectors' room).
    void libere() {
        texte_ = QString();
        textesDessins_ = QString();
        std::vector<Cat>().swap(categories_);
        std::vector<SousCat>().swap(sous_);
        std::vector<Vue>().swap(dessins_);
        ouverte_ = -1;
    }

    QModelIndex categorie(int c) const { return cree(Categorie, c); }
    QModelIndex sousCategorie(int s) const { return cree(Sous, s); }

    QModelIndex index(int rang, int colonne, const QModelIndex& parent) const override {
        if (colonne != 0 || rang < 0 || rang >= rowCount(parent))
            return {};
        if (!parent.isValid())
            return cree(Racine, 0);
        switch (genre(parent)) {
        case Racine:
            return cree(Categorie, rang);
        case Categorie:
            return cree(Sous, categories_[numero(parent)].premiere + rang);
        default:
            return cree(Dessin, rang);
        }
    }
    QModelIndex parent(const QModelIndex& n) const override {
        switch (n.isValid() ? genre(n) : Racine) {
        case Racine:
            return {};
        case Categorie:
            return cree(Racine, 0);
        case Sous: {
            const int c = sous_[numero(n)].parent;
            return cree(Categorie, c);
        }
        default:
            return cree(Sous, ouverte_);
        }
    }
    int rowCount(const QModelIndex& parent) const override {
        if (!parent.isValid())
            return 1;
        switch (genre(parent)) {
        case Racine:
            return int(categories_.size());
        case Categorie:
            return categories_[numero(parent)].nombre;
        case Sous:
            return numero(parent) == ouverte_ ? int(dessins_.size()) : 0;
        default:
            return 0;
        }
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& n, int role) const override {
        if (role == Qt::DecorationRole) {
            static constexpr int images[] = {3, 1, 2, 4};
            return icones::arbre(images[genre(n)]);
        }
        if (role != Qt::DisplayRole)
            return {};
        switch (genre(n)) {
        case Racine:
            return QStringLiteral("Galeries ZAQ");
        case Categorie:
            return texte(texte_, categories_[numero(n)]);
        case Sous:
            return texte(texte_, sous_[numero(n)]);
        default:
            return texte(textesDessins_, dessins_[numero(n)]).rightJustified(3, QLatin1Char('0'));
        }
    }

private:
    enum Genre { Racine, Categorie, Sous, Dessin };
    struct Vue {
        int32_t debut, longueur;
    };
    struct Cat {
        int32_t debut, longueur, premiere, nombre;
    };
    struct SousCat {
        int32_t debut, longueur, parent;
    };
    template <typename T> static QString texte(const QString& t, const T& v) {
        return QString(t.constData() + v.debut, v.longueur);
    }
    QModelIndex cree(Genre g, int numero) const {
        int rang = 0;
        if (g == Sous)
            rang = numero - categories_[sous_[numero].parent].premiere;
        else if (g != Racine)
            rang = numero;
        return createIndex(rang, 0, quintptr(g) | (quintptr(numero) << 2));
    }
    static Genre genre(const QModelIndex& n) { return Genre(n.internalId() & 3); }
    static int numero(const QModelIndex& n) { return int(n.internalId() >> 2); }

    QString texte_, textesDessins_;
    std::vector<Cat> categories_;
    std::vector<SousCat> sous_;
    std::vector<Vue> dessins_;
    int ouverte_ = -1;
};

// The bare tree's item: its text in a plain field, its picture shared.
class ItemNu final : public QTreeWidgetItem {
public:
    ItemNu(QString texte, int image) : texte_(std::move(texte)), image_(&icones::arbre(image)) {}
    QVariant data(int colonne, int role) const override {
        if (colonne == 0 && role == Qt::DisplayRole)
            return texte_;
        if (colonne == 0 && role == Qt::DecorationRole)
            return *image_;
        return QTreeWidgetItem::data(colonne, role);
    }

private:
    QString texte_;
    const QIcon* image_;
};

// The list parsed into a root built outside the view, then handed to it at once.
void remplitNu(QTreeWidget& nu, const QByteArray& liste) {
    const QString t = texte::depuisAnsi(liste);
    auto* racine = new ItemNu(QStringLiteral("Galeries ZAQ"), 3);
    QList<QTreeWidgetItem*> categories;
    parcourt(t, [&](QStringView ligne, qsizetype) {
        if (ligne.startsWith(u" |_")) {
            const qsizetype deuxPoints = ligne.indexOf(u':');
            if (deuxPoints > 3 && !categories.isEmpty())
                categories.back()->addChild(
                    new ItemNu(ligne.sliced(3, deuxPoints - 3).toString(), 2));
        } else if (ligne.startsWith(u'_')) {
            categories.append(new ItemNu(ligne.sliced(1).toString(), 1));
        }
    });
    racine->addChildren(categories);
    nu.addTopLevelItem(racine);
    racine->setExpanded(true);
}

void ajouteDessinsNu(QTreeWidgetItem* sc, const QByteArray& liste) {
    const QString t = texte::depuisAnsi(liste);
    QList<QTreeWidgetItem*> dessins;
    parcourt(t, [&](QStringView ligne, qsizetype) {
        const qsizetype point = ligne.indexOf(u'.');
        if (point >= 0)
            dessins.append(
                new ItemNu(ligne.first(point).toString().rightJustified(3, QLatin1Char('0')), 4));
    });
    sc->addChildren(dessins);
    sc->setExpanded(true);
}

// The body of one GET to the stub server, read whole on a connection of its own (the server
// ends it after the answer), the event loop running meanwhile as it must for the server.
QByteArray recupere(quint16 port, const QByteArray& requete) {
    QTcpSocket s;
    QByteArray recu;
    QEventLoop boucle;
    QObject::connect(&s, &QTcpSocket::connected, &boucle, [&] {
        s.write("GET /zaq/galeries/?" + requete + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    });
    QObject::connect(&s, &QTcpSocket::readyRead, &boucle, [&] { recu += s.readAll(); });
    QObject::connect(&s, &QTcpSocket::disconnected, &boucle, &QEventLoop::quit);
    s.setProxy(QNetworkProxy::NoProxy); // no lookup of the system's proxies for a local server
    s.connectToHost(QHostAddress::LocalHost, port);
    boucle.exec(QEventLoop::ExcludeUserInputEvents);
    recu += s.readAll();
    const qsizetype corps = recu.indexOf("\r\n\r\n");
    return corps < 0 ? QByteArray() : recu.sliced(corps + 4);
}

// One side of a comparison: what runs untimed before each run, and the work measured.
struct Cote {
    const char* nom;
    std::function<void()> prepare, travail;
};
struct Resultat {
    double ms = 0;
    mesure::Memoire memoire;
};

// The sides run in turn, `fois` times; the medians of each.
std::vector<Resultat> mesureCotes(int fois, const std::vector<Cote>& cotes) {
    std::vector<std::vector<double>> temps(cotes.size()), ajoutee(cotes.size()), pic(cotes.size());
    for (int i = 0; i < fois; ++i)
        for (size_t c = 0; c < cotes.size(); ++c) {
            cotes[c].prepare();
            mesure::prepareMemoire();
            const mesure::MesureMemoire avant;
            temps[c].push_back(mesure::duree(cotes[c].travail));
            const mesure::Memoire m = avant.fin();
            ajoutee[c].push_back(m.ajoutee);
            pic[c].push_back(m.pic);
        }
    std::vector<Resultat> r;
    for (size_t c = 0; c < cotes.size(); ++c)
        r.push_back(
            {mesure::mediane(temps[c]), {mesure::mediane(ajoutee[c]), mesure::mediane(pic[c])}});
    return r;
}

// The project's line, then each floor's with the project's ratio to it (time, memory held).
void afficheCas(const char* quoi, const std::vector<Cote>& cotes, const std::vector<Resultat>& r,
                int lignes) {
    std::printf("%s\n", quoi);
    for (size_t c = 0; c < r.size(); ++c) {
        std::printf("  %-24s %9.2f ms  %7.3f µs/ligne   tenue %8.2f Mo   pic %8.2f Mo",
                    cotes[c].nom, r[c].ms, r[c].ms * 1e3 / lignes, r[c].memoire.ajoutee,
                    r[c].memoire.pic);
        if (c > 0)
            std::printf("   rapport %5.2f temps %5.2f mémoire", r[0].ms / r[c].ms,
                        r[0].memoire.ajoutee / r[c].memoire.ajoutee);
        std::printf("\n");
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    lumenar::test::prepareEnvironnement();
    QApplication app(argc, argv);
    const int fois = mesure::repetitions(argc, argv, 7);

    QByteArray contenu;
    for (int i = 1; i <= kDessins; ++i)
        contenu += QByteArray::number(i) + ".txt\n";

    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=aff_cat"), contenu);
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "1\n2\n3\n");
    FenetrePrincipale& f = b.f();
    QTreeView* arbre = controle<QTreeView>(&f, "arbre");
    auto* modeleArbre = static_cast<ModeleArbre*>(arbre->model());

    ModeleMinimal modele;
    QTreeView vue;
    vue.setHeaderHidden(true);
    vue.setIconSize(QSize(16, 16));
    vue.setModel(&modele);
    vue.resize(arbre->size());
    vue.show();
    QTreeWidget nu;
    nu.setHeaderHidden(true);
    nu.setIconSize(QSize(16, 16));
    nu.resize(arbre->size());
    nu.show();

    const quint16 port = b.serveur.port();
    std::vector<int> tailles = {10000, 100000, 1000000};
    if (argc > 2) {
        tailles.clear();
        for (const QByteArray& t : QByteArray(argv[2]).split(','))
            if (const int n = t.toInt(); n > 0)
                tailles.push_back(n);
    }
    std::vector<double> parLigne;
    for (const int lignes : tailles) {
        const QByteArray liste = listeCategories(lignes);
        b.serveur.definitReponse(QStringLiteral("aff=cat"), liste);
        const std::vector<Cote> cotes = {{"projet", [&] { modeleArbre->vide(); },
                                          [&] {
                                              connecte(f);
                                              montre(arbre);
                                          }},
                                         {"QTreeView + modèle", [&] { modele.vide(); },
                                          [&] {
                                              modele.remplit(liste);
                                              vue.expand(modele.index(0, 0, {}));
                                              montre(&vue);
                                          }},
                                         {"QTreeWidget détaché", [&] { nu.clear(); },
                                          [&] {
                                              remplitNu(nu, liste);
                                              montre(&nu);
                                          }},
                                         {"modèle + requêtes", [&] { modele.vide(); },
                                          [&] {
                                              modele.remplit(recupere(port, "aff=cat"));
                                              vue.expand(modele.index(0, 0, {}));
                                              recupere(port, "aff=cpt");
                                              montre(&vue);
                                          }}};
        const std::vector<Resultat> r =
            mesureCotes(lignes >= 1000000 ? std::max(3, fois / 2) : fois, cotes);
        const QByteArray quoi = "Connexion, " + QByteArray::number(lignes) +
                                " lignes (requêtes, journal et fichier compris)";
        afficheCas(quoi.constData(), cotes, r, lignes);
        parLigne.push_back(r[0].ms / lignes);
    }
    if (parLigne.size() == 3)
        std::printf(
            "Linéarité du projet : temps par ligne à %d / à %d = %.2f, à %d / à %d = %.2f\n",
            tailles[2], tailles[0], parLigne[2] / parLigne[0], tailles[1], tailles[0],
            parLigne[1] / parLigne[0]);

    // The sub-category's category expanded beforehand, so its 50,000 drawings are laid out.
    const QByteArray liste = listeCategories(100000);
    b.serveur.definitReponse(QStringLiteral("aff=cat"), liste);
    QTreeWidgetItem* sc = nullptr;
    const std::vector<Cote> cotes = {{"projet",
                                      [&] {
                                          connecte(
                                              f); // a sub-category is loaded once per Connexion
                                          arbre->expand(noeud(f, 2));
                                          montre(arbre);
                                      },
                                      [&] {
                                          ouvreNoeud(f, noeud(f, 3));
                                          montre(arbre);
                                      }},
                                     {"QTreeView + modèle",
                                      [&] {
                                          modele.remplit(liste);
                                          vue.expand(modele.index(0, 0, {}));
                                          vue.expand(modele.categorie(0));
                                          montre(&vue);
                                      },
                                      [&] {
                                          modele.ajouteDessins(0, contenu);
                                          vue.expand(modele.sousCategorie(0));
                                          montre(&vue);
                                      }},
                                     {"QTreeWidget détaché",
                                      [&] {
                                          nu.clear();
                                          remplitNu(nu, liste);
                                          nu.topLevelItem(0)->child(0)->setExpanded(true);
                                          sc = nu.topLevelItem(0)->child(0)->child(0);
                                          montre(&nu);
                                      },
                                      [&] {
                                          ajouteDessinsNu(sc, contenu);
                                          montre(&nu);
                                      }}};
    afficheCas("Sous-catégorie de 50 000 dessins (requête comprise)", cotes,
               mesureCotes(fois, cotes), kDessins);
    return 0;
}
