#include "balises.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <array>
#include <set>

namespace Divers {

namespace {

// The text as a list of surviving characters, addressed by their index in the original text:
// a removal is two link updates and every other index stays valid.
class Chaine {
public:
    explicit Chaine(const QString& t) : m_t(t), m_n(int(t.size())) {
        m_suiv.resize(size_t(m_n) + 2);
        m_prec.resize(size_t(m_n) + 2);
        m_mort.assign(size_t(m_n), 0);
        for (int i = 0; i < m_n; ++i) {
            m_suiv[size_t(i)] = i + 1 < m_n ? i + 1 : fin();
            m_prec[size_t(i)] = i > 0 ? i - 1 : debut();
        }
        m_suiv[size_t(debut())] = m_n > 0 ? 0 : fin();
        m_prec[size_t(fin())] = m_n > 0 ? m_n - 1 : debut();
    }

    int debut() const { return m_n; }
    int fin() const { return m_n + 1; }
    int taille() const { return m_n; }
    int suivant(int i) const { return m_suiv[size_t(i)]; }
    int precedent(int i) const { return m_prec[size_t(i)]; }
    bool mort(int i) const { return m_mort[size_t(i)] != 0; }
    QChar car(int i) const { return i < m_n ? m_t[i] : QChar(); }

    // Removes `nombre` characters from `i` on; returns the last survivor before them.
    int retire(int i, int nombre) {
        const int avant = m_prec[size_t(i)];
        int j = i;
        for (int k = 0; k < nombre; ++k) {
            m_mort[size_t(j)] = 1;
            j = m_suiv[size_t(j)];
        }
        m_suiv[size_t(avant)] = j;
        m_prec[size_t(j)] = avant;
        return avant;
    }

private:
    const QString& m_t;
    int m_n;
    std::vector<int> m_suiv, m_prec;
    std::vector<std::uint8_t> m_mort;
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
    Passe(Chaine& c, char16_t l, std::vector<int>& marques) : m_c(c), m_l(l), m_marques(marques) {
        for (int i = c.suivant(c.debut()); i != c.fin(); i = c.suivant(i))
            note(i);
    }

    void executer() {
        while (!m_minuscules.empty()) {
            const int p = *m_ouvrantes.begin();
            m_ouvrantes.erase(p);
            m_minuscules.erase(p);
            verifieJonction(m_c.retire(p, 3));
            if (m_fermantes.empty()) {
                marque(p, m_c.taille());
                continue;
            }
            const int q = *m_fermantes.begin();
            if (q < p)
                continue; // a closing tag before its opening one stays as text
            m_fermantes.erase(q);
            verifieJonction(m_c.retire(q, 4));
            marque(p, q);
        }
    }

private:
    // Records the tags that start at `i`; those already known are left as they are.
    void note(int i) {
        bool exacte = false;
        if (baliseEn(m_c, i, m_l, false, &exacte)) {
            m_ouvrantes.insert(i);
            if (exacte)
                m_minuscules.insert(i);
        } else if (baliseEn(m_c, i, m_l, true)) {
            m_fermantes.insert(i);
        }
    }

    // A removal can only bring together tags that end past `avant` and start at most three
    // survivors before it.
    void verifieJonction(int avant) {
        for (int k = 0; k < 3 && avant != m_c.debut(); ++k) {
            note(avant);
            avant = m_c.precedent(avant);
        }
    }

    // Every survivor whose original index lies in [de, a) gets the format.
    void marque(int de, int a) {
        ++m_marques[size_t(de)];
        --m_marques[size_t(a)];
    }

    Chaine& m_c;
    char16_t m_l;
    std::vector<int>& m_marques;
    std::set<int> m_ouvrantes, m_fermantes;
    std::set<int> m_minuscules; // the opening tags written in lower case: the pass runs while any
                                // remains
};

} // namespace

TexteFormate calculeBalises(const QString& texte) {
    Chaine c(texte);
    const int n = c.taille();
    static constexpr std::array<char16_t, 3> kLettres{u'g', u'i', u's'};
    std::array<std::vector<int>, 3> marques;
    for (size_t k = 0; k < kLettres.size(); ++k) {
        marques[k].assign(size_t(n) + 1, 0);
        Passe(c, kLettres[k], marques[k]).executer();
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

void FormateBalises(QTextEdit* boite) {
    QTextDocument* doc = boite->document();
    // The raw text keeps non-breaking spaces; its paragraph separators count one position each,
    // like the document's.
    QString brut = doc->toRawText();
    TexteFormate r = calculeBalises(brut);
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

} // namespace Divers
