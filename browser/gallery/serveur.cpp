// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/serveur.h"

#include "gallery/fichiers.h"
#include "heurelocale.h"
#include "platform/reglages.h"
#include "texte.h"

#include <QTime>

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace serveur {

namespace {
// Holds the replacement clock; while it is empty, secondesDepuisMinuit() reads the real time, so
// handing an empty function to remplaceHorloge() brings the real clock back.
std::function<int()>& horloge() {
    static std::function<int()> h;
    return h;
}

QString s_nomClient;
} // namespace

// Built at the first call and then shared, which lets essaieGalerie() ask it about the request
// that interrogeA() has just made.
Telechargeur& telechargeur() {
    static Telechargeur t;
    return t;
}

QString nomClient() {
    return s_nomClient;
}

void definitNomClient(const QString& nom) {
    s_nomClient = nom;
}

int secondesDepuisMinuit() {
    if (horloge())
        return horloge()();
#ifdef Q_OS_UNIX
    // QTime reads the system's time zone again at each call (a stat of its file, at each
    // request); the kept offset is read again once a minute.
    const std::int64_t maintenant = std::time(nullptr);
    if (const auto decalage = heurelocale::decalage(maintenant)) {
        const std::int64_t jour = 86400;
        // In C++ the remainder of a negative number is negative, so a day is added before the
        // second remainder: -3600 gives -3600, then 82800, which is 23:00.
        return int(((maintenant + *decalage) % jour + jour) % jour);
    }
    tm local{};
    const time_t t = time_t(maintenant);
    // tm_sec may be 60 on a leap second; 23:59:60 would count 86400, so the result is capped to
    // stay within the day.
    if (localtime_r(&t, &local))
        return std::min(86399, local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
#endif
    return QTime(0, 0).secsTo(QTime::currentTime());
}

void remplaceHorloge(std::function<int()> h) {
    horloge() = std::move(h);
}

// Works on the bytes of the converted text, not on its characters: "été 1" becomes "%E9t%E9%201".
// Each byte gives at most three characters, hence the size reserved.
QString encodeValeur(const QString& valeur) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray octets = texte::versAnsi(valeur);
    QString sortie;
    sortie.reserve(octets.size() * 3);
    for (char o : octets) {
        // Plain char may be signed; without this cast a byte above 127 would give a negative index
        // into kHex.
        const auto c = static_cast<unsigned char>(o);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            sortie += QLatin1Char(char(c));
        } else {
            sortie += QLatin1Char('%');
            sortie += QLatin1Char(kHex[c >> 4]);
            sortie += QLatin1Char(kHex[c & 15]);
        }
    }
    return sortie;
}

namespace {
QString urlBasePour(QString hote) {
    hote = hote.trimmed();
    if (hote.isEmpty())
        hote = QStringLiteral("127.0.0.1:8642");
    // A setting that names its scheme is taken as written (an https gallery); a bare host is
    // reached over http.
    if (!hote.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) &&
        !hote.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        hote.prepend(QStringLiteral("http://"));
    while (hote.endsWith(QLatin1Char('/')))
        hote.chop(1);
    return hote + QStringLiteral("/zaq/galeries/?");
}

QString interrogeA(const QString& base, const QString& requete) {
    // The common parameters go after the caller's, whose values must be encoded already; only the
    // client name is encoded here. The log gets this text without the base, so the gallery's
    // address is not in that line.
    const QString complete = requete + QStringLiteral("&tm=") +
                             QString::number(secondesDepuisMinuit()) +
                             QStringLiteral("&protocole=1.2&client=") + encodeValeur(s_nomClient);
    fichiers::ajouteLigne(cheminFichiers() + QStringLiteral("Galeries.log"),
                          QLatin1Char('>') + complete);
    return telechargeur().litUrl(base + complete, cheminFichiers() +
                                                      QString::number(secondesDepuisMinuit()) +
                                                      QStringLiteral(".dl"));
}
} // namespace

QString adresseGalerie() {
    // Each source is trimmed before it is tested, so a value made of blanks counts as unset and
    // the next source is tried.
    QString hote = qEnvironmentVariable("LUMENAR_SERVEUR").trimmed();
    if (hote.isEmpty())
        hote = reglages::lit(QStringLiteral("Lumenar"), QStringLiteral("Serveur")).trimmed();
    if (hote.isEmpty())
        hote = QStringLiteral("127.0.0.1:8642");
    return hote;
}

QString urlBase() {
    return urlBasePour(adresseGalerie());
}

QString interroge(const QString& requete) {
    return interrogeA(urlBase(), requete);
}

QString essaieGalerie(const QString& adresse) {
    // The answer itself is dropped; only the reason left by this request matters, so it must be
    // read before another request is made. The setting is neither read nor changed, and an empty
    // address tries the built-in default.
    interrogeA(urlBasePour(adresse), QStringLiteral("aff=cpt"));
    return telechargeur().derniereRaison();
}

void choisitGalerie(const QString& adresse) {
    // adresseGalerie() looks the address up again for each request, so the next one already goes
    // to the new gallery.
    reglages::ecrit(QStringLiteral("Lumenar"), QStringLiteral("Serveur"), adresse.trimmed());
    // Chosen in the program, it wins over the environment the program was started with.
    qunsetenv("LUMENAR_SERVEUR");
}

} // namespace serveur
