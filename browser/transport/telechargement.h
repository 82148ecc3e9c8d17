// SPDX-License-Identifier: GPL-3.0-or-later
// Downloading: one synchronous HTTP GET at a time, through a file.
#pragma once

#include <QString>

#include <memory>

// The browser's HTTP/1.1 client. It owns all a transfer keeps: whether one is under way, the
// time limits, the connection kept open between requests, the proxies looked up for each
// address and the hosts that asked for identification. Used on the GUI thread only.
class Telechargeur {
public:
    Telechargeur();
    ~Telechargeur();
    Telechargeur(const Telechargeur&) = delete;
    Telechargeur& operator=(const Telechargeur&) = delete;

    // Fetches `url` through the file `fichierTemporaire` (created or emptied, removed once
    // read) and returns its content (Windows-1252), the empty text when nothing could be
    // fetched (the reason is logged). Throws Erreur when the file can be neither opened nor
    // created.
    QString litUrl(const QString& url, const QString& fichierTemporaire);

    // Downloads `url` into `chemin`, replacing it. False, and no file, on any failure: server
    // unreachable, HTTP status other than 2xx, time-out, untrusted certificate, answer past
    // the size limit (setting Lumenar/"TailleMaxReponse", in MB) or compressed in a way that
    // cannot be decoded. The failure's reason goes to the activity log as "Erreur : " +
    // reason.
    bool telechargeFichier(const QString& url, const QString& chemin);

    // True while a download waits for its answer: nothing may start another one meanwhile.
    bool enCours() const;

    // Why the last transfer failed, as the log said it; empty after a success.
    QString derniereRaison() const;
    // Appended to the "Erreur : " line of the next transfer, should no server answer at its
    // address (refused, unknown host, unreachable): what the user may do about it. Forgotten
    // at the next transfer, whatever its end.
    void conseillePourLaSuite(const QString& conseil);

    // The idle time after which a silent transfer is abandoned (60 s; tests shorten it).
    void definitDelaiInactivite(int millisecondes);
    // The time after which a request is abandoned however it goes (120 s; tests shorten it).
    void definitDelaiTotal(int millisecondes);

    // What the transfers share; known to telechargement.cpp only.
    struct Etat;

private:
    std::unique_ptr<Etat> etat_;
};
