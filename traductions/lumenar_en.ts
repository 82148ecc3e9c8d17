<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr_FR">
<context>
    <name>AideServeur</name>
    <message>
        <source>Usage : galeries-serveur [--galerie DOSSIER] [--base FICHIER] [--ecoute HÔTE:PORT] [--fils N]
                         [--fils-reseau N] [--fils-recherche N]
                         [--max-par-client N] [--max-connexions N]
                         [--requetes-par-connexion N]
                         [--delai-entetes S] [--delai-inactif S]
                         [--delai-arret S] [--commentaires-par-minute N]
                         [--commentaires-par-jour N]
                         [--mandataire ADRESSE]... [--metriques-pour ADRESSE]...
                         [--journal-complet] [--cache-reponses MIO]
                         [--adresse-publique URL] [--adresses-par-plan N]
                         [--attente-base S] [--pages-par-seconde N]
                         [--relecture-complete]
       galeries-serveur commentaires|votes … (modération, voir plus bas)

</source>
        <translation>Usage: galeries-serveur [--galerie DIR] [--base FILE] [--ecoute HOST:PORT] [--fils N]
                        [--fils-reseau N] [--fils-recherche N]
                        [--max-par-client N] [--max-connexions N]
                        [--requetes-par-connexion N]
                        [--delai-entetes S] [--delai-inactif S]
                        [--delai-arret S] [--commentaires-par-minute N]
                        [--commentaires-par-jour N]
                        [--mandataire ADDRESS]... [--metriques-pour ADDRESS]...
                        [--journal-complet] [--cache-reponses MIB]
                        [--adresse-publique URL] [--adresses-par-plan N]
                        [--attente-base S] [--pages-par-seconde N]
                        [--relecture-complete]
       galeries-serveur commentaires|votes … (moderation, see below)

</translation>
    </message>
    <message>
        <source>Sert une galerie de dessins ASCII au navigateur Lumenar ASCII, sous
http://HÔTE:PORT/zaq/galeries/?aff=…

</source>
        <translation>Serves a gallery of ASCII-art drawings to the Lumenar ASCII browser, at
http://HOST:PORT/zaq/galeries/?aff=…

</translation>
    </message>
    <message>
        <source>  --galerie DOSSIER  dossier DOSSIER/&lt;catégorie&gt;/&lt;sous-catégorie&gt;/&lt;n&gt;.txt
                     (défaut : ./galerie) ; relu à la réception de SIGHUP
</source>
        <translation>  --galerie DIR      folder DIR/&lt;category&gt;/&lt;subcategory&gt;/&lt;n&gt;.txt
                     (default: ./galerie); read again on SIGHUP
</translation>
    </message>
    <message>
        <source>  --base FICHIER     base SQLite des votes et commentaires, créée au besoin
                     (défaut : ./galeries.sqlite), ou base PostgreSQL
                     partagée par plusieurs serveurs : postgresql://…
</source>
        <translation>  --base FILE        SQLite database of the votes and comments, created when
                     needed (default: ./galeries.sqlite), or a PostgreSQL
                     database shared by several servers: postgresql://…
</translation>
    </message>
    <message>
        <source>  --ecoute HÔTE:PORT adresse d&apos;écoute (défaut : 127.0.0.1:8642) ; le port 0
                     en choisit un libre. La première ligne écrite sur la
                     sortie d&apos;erreur est « Écoute sur HÔTE:PORT ».
</source>
        <translation>  --ecoute HOST:PORT address to listen on (default: 127.0.0.1:8642); port 0
                     picks a free one. The first line written to standard
                     error is « Écoute sur HOST:PORT ».
</translation>
    </message>
    <message>
        <source>  --fils N           requêtes servies en parallèle (défaut : selon la machine)
</source>
        <translation>  --fils N           requests served in parallel (default: from the machine)
</translation>
    </message>
    <message>
        <source>  --fils-reseau N    fils qui lisent et écrivent les connexions (défaut :
                     selon la machine)
</source>
        <translation>  --fils-reseau N    threads that read and write the connections (default:
                     from the machine)
</translation>
    </message>
    <message>
        <source>  --fils-recherche N recherches servies en parallèle, à part des autres
                     requêtes (défaut : selon la machine)
</source>
        <translation>  --fils-recherche N searches served in parallel, apart from the other
                     requests (default: from the machine)
</translation>
    </message>
    <message>
        <source>  --max-par-client N connexions ouvertes à la fois depuis une même adresse
                     (défaut : 32) ; au-delà, réponse 503 et fermeture
</source>
        <translation>  --max-par-client N connections open at once from one address
                     (default: 32); past it, a 503 answer and the connection
                     closed
</translation>
    </message>
    <message>
        <source>  --max-connexions N connexions ouvertes à la fois en tout (défaut : 10000) ;
                     au-delà, réponse 503 et fermeture
</source>
        <translation>  --max-connexions N connections open at once in all (default: 10000);
                     past it, a 503 answer and the connection closed
</translation>
    </message>
    <message>
        <source>  --requetes-par-connexion N  requêtes servies sur une même connexion gardée
                     ouverte (défaut : 1000) ; la dernière réponse la ferme
</source>
        <translation>  --requetes-par-connexion N  requests served on one kept-alive connection
                     (default: 1000); the last answer closes it
</translation>
    </message>
    <message>
        <source>  --delai-entetes S  secondes pour recevoir une requête (défaut : 10)
</source>
        <translation>  --delai-entetes S  seconds to receive a request (default: 10)
</translation>
    </message>
    <message>
        <source>  --delai-inactif S  secondes avant de fermer une connexion inactive
                     (défaut : 5)
</source>
        <translation>  --delai-inactif S  seconds before an idle connection is closed
                     (default: 5)
</translation>
    </message>
    <message>
        <source>  --mandataire ADRESSE  adresse d&apos;un mandataire inverse de confiance (nginx
                     devant plusieurs serveurs) ; ses requêtes nomment le
                     visiteur dans X-Forwarded-For (la dernière adresse),
                     qui vote et figure au journal ; répétable
</source>
        <translation>  --mandataire ADDRESS  address of a trusted reverse proxy (nginx in front
                     of several servers); its requests name the visitor in
                     X-Forwarded-For (the last address), who votes and is
                     logged; repeatable
</translation>
    </message>
    <message>
        <source>  --delai-arret S    à l&apos;arrêt, secondes laissées aux requêtes en cours pour
                     finir (défaut : 5)
</source>
        <translation>  --delai-arret S    on stopping, seconds given to the requests in flight to
                     finish (default: 5)
</translation>
    </message>
    <message>
        <source>  --commentaires-par-minute N  commentaires acceptés d&apos;une même adresse en
                     une minute (défaut : 5 ; 0 : sans limite)
</source>
        <translation>  --commentaires-par-minute N  comments accepted from one address in any
                     minute (default: 5; 0: no limit)
</translation>
    </message>
    <message>
        <source>  --commentaires-par-jour N  de même en une journée (défaut : 50 ; 0 : sans
                     limite)
</source>
        <translation>  --commentaires-par-jour N  the same over any day (default: 50; 0: no
                     limit)
</translation>
    </message>
    <message>
        <source>  --metriques-pour ADRESSE  adresse autorisée à lire /metriques, en plus de
                     la boucle locale ; répétable
</source>
        <translation>  --metriques-pour ADDRESS  address allowed to read /metriques, besides
                     loopback; repeatable
</translation>
    </message>
    <message>
        <source>  --journal-complet  le journal montre chaque requête entière, noms,
                     commentaires et mots cherchés compris (pour déboguer)
</source>
        <translation>  --journal-complet  the log shows each request whole, names, comments and
                     searched words included (for debugging)
</translation>
    </message>
    <message>
        <source>  --cache-reponses MIO  mémoire des réponses gardées (pages, recherches,
                     dessins) pour les requêtes suivantes, en Mio (défaut :
                     64) ; 0 n&apos;en garde aucune
</source>
        <translation>  --cache-reponses MIB  memory of the answers kept (pages, searches,
                     drawings) for the next requests, in MiB (default: 64);
                     0 keeps none
</translation>
    </message>
    <message>
        <source>  --adresse-publique URL  adresse publique du site (https://HÔTE[:PORT]),
                     dont partent les adresses de /robots.txt et de
                     /sitemap.xml (défaut : l&apos;hôte que nomme la requête,
                     ou X-Forwarded-Host et X-Forwarded-Proto d&apos;un mandataire)
</source>
        <translation>  --adresse-publique URL  public address of the site (https://HOST[:PORT]),
                     that the addresses of /robots.txt and /sitemap.xml
                     start with (default: the host the request names, or a
                     proxy&apos;s X-Forwarded-Host and X-Forwarded-Proto)
</translation>
    </message>
    <message>
        <source>  --adresses-par-plan N  adresses par fichier du plan du site (défaut et
                     maximum : 50000)
</source>
        <translation>  --adresses-par-plan N  addresses in each sitemap file (default and
                     maximum: 50000)
</translation>
    </message>
    <message>
        <source>  --attente-base S   sur PostgreSQL, secondes qu&apos;une requête attend au plus
                     une connexion à la base (défaut : 5) ; au-delà, refus
                     poli ou 503, et /sante répond 503
</source>
        <translation>  --attente-base S   on PostgreSQL, the longest a request waits for a
                     connection to the database, in seconds (default: 5);
                     past it, the polite refusal or a 503, and /sante
                     answers 503
</translation>
    </message>
    <message>
        <source>  --pages-par-seconde N  pages web servies à un même visiteur (une adresse
                     IPv4, un réseau IPv6 /64) par seconde, dix secondes
                     d&apos;avance permises (défaut : 20 ; 0 : sans limite) ;
                     au-delà, réponse 429 avec Retry-After
</source>
        <translation>  --pages-par-seconde N  web pages served to one visitor (an IPv4 address,
                     an IPv6 /64 network) a second, ten seconds&apos; worth at
                     once (default: 20; 0: no limit); past it, a 429 answer
                     with Retry-After
</translation>
    </message>
    <message>
        <source>  --relecture-complete  SIGHUP relit chaque fichier de dessin ; sans elle,
                     un fichier dont la taille, l&apos;inode et les dates n&apos;ont
                     pas changé n&apos;est pas relu (pour les systèmes de
                     fichiers aux dates peu fiables)
</source>
        <translation>  --relecture-complete  SIGHUP reads every drawing file again; without it,
                     a file whose size, inode and times have not changed is
                     not read again (for file systems whose times cannot be
                     trusted)
</translation>
    </message>
    <message>
        <source>  --help             cette aide

</source>
        <translation>  --help             this help

</translation>
    </message>
    <message>
        <source>/sante répond 200 quand la base lit et écrit, 503 sinon ; /metriques donne
les compteurs au format texte de Prometheus.

</source>
        <translation>/sante answers 200 when the database reads and writes, 503 otherwise;
/metriques gives the counters in Prometheus&apos; text format.

</translation>
    </message>
    <message>
        <source>Une ligne par requête est écrite sur la sortie d&apos;erreur. SIGINT ou SIGTERM
arrêtent le serveur : il n&apos;accepte plus de connexion, répond aux requêtes en
cours (au plus --delai-arret secondes), puis s&apos;arrête ; un second signal
l&apos;arrête aussitôt.

</source>
        <translation>One line per request is written to standard error, in French (tools read
it). SIGINT or SIGTERM stop the server: it takes no new connection, answers
the requests in flight (for at most --delai-arret seconds), then stops; a
second signal stops it at once.

</translation>
    </message>
    <message>
        <source>Modération, pendant que les serveurs tournent sur la même base :
</source>
        <translation>Moderation, while the servers run on the same database:
</translation>
    </message>
    <message>
        <source>  galeries-serveur commentaires liste --base BASE [--dessin CAT/SOUS/N.txt]
                   [--adresse ADRESSE]
      un commentaire par ligne : identifiant, date, adresse, dessin, nom et
      texte, séparés par des tabulations
</source>
        <translation>  galeries-serveur commentaires liste --base BASE [--dessin CAT/SUB/N.txt]
                   [--adresse ADDRESS]
      one comment a line: identifier, date, address, drawing, name and
      text, separated by tabs
</translation>
    </message>
    <message>
        <source>  galeries-serveur commentaires supprime --base BASE ID…
</source>
        <translation>  galeries-serveur commentaires supprime --base BASE ID…
</translation>
    </message>
    <message>
        <source>  galeries-serveur votes liste --base BASE [--dessin CAT/SOUS/N.txt]
                   [--adresse ADRESSE]
      un vote par ligne : date, adresse, dessin et note, séparés par des
      tabulations
</source>
        <translation>  galeries-serveur votes liste --base BASE [--dessin CAT/SUB/N.txt]
                   [--adresse ADDRESS]
      one vote a line: date, address, drawing and rating, separated by
      tabs
</translation>
    </message>
    <message>
        <source>  galeries-serveur votes supprime --base BASE [--dessin CAT/SOUS/N.txt]
                   [--adresse ADRESSE]
</source>
        <translation>  galeries-serveur votes supprime --base BASE [--dessin CAT/SUB/N.txt]
                   [--adresse ADDRESS]
</translation>
    </message>
    <message>
        <source>BASE est celle que prend --base : fichier SQLite ou postgresql://…
Le dessin s&apos;écrit CAT/SOUS/N.txt ou CAT/SOUS/N, comme les pages web.
ADRESSE désigne un visiteur : une adresse IPv4, ou tout le réseau /64 d&apos;une
adresse IPv6, comme le comptent le vote unique et les limites ; ou un réseau
écrit ADRESSE/LONGUEUR (2001:db8::/48, 192.0.2.0/24), toutes ses adresses.
</source>
        <translation>BASE is what --base takes: an SQLite file or postgresql://…
The drawing is written CAT/SUB/N.txt or CAT/SUB/N, as the web pages write it.
ADDRESS names a visitor: an IPv4 address, or the whole /64 network of an IPv6
address, as the one vote and the limits count them; or a network written
ADDRESS/LENGTH (2001:db8::/48, 192.0.2.0/24), every address in it.
</translation>
    </message>
</context>
<context>
    <name>PagesWeb</name>
    <message>
        <source>Trop de pages demandées à la fois, réessayez dans un moment.</source>
        <translation>Too many pages asked for at once, try again in a moment.</translation>
    </message>
    <message>
        <source>Français</source>
        <comment>le nom de la langue de la traduction, écrit dans cette langue</comment>
        <translation>English</translation>
    </message>
    <message>
        <source>%1 — Galerie ASCII</source>
        <translation>%1 — ASCII Gallery</translation>
    </message>
    <message>
        <source>%1 : des dessins faits de caractères, à regarder ici et à ouvrir dans Lumenar ASCII pour les noter, les commenter et les imprimer.</source>
        <translation>%1: drawings made of characters, to look at here and to open in Lumenar ASCII to rate, comment on and print them.</translation>
    </message>
    <message>
        <source>Galerie ASCII</source>
        <translation>ASCII Gallery</translation>
    </message>
    <message>
        <source>Rechercher dans la galerie</source>
        <translation>Search the gallery</translation>
    </message>
    <message>
        <source>Un mot, un nom…</source>
        <translation>A word, a name…</translation>
    </message>
    <message>
        <source>Rechercher</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Vous êtes ici</source>
        <translation>You are here</translation>
    </message>
    <message>
        <source>Noter et commenter les dessins, les imprimer : ouvrez-les dans Lumenar ASCII.</source>
        <translation>To rate, comment on and print the drawings, open them in Lumenar ASCII.</translation>
    </message>
    <message>
        <source>Page introuvable</source>
        <translation>Page not found</translation>
    </message>
    <message>
        <source>Cette adresse ne mène à aucune page de la galerie. Le dessin a peut-être été retiré.</source>
        <translation>This address leads to no page of the gallery. The drawing may have been removed.</translation>
    </message>
    <message>
        <source>Retour à l&apos;accueil</source>
        <translation>Back to the home page</translation>
    </message>
    <message>
        <source>Accueil</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Page déplacée</source>
        <translation>Page moved</translation>
    </message>
    <message>
        <source>Nouvelle adresse</source>
        <translation>New address</translation>
    </message>
    <message>
        <source>Ouvrir dans Lumenar ASCII</source>
        <translation>Open in Lumenar ASCII</translation>
    </message>
    <message>
        <source>%1 dessin</source>
        <translation>%1 drawing</translation>
    </message>
    <message>
        <source>%1 dessins</source>
        <translation>%1 drawings</translation>
    </message>
    <message>
        <source>Galerie de dessins ASCII</source>
        <translation>Gallery of ASCII-art drawings</translation>
    </message>
    <message>
        <source>%1 catégorie</source>
        <translation>%1 category</translation>
    </message>
    <message>
        <source>%1 catégories</source>
        <translation>%1 categories</translation>
    </message>
    <message>
        <source>%1 sous-catégorie</source>
        <translation>%1 subcategory</translation>
    </message>
    <message>
        <source>%1 sous-catégories</source>
        <translation>%1 subcategories</translation>
    </message>
    <message>
        <source>Aucun dessin dans cette sous-catégorie pour l&apos;instant.</source>
        <translation>No drawing in this subcategory yet.</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>← Page précédente</source>
        <translation>← Previous page</translation>
    </message>
    <message>
        <source>Page %1 sur %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Page suivante →</source>
        <translation>Next page →</translation>
    </message>
    <message>
        <source>Pas encore de note (aucun vote).</source>
        <translation>Not rated yet (no vote).</translation>
    </message>
    <message>
        <source>,</source>
        <comment>le séparateur décimal de la note moyenne</comment>
        <translation>.</translation>
    </message>
    <message>
        <source>Note : %1 sur 5</source>
        <translation>Rating: %1 out of 5</translation>
    </message>
    <message>
        <source>(basé sur %1 votes)</source>
        <translation>(from %1 votes)</translation>
    </message>
    <message>
        <source>(basé sur %1 vote)</source>
        <translation>(from %1 vote)</translation>
    </message>
    <message>
        <source>%1/%2/%3 à %4:%5</source>
        <comment>la date d&apos;un commentaire : jour, mois, année, heure, minute</comment>
        <translation>%3-%2-%1 at %4:%5</translation>
    </message>
    <message>
        <source>, le %1 :</source>
        <translation>, on %1:</translation>
    </message>
    <message>
        <source>Dessin %1</source>
        <translation>Drawing %1</translation>
    </message>
    <message>
        <source>Commentaires (%1)</source>
        <translation>Comments (%1)</translation>
    </message>
    <message>
        <source>Aucun commentaire pour ce dessin.</source>
        <translation>No comment on this drawing yet.</translation>
    </message>
    <message>
        <source>Recherche</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Tapez un mot d&apos;un dessin, d&apos;une catégorie ou d&apos;une sous-catégorie.</source>
        <translation>Type a word of a drawing, a category or a subcategory.</translation>
    </message>
    <message>
        <source>Recherche : %1</source>
        <translation>Search: %1</translation>
    </message>
    <message>
        <source>%1 élément trouvé</source>
        <translation>%1 item found</translation>
    </message>
    <message>
        <source>%1 éléments trouvés</source>
        <translation>%1 items found</translation>
    </message>
    <message>
        <source>Catégories</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>Sous-catégories</source>
        <translation>Subcategories</translation>
    </message>
    <message>
        <source>Dessins</source>
        <translation>Drawings</translation>
    </message>
    <message>
        <source>Service indisponible</source>
        <translation>Service unavailable</translation>
    </message>
    <message>
        <source>Indisponible</source>
        <translation>Unavailable</translation>
    </message>
    <message>
        <source>Le serveur n&apos;a pas pu répondre, réessayez plus tard.</source>
        <translation>The server could not answer, try again later.</translation>
    </message>
    <message>
        <source>Dessins voisins</source>
        <translation>Neighbouring drawings</translation>
    </message>
</context>
<context>
    <name>QWidgetTextControl</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
</context>
</TS>
