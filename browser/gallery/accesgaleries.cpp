/*
 * Builds the gallery server's query addresses and sends them. Requete completes a command with the
 * time, protocol and client name, logs it, and hands urlBase() plus the query to Divers::LitURL.
 * Callers encode their own values first, since Requete adds the command as it is.
 */
#include "accesgaleries.h"

#include "divers.h"
#include "globaux.h"
#include "reglages.h"
#include "texte.h"

#include <QTime>

namespace AccesGaleries {

namespace {
// A static inside the function is built on first use, whatever the start-up order of other files.
// While it is empty, the system clock is used.
std::function<int()>& horloge() {
    static std::function<int()> h;
    return h;
}
} // namespace

int secondesDepuisMinuit() {
    if (horloge())
        return horloge()();
    return QTime(0, 0).secsTo(QTime::currentTime());
}

void remplacerHorloge(std::function<int()> h) {
    horloge() = std::move(h);
}

QString EncodeValeur(const QString& valeur) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray octets = texte::versAnsi(valeur);
    QString sortie;
    sortie.reserve(octets.size() * 3);
    for (char o : octets) {
        // Without the unsigned cast, a byte above 127 could be negative and index outside kHex.
        const auto c = static_cast<unsigned char>(o);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            sortie += QLatin1Char(char(c));
        } else {
            sortie += QLatin1Char('%');
            // The high half comes first: byte E9, an "é", gives 14 then 9, written "%E9".
            sortie += QLatin1Char(kHex[c >> 4]);
            sortie += QLatin1Char(kHex[c & 15]);
        }
    }
    return sortie;
}

QString urlBase() {
    // Trimming makes a value of blanks count as unset, so the next source is tried.
    QString hote = qEnvironmentVariable("LUMENAR_SERVEUR").trimmed();
    if (hote.isEmpty())
        hote = reglages::lire(QStringLiteral("Lumenar"), QStringLiteral("Serveur")).trimmed();
    if (hote.isEmpty())
        hote = QStringLiteral("127.0.0.1:8642");
    return QStringLiteral("http://") + hote + QStringLiteral("/zaq/galeries/?");
}

QString Requete(const QString& requete) {
    const QString complete = requete + QStringLiteral("&tm=") +
                             QString::number(secondesDepuisMinuit()) +
                             QStringLiteral("&protocole=1.2&client=") + EncodeValeur(sNomClient);
    // Logged before the fetch, so a request that gets no answer still leaves its line.
    fichiers::ajouteLigne(sCheminFichiers + QStringLiteral("Galeries.log"),
                          QLatin1Char('>') + complete);
    return Divers::LitURL(urlBase() + complete);
}

} // namespace AccesGaleries
