// SPDX-License-Identifier: GPL-3.0-or-later
// Bases as an earlier galeries-serveur left them, for the tests of their migration.
#pragma once

namespace lumenar::test {

// The schemas of a base made before a visitor was its /64 and before comments' identifiers
// were kept from reuse, with the rows of the test.
inline constexpr const char* kAncienneSqlite = R"(
CREATE TABLE votes(
    fichier TEXT NOT NULL,
    adresse TEXT NOT NULL,
    note INTEGER NOT NULL CHECK (note BETWEEN 1 AND 5),
    quand INTEGER NOT NULL,
    PRIMARY KEY (fichier, adresse)) WITHOUT ROWID;
CREATE TABLE commentaires(
    id INTEGER PRIMARY KEY,
    fichier TEXT NOT NULL,
    nom TEXT NOT NULL,
    message TEXT NOT NULL,
    adresse TEXT NOT NULL,
    quand INTEGER NOT NULL);
CREATE INDEX commentaires_par_fichier ON commentaires(fichier, id);
CREATE TABLE sante(cle INTEGER PRIMARY KEY, quand INTEGER NOT NULL);
)";
inline constexpr const char* kAnciennePostgresql = R"(
CREATE EXTENSION IF NOT EXISTS unaccent;
CREATE TABLE galeries_schema(version integer NOT NULL);
INSERT INTO galeries_schema VALUES (1);
CREATE TABLE votes(
    fichier text NOT NULL,
    adresse text NOT NULL,
    note integer NOT NULL CHECK (note BETWEEN 1 AND 5),
    quand bigint NOT NULL,
    PRIMARY KEY (fichier, adresse));
CREATE TABLE commentaires(
    id bigserial PRIMARY KEY,
    fichier text NOT NULL,
    nom text NOT NULL CHECK (char_length(nom) BETWEEN 1 AND 64),
    message text NOT NULL CHECK (char_length(message) BETWEEN 1 AND 255),
    adresse text NOT NULL,
    quand bigint NOT NULL);
CREATE INDEX commentaires_par_fichier ON commentaires(fichier, id);
CREATE TABLE index_recherche(
    empreinte text PRIMARY KEY,
    utilise timestamptz NOT NULL DEFAULT now());
CREATE TABLE recherche(
    empreinte text NOT NULL REFERENCES index_recherche ON DELETE CASCADE,
    ordre integer NOT NULL,
    chemin text NOT NULL,
    genre integer NOT NULL,
    nom tsvector NOT NULL,
    texte tsvector NOT NULL,
    document tsvector NOT NULL,
    PRIMARY KEY (empreinte, ordre));
CREATE INDEX recherche_document ON recherche USING gin (document);
)";
// Two votes of one /64 on one drawing, as the old rule let them in; comments with a gap in
// their identifiers, written in with them (as a copy of a base would).
inline constexpr const char* kAnciennesLignes = R"(
INSERT INTO votes(fichier, adresse, note, quand) VALUES
    ('Animaux/Chats/1.txt', '2001:db8:1::1', 5, 1000),
    ('Animaux/Chats/1.txt', '2001:db8:1::2', 3, 1001),
    ('Animaux/Chats/1.txt', '10.0.0.1', 4, 1002),
    ('Animaux/Chats/2.txt', '2001:db8:1::2', 2, 1003);
INSERT INTO commentaires(id, fichier, nom, message, adresse, quand) VALUES
    (1, 'Animaux/Chats/1.txt', 'Ana', 'Joli', '127.0.0.1', 1700000000),
    (2, 'Animaux/Chats/1.txt', 'Ben', 'Bof', '2001:db8:1::9', 1700000001),
    (5, 'Animaux/Chats/2.txt', 'Zoé', 'Noir', '2001:db8:1::10', 1700000002);
)";

} // namespace lumenar::test
