// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/catalogue.h"

#include "nombre.h"

#include <algorithm>
#include <cmath>

namespace catalogue {

QStringList lignes(const QString& reponse) {
    // Splitting an empty QString gives one empty entry, so this case returns early to keep the
    // rule that an empty answer has no lines.
    if (reponse.isEmpty())
        return {};
    return reponse.split(QLatin1Char('\n'));
}

QStringView rogneEspaces(QStringView s) {
    qsizetype debut = 0;
    qsizetype fin = s.size();
    while (debut < fin && s.at(debut) == QLatin1Char(' '))
        ++debut;
    while (fin > debut && s.at(fin - 1) == QLatin1Char(' '))
        --fin;
    return s.mid(debut, fin - debut);
}

QString rogneEspaces(const QString& s) {
    const QStringView r = rogneEspaces(QStringView(s));
    // Equal sizes mean nothing was cut, so the original string is returned shared instead of being
    // built again.
    return r.size() == s.size() ? s : r.toString();
}

const QString& etiquetteBase() {
    // Static because decoupeCategorie hands out views on this text, which must stay valid after it
    // returns.
    static const QString base = QStringLiteral("BASE");
    return base;
}

EntreeVue decoupeCategorie(QStringView ligne) {
    const QString& kBase = etiquetteBase();
    // One pass for the first and the last ":": lines are short, and a list has many.
    qsizetype premier = -1, dernier = -1;
    const char16_t* c = ligne.utf16();
    for (qsizetype i = 0, n = ligne.size(); i < n; ++i)
        if (c[i] == u':') {
            if (premier < 0)
                premier = i;
            dernier = i;
        }
    if (premier < 0)
        return {ligne, kBase};
    // "a:b:c" has its colons at 1 and 3, so it gives "a" and "c" and the middle is dropped; "a:"
    // gives an empty identifier.
    return {ligne.first(premier), ligne.sliced(dernier + 1)};
}

Entree ligneCategorie(const QString& ligne) {
    const EntreeVue e = decoupeCategorie(ligne);
    return {e.nom.toString(), e.identifiant.toString()};
}

// The view may point into `tampon`, so it lasts only until that buffer is reused or destroyed.
// `compte` is what tells callers that a line has no ".".
QStringView vueDessin(QStringView ligne, std::array<char16_t, 3>& tampon, bool* compte) {
    const qsizetype point = ligne.indexOf(u'.');
    *compte = point >= 0;
    if (point < 0)
        return {};
    return nomDessin(ligne.first(point), tampon);
}

QStringView nomDessin(QStringView numero, std::array<char16_t, 3>& tampon) {
    if (numero.size() >= 3)
        return numero;
    // The test above keeps this from going negative. "7" gets two zeros and becomes "007", an
    // empty number becomes "000", and "1234" has already been returned whole.
    const size_t zeros = size_t(3 - numero.size());
    std::fill_n(tampon.begin(), zeros, u'0');
    std::copy_n(numero.utf16(), numero.size(), tampon.begin() + zeros);
    return QStringView(tampon.data(), 3);
}

QString ligneDessin(QStringView ligne, bool* compte) {
    std::array<char16_t, 3> tampon;
    // The copy is made before `tampon`, which the view may point into, goes out of scope.
    return vueDessin(ligne, tampon, compte).toString();
}

QString compteurs(const QString& reponse) {
    const QStringList l = lignes(reponse);
    if (l.size() < 3)
        return {};
    return l[0] + QLatin1Char(',') + l[1] + QLatin1Char(',') + l[2];
}

QString normaliseFinsDeLigne(const QString& texte) {
    // Copied line by line; a text without LF is given back as it is, shared, not copied.
    qsizetype i = texte.indexOf(QLatin1Char('\n'));
    if (i < 0)
        return texte;
    QString sortie;
    sortie.reserve(texte.size() + texte.size() / 16);
    qsizetype debut = 0;
    // `debut` is the start of the line not yet copied. Testing i > debut first avoids reading
    // before the text when it opens with LF. In "a\r\nb\nc" the CR is left out of the first piece,
    // and both line ends come out as one CR LF.
    for (; i >= 0; i = texte.indexOf(QLatin1Char('\n'), i + 1)) {
        // A CR just before the LF is written again by the pair.
        const qsizetype fin = i > debut && texte.at(i - 1) == QLatin1Char('\r') ? i - 1 : i;
        sortie.append(QStringView(texte).mid(debut, fin - debut));
        sortie.append(QLatin1String("\r\n"));
        debut = i + 1;
    }
    sortie.append(QStringView(texte).mid(debut));
    return sortie;
}

// Undoes the padding of nomDessin: "007" gives "7". A text made only of zeros, such as "000",
// becomes empty.
QString supprimeZeros(const QString& texte) {
    qsizetype i = 0;
    while (i < texte.size() && texte.at(i) == QLatin1Char('0'))
        ++i;
    return texte.mid(i);
}

QString tailleKo(qsizetype caracteres, const QLocale& locale) {
    // Hundredths of a Ko, exactly, halves to even.
    const long long cent = static_cast<long long>(caracteres) * 100;
    // Integer arithmetic keeps ties exact. 128 characters give 12800 / 1024 = 12 remainder 512, a
    // tie that stays at 12 because 12 is even; 384 give 37 remainder 512, which goes up to 38.
    long long q = cent / 1024;
    const long long r = cent % 1024;
    if (r * 2 > 1024 || (r * 2 == 1024 && (q % 2) != 0))
        ++q;
    const long long entiere = q / 100;
    const long long fraction = q % 100;
    QString s = QString::number(entiere);
    if (fraction == 0)
        return s;
    s += locale.decimalPoint();
    // Drops a trailing zero but keeps a leading one: 1126 characters round to 110 hundredths and
    // print as "1,1", while 51 round to 5 and print as "0,05" (with a decimal comma).
    if (fraction % 10 == 0)
        s += QString::number(fraction / 10);
    else
        s += QString::number(fraction).rightJustified(2, QLatin1Char('0'));
    return s;
}

namespace {
double plancher(const QString& morceau) {
    return std::floor(nombre::litDebut(morceau.toStdString()));
}
} // namespace

Entete entete(QString texte) {
    Entete e;
    const qsizetype b1 = texte.indexOf(QLatin1Char('|'));
    const qsizetype b2 = b1 < 0 ? -1 : texte.indexOf(QLatin1Char('|'), b1 + 1);
    const qsizetype fin = b2 < 0 ? -1 : texte.indexOf(QStringLiteral("|[F]"), b2 + 1);
    // A header needs two bars and then a separate "|[F]" after them. "1|2|[F]x" has no third
    // field, so the whole text is taken as the drawing.
    if (fin < 0) {
        e.dessin = std::move(texte);
        return e;
    }
    e.present = true;
    const qsizetype b3 = texte.indexOf(QLatin1Char('|'), b2 + 1);
    // The fields must be read before the text is cut below. "4.7|12|3|[F]abc" has bars at 3, 6 and
    // 8, so the fields are "4.7", "12" and "3", and the drawing is "abc".
    e.note = plancher(texte.left(b1));
    e.votes = plancher(texte.mid(b1 + 1, b2 - b1 - 1));
    e.comms = plancher(texte.mid(b2 + 1, b3 - b2 - 1));
    const qsizetype marque = texte.indexOf(QStringLiteral("[F]"), 0, Qt::CaseInsensitive);
    // In place when the text is not shared: a large drawing is not copied once more.
    texte.remove(0, marque + 3);
    e.dessin = std::move(texte);
    return e;
}

QString entier(double valeur) {
    // Format 'f' avoids the exponent that QString::number would use by default for large values,
    // such as 1e+06 for a million.
    return QString::number(valeur, 'f', 0);
}

} // namespace catalogue
