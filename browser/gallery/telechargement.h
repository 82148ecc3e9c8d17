// SPDX-License-Identifier: GPL-3.0-or-later
// Downloading: one synchronous HTTP GET, through a temporary file.
#pragma once

#include <QString>

namespace telechargement {

// Fetches `url` through the temporary file "<seconds>.dl" and returns its content
// (Windows-1252), the empty text when nothing could be fetched (the reason is logged). Throws
// Erreur when the temporary file can be neither opened nor created.
QString litUrl(const QString& url);

// Downloads `url` into `chemin`, replacing it. False, and no file, on any failure: server
// unreachable, HTTP status other than 2xx, time-out, untrusted certificate, answer past the
// size limit (setting Lumenar/"TailleMaxReponse", in MB) or compressed in a way that cannot be
// decoded. The failure's reason goes to the activity log as "Erreur : " + reason.
bool telechargeFichier(const QString& url, const QString& chemin);

// True while a download waits for its answer: nothing may start another one meanwhile.
bool enCours();

// The idle time after which a silent transfer is abandoned (60 s; tests shorten it).
void definitDelaiInactivite(int millisecondes);
// The time after which a request is abandoned however it goes (120 s; tests shorten it).
void definitDelaiTotal(int millisecondes);

} // namespace telechargement
