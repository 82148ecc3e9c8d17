#include "balises.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <array>
#include <set>

namespace balises {

namespace {

// The text as a list of surviving characters, addressed by their index in the original text:
// a removal is two link updates and every other index stays valid.
class Chaine {
public:
    explicit Chaine(const QString& t) : t_(t), n_(int(t.size())) {
        suiv_.resize(size_t(n_) + 2);
        prec_.resize(size_t(n_) + 2);
        mort_.assign(size_t(n_), 0);
        for (int i = 0; i < n_; ++i) {
            suiv_[size_t(i)] = i + 1 < n_ ? i + 1 : fin();
            prec_[size_t(i)] = i > 0 ? i - 1 : debut();
        }
        suiv_[size_t(debut())] = n_ > 0 ? 0 : fin();
        prec_[size_t(fin())] = n_ > 0 ? n_ - 1 : debut();
    }

    int debut() const { return n_; }
    int fin() const { return n_ + 1; }
    int taille() const { return n_; }
    int suivant(int i) const { return suiv_[size_t(i)]; }
    int precedent(int i) const { return prec_[size_t(i)]; }
    bool mort(int i) const { return mort_[size_t(i)] != 0; }
    QChar car(int i) const { return i < n_ ? t_[i] : QChar(); }

    // Removes `nombre` characters from `i` on; returns the last survivor before them.
    int retire(int i, int nombre) {
        const int avant = prec_[size_t(i)];
        int j = i;
        for (int k = 0; k < nombre; ++k) {
            mort_[size_t(j)] = 1;
            j = suiv_[size_t(j)];
        }
        suiv_[size_t(avant)] = j;
        prec_[size_t(j)] = avant;
        return avant;
    }

private:
    const QString& t_;
    int n_;
    std::vector<int> suiv_, prec_;
    std::vector<std::uint8_t> mort_;
};

bool lettre(QChar c, char16_t minuscule) {
    return c.unicode() == minuscule || c.unicode() == minuscule - u'a' + u'A';
}

// Whether the characters from `i` spell the opening (or closing) tag of `l`, either case.
// `exacte` tells whether the letter is in lower case.
bool baliseEn(const Chaine& c, int i, char16_t l, bool fermante, bool* exacte = nullptr) {
    if (i >= c.taille() || c.car(i) != u'<')
        return false;
    i = c.suivant(i);
    if (fermante) {
        if (c.car(i) != u'/')
            return false;
        i = c.suivant(i);
    }
    const QChar x = c.car(i);
    if (!lettre(x, l))
        return false;
    if (c.car(c.suivant(i)) != u'>')
        return false;
    if (exacte)
        *exacte = x.unicode() == l;
    return true;
}

class Passe {
public:
    Passe(Chaine& c, char16_t l, std::vector<int>& marques) : c_(c), l_(l), marques_(marques) {
        for (int i = c.suivant(c.debut()); i != c.fin(); i = c.suivant(i))
            note(i);
    }

    void execute() {
        while (!minuscules_.empty()) {
            const int p = *ouvrantes_.begin();
            ouvrantes_.erase(p);
            minuscules_.erase(p);
            verifieJonction(c_.retire(p, 3));
            if (fermantes_.empty()) {
                marque(p, c_.taille());
                continue;
            }
            const int q = *fermantes_.begin();
            if (q < p)
                continue; // a closing tag before its opening one stays as text
            fermantes_.erase(q);
            verifieJonction(c_.retire(q, 4));
            marque(p, q);
        }
    }

private:
    // Records the tags that start at `i`; those already known are left as they are.
    void note(int i) {
        bool exacte = false;
        if (baliseEn(c_, i, l_, false, &exacte)) {
            ouvrantes_.insert(i);
            if (exacte)
                minuscules_.insert(i);
        } else if (baliseEn(c_, i, l_, true)) {
            fermantes_.insert(i);
        }
    }

    // A removal can only bring together tags that end past `avant` and start at most three
    // survivors before it.
    void verifieJonction(int avant) {
        for (int k = 0; k < 3 && avant != c_.debut(); ++k) {
            note(avant);
            avant = c_.precedent(avant);
        }
    }

    // Every survivor whose original index lies in [de, a) gets the format.
    void marque(int de, int a) {
        ++marques_[size_t(de)];
        --marques_[size_t(a)];
    }

    Chaine& c_;
    char16_t l_;
    std::vector<int>& marques_;
    std::set<int> ouvrantes_, fermantes_;
    std::set<int> minuscules_; // the opening tags written in lower case: the pass runs while any
                               // remains
};

} // namespace

TexteFormate calcule(const QString& texte) {
    Chaine c(texte);
    const int n = c.taille();
    static constexpr std::array<char16_t, 3> kLettres{u'g', u'i', u's'};
    std::array<std::vector<int>, 3> marques;
    for (size_t k = 0; k < kLettres.size(); ++k) {
        marques[k].assign(size_t(n) + 1, 0);
        Passe(c, kLettres[k], marques[k]).execute();
    }

    TexteFormate r;
    r.texte.reserve(n);
    std::array<int, 3> actif{0, 0, 0};
    for (int i = 0; i < n; ++i) {
        std::uint8_t f = 0;
        for (size_t k = 0; k < 3; ++k) {
            actif[k] += marques[k][size_t(i)];
            if (actif[k] > 0)
                f |= std::uint8_t(1u << k);
        }
        if (c.mort(i))
            continue;
        const int pos = int(r.texte.size());
        r.texte += texte[i];
        if (f == 0)
            continue;
        if (!r.plages.empty() && r.plages.back().format == f &&
            r.plages.back().debut + r.plages.back().longueur == pos)
            ++r.plages.back().longueur;
        else
            r.plages.push_back({pos, 1, f});
    }
    return r;
}

void formate(QTextEdit* boite) {
    QTextDocument* doc = boite->document();
    // The raw text keeps non-breaking spaces; its paragraph separators count one position each,
    // like the document's.
    QString brut = doc->toRawText();
    TexteFormate r = calcule(brut);
    r.texte.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    boite->setPlainText(r.texte);

    QTextCursor c(doc);
    c.beginEditBlock();
    for (const PlageFormat& p : r.plages) {
        QTextCharFormat f;
        if (p.format & kGras)
            f.setFontWeight(QFont::Bold);
        if (p.format & kItalique)
            f.setFontItalic(true);
        if (p.format & kSouligne)
            f.setFontUnderline(true);
        c.setPosition(p.debut);
        c.setPosition(p.debut + p.longueur, QTextCursor::KeepAnchor);
        c.mergeCharFormat(f);
    }
    c.endEditBlock();
    boite->setTextCursor(QTextCursor(doc));
}

} // namespace balises
