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
                     seuls les dossiers où le noyau a signalé un changement
                     (inotify) sont relistés, et un fichier dont la taille,
                     l&apos;inode et les dates n&apos;ont pas changé n&apos;est pas relu
                     (pour les systèmes de fichiers aux dates peu fiables)
</source>
        <translation>  --relecture-complete  SIGHUP reads every drawing file again; without it,
                     only the folders the kernel reported as changed (inotify)
                     are listed again, and a file whose size, inode and times
                     have not changed is not read again (for file systems
                     whose times cannot be trusted)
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
    <name>CadreCommentaires</name>
    <message>
        <source>Commentaires</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>Nom/Email :</source>
        <translation>Name/Email:</translation>
    </message>
    <message>
        <source>Commentaire :</source>
        <translation>Comment:</translation>
    </message>
    <message>
        <source>=&gt; Ajouter</source>
        <translation>=&gt; Add</translation>
    </message>
    <message>
        <source>Chargement...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>Chargement des commentaires pour &apos;%1&apos;...</source>
        <translation>Loading the comments for &apos;%1&apos;...</translation>
    </message>
    <message>
        <source>Terminé.</source>
        <translation>Done.</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Tous les champs sont obligatoires !</source>
        <translation>All fields are required.</translation>
    </message>
    <message>
        <source>Envoi d&apos;un commentaire pour &apos;%1&apos;...</source>
        <translation>Sending a comment for &apos;%1&apos;...</translation>
    </message>
    <message>
        <source>Commentaire</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Commentaire ajouté</source>
        <translation>Comment added.</translation>
    </message>
    <message>
        <source>Evaluation</source>
        <translation>Rating</translation>
    </message>
    <message>
        <source>Erreur : %1</source>
        <translation>Error: %1</translation>
    </message>
</context>
<context>
    <name>ChoixGalerie</name>
    <message>
        <source>Galerie</source>
        <translation>Gallery</translation>
    </message>
    <message>
        <source>Adresse du serveur :</source>
        <translation>Server address:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Decompression</name>
    <message>
        <source>Réponse compressée plusieurs fois (%1) : non prise en charge.</source>
        <translation>Response compressed more than once (%1): not supported.</translation>
    </message>
    <message>
        <source>Réponse compressée en « %1 » : codage non pris en charge.</source>
        <translation>Response compressed with “%1”: unsupported encoding.</translation>
    </message>
    <message>
        <source>Réponse compressée (%1) illisible : données corrompues.</source>
        <translation>Unreadable compressed response (%1): corrupt data.</translation>
    </message>
    <message>
        <source>Réponse compressée (%1) incomplète.</source>
        <translation>Incomplete compressed response (%1).</translation>
    </message>
</context>
<context>
    <name>Explorateur</name>
    <message>
        <source>Connexion</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Stats serveur</source>
        <translation>Server Stats</translation>
    </message>
    <message>
        <source>Recherche</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>OK (recherche)</source>
        <translation>OK (search)</translation>
    </message>
    <message>
        <source>Galeries</source>
        <translation>Galleries</translation>
    </message>
    <message>
        <source>Galeries ZAQ</source>
        <translation>ZAQ Galleries</translation>
    </message>
    <message>
        <source> Pour choisir une autre galerie : menu Serveur, Galerie...</source>
        <extracomment>Added after the refusal&apos;s log line: the menu and item as they read.</extracomment>
        <translation> To choose another gallery: Server menu, Gallery...</translation>
    </message>
    <message>
        <source>%1 catégories et %2 sous catégories pour un total de %3 dessins !</source>
        <translation>%1 categories and %2 subcategories, %3 drawings in all!</translation>
    </message>
</context>
<context>
    <name>FenetreApercu</name>
    <message>
        <source>Aperçu avant  impression</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>Zoom avant</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Zoom arrière</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Taille de la police :</source>
        <translation>Font size:</translation>
    </message>
    <message>
        <source>Orientation :</source>
        <translation>Orientation:</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Paysage</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>Imprimante</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Aucune imrimante trouvée !</source>
        <translation>No printer found.</translation>
    </message>
    <message>
        <source>Taille incorrecte !</source>
        <translation>Invalid font size.</translation>
    </message>
    <message>
        <source>L&apos;imprimante « %1 » est introuvable.</source>
        <translation>The printer “%1” cannot be found.</translation>
    </message>
    <message>
        <source>L&apos;impression sur « %1 » n&apos;a pas pu commencer.</source>
        <translation>Printing on “%1” could not start.</translation>
    </message>
    <message>
        <source>Le document n&apos;a pas pu être remis à « %1 ».</source>
        <translation>The document could not be handed to “%1”.</translation>
    </message>
    <message>
        <source>Impression lancée sur &apos;%1&apos; !</source>
        <translation>Sent to the printer “%1”.</translation>
    </message>
</context>
<context>
    <name>FenetreDessin</name>
    <message>
        <source>Actions...</source>
        <translation>Actions...</translation>
    </message>
    <message>
        <source>Ajouter favoris</source>
        <translation>Add to Favorites</translation>
    </message>
    <message>
        <source>Ajoute le dessin aux favoris...</source>
        <translation>Add this drawing to the favorites</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Zoom :</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Zoom +</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Zoom -</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Note actuelle :</source>
        <translation>Current rating:</translation>
    </message>
    <message>
        <source>Chargement...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>Noter :</source>
        <translation>Rate:</translation>
    </message>
    <message>
        <source>Noter : %1</source>
        <translation>Rate: %1</translation>
    </message>
    <message>
        <source>Commentaires (%1) :</source>
        <translation>Comments (%1):</translation>
    </message>
    <message>
        <source>Voir/Déposer</source>
        <translation>View/Add</translation>
    </message>
    <message>
        <source>Dessin</source>
        <translation>Drawing</translation>
    </message>
    <message>
        <source>Visualisation de : %1</source>
        <translation>Viewing: %1</translation>
    </message>
    <message numerus="yes">
        <source>(basé sur %1 votes)</source>
        <translation>
            <numerusform>(based on %1 vote)</numerusform>
            <numerusform>(based on %1 votes)</numerusform>
        </translation>
    </message>
    <message>
        <source>fichier introuvable</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>Note : %1/5</source>
        <translation>Rating: %1/5</translation>
    </message>
    <message>
        <source>Note : %1 sur 5</source>
        <translation>Rating: %1 out of 5</translation>
    </message>
    <message>
        <source>Evaluation</source>
        <translation>Rating</translation>
    </message>
    <message>
        <source>Vous avez déjà voté pour ce dessin !</source>
        <translation>You have already voted for this drawing.</translation>
    </message>
    <message>
        <source>Envoi de la note &apos;%1&apos; pour &apos;%2&apos;...</source>
        <translation>Sending the rating &apos;%1&apos; for &apos;%2&apos;...</translation>
    </message>
    <message>
        <source>Terminé.</source>
        <translation>Done.</translation>
    </message>
    <message>
        <source>Merci d&apos;avoir voté pour ce dessin !</source>
        <translation>Thank you for voting for this drawing!</translation>
    </message>
    <message>
        <source>Erreur lors du vote : %1</source>
        <translation>Voting failed: %1</translation>
    </message>
    <message>
        <source>Argument ou appel de procédure incorrect.</source>
        <translation>Invalid procedure call or argument.</translation>
    </message>
    <message>
        <source>Impossible d&apos;ouvrir le Presse-papiers.</source>
        <translation>Cannot open the clipboard.</translation>
    </message>
    <message>
        <source>Copier...</source>
        <translation>Copy...</translation>
    </message>
    <message>
        <source>Copier le lien...</source>
        <translation>Copy Link...</translation>
    </message>
    <message>
        <source>Copier le lien (HTML)...</source>
        <translation>Copy Link (HTML)...</translation>
    </message>
    <message>
        <source>Enregistrer...</source>
        <translation>Save As...</translation>
    </message>
    <message>
        <source>Imprimer...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>Ouvrir avec ZAQ...</source>
        <translation>Open with ZAQ...</translation>
    </message>
    <message>
        <source>Ouvrir avec le bloc-notes...</source>
        <translation>Open in Text Editor...</translation>
    </message>
    <message>
        <source>Copié. (%1)</source>
        <translation>Copied to the clipboard: %1</translation>
    </message>
    <message>
        <source>Fichier texte destination...</source>
        <translation>Save Drawing As</translation>
    </message>
    <message>
        <source>Fichier TXT (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>Erreur n°%1</source>
        <translation>Error %1</translation>
    </message>
    <message>
        <source>Erreur : %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>Impossible de lancer l&apos;impression !</source>
        <translation>Could not start printing.</translation>
    </message>
</context>
<context>
    <name>FenetrePrincipale</name>
    <message>
        <source>Journal</source>
        <extracomment>The activity log pane.</extracomment>
        <translation>Log</translation>
    </message>
    <message>
        <source>Cliquez sur Connexion...</source>
        <translation>Click Connect...</translation>
    </message>
    <message>
        <source>Déconnecté.</source>
        <translation>Disconnected.</translation>
    </message>
    <message>
        <source>&amp;Serveur</source>
        <translation>&amp;Server</translation>
    </message>
    <message>
        <source>&amp;Connexion</source>
        <translation>&amp;Connect</translation>
    </message>
    <message>
        <source>&amp;Stats serveur</source>
        <translation>Server &amp;Statistics</translation>
    </message>
    <message>
        <source>&amp;Journaux</source>
        <translation>&amp;Logs</translation>
    </message>
    <message>
        <source>&amp;Executer un lien...</source>
        <translation>&amp;Open a Link...</translation>
    </message>
    <message>
        <source>&amp;Galerie...</source>
        <translation>&amp;Gallery...</translation>
    </message>
    <message>
        <source>&amp;Quitter</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Affichage</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Explorateur</source>
        <translation>Explorer</translation>
    </message>
    <message>
        <source>Fe&amp;nêtre</source>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>Cascade</source>
        <translation>Cascade</translation>
    </message>
    <message>
        <source>Mosaïque horizontale</source>
        <translation>Tile Horizontally</translation>
    </message>
    <message>
        <source>Mosaïque verticale</source>
        <translation>Tile Vertically</translation>
    </message>
    <message>
        <source>Réorganiser les icônes</source>
        <translation>Arrange Icons</translation>
    </message>
    <message>
        <source>Fermer tout</source>
        <translation>Close All</translation>
    </message>
    <message>
        <source>&amp;?</source>
        <extracomment>The help menu.</extracomment>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>A &amp;propos...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>Entrez le lien :</source>
        <translation>Enter the link:</translation>
    </message>
    <message>
        <source>A propos de...</source>
        <translation>About Lumenar ASCII</translation>
    </message>
    <message>
        <source>Navigateur des galeries de dessins ASCII — ZaqStudio.</source>
        <translation>ASCII art gallery browser — ZaqStudio.</translation>
    </message>
    <message>
        <source>Quitter ?</source>
        <translation>Quit?</translation>
    </message>
    <message>
        <source>Êtes-vous sûr ?</source>
        <translation>Are you sure?</translation>
    </message>
</context>
<context>
    <name>FenetreRecherche</name>
    <message>
        <source>Catégorie</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>Sous-catégorie</source>
        <translation>Subcategory</translation>
    </message>
    <message>
        <source>Dessin</source>
        <translation>Drawing</translation>
    </message>
    <message>
        <source>Recherche</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>OK (recherche)</source>
        <translation>OK (search)</translation>
    </message>
    <message>
        <source>Résultats</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Catégorie/Sous Catégorie</source>
        <translation>Category/Subcategory</translation>
    </message>
    <message>
        <source>Recherche de &apos;%1&apos; en cours...</source>
        <translation>Searching for &apos;%1&apos;...</translation>
    </message>
    <message>
        <source>Recherche en cours...</source>
        <translation>Searching...</translation>
    </message>
    <message numerus="yes">
        <source>Recherche terminée (%1 rép.)</source>
        <translation>
            <numerusform>Search finished (%1 result)</numerusform>
            <numerusform>Search finished (%1 results)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Recherche terminée (%1 réps.)</source>
        <translation>
            <numerusform>Search finished (%1 result)</numerusform>
            <numerusform>Search finished (%1 results)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 élément trouvé !</source>
        <translation>
            <numerusform>%1 item found</numerusform>
            <numerusform>%1 items found</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 éléments trouvés !</source>
        <translation>
            <numerusform>%1 item found</numerusform>
            <numerusform>%1 items found</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FenetreStatistiques</name>
    <message>
        <source>Statistiques et infos sur le serveur des galeries</source>
        <translation>Gallery Server Statistics and Information</translation>
    </message>
    <message>
        <source>Dessin</source>
        <translation>Drawing</translation>
    </message>
    <message>
        <source>Chargement...</source>
        <translation>Loading...</translation>
    </message>
</context>
<context>
    <name>FeuilleApercu</name>
    <message>
        <source>Taille de police incorrecte : %1 points.</source>
        <translation>Invalid font size: %1 points.</translation>
    </message>
</context>
<context>
    <name>HistoriqueFavoris</name>
    <message>
        <source>Historique :</source>
        <translation>History:</translation>
    </message>
    <message>
        <source>Favoris :</source>
        <translation>Favorites:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>OK (historique)</source>
        <translation>OK (history)</translation>
    </message>
    <message>
        <source>OK (favoris)</source>
        <translation>OK (favorites)</translation>
    </message>
</context>
<context>
    <name>LigneDeCommande</name>
    <message>
        <source>Usage : lumenar-ascii [LIEN]
Navigateur d&apos;une galerie en ligne de dessins ASCII.

  LIEN        un lien zaq:, par exemple zaq://Animaux/Chats/1, ouvert une fois
              connecté ; si le navigateur tourne déjà, c&apos;est lui qui l&apos;ouvre
  -h, --help  affiche cette aide et s&apos;arrête
  --version   affiche la version et s&apos;arrête

LUMENAR_SERVEUR=HÔTE[:PORT] : serveur de la galerie (défaut : 127.0.0.1:8642).
La langue suit celle du système (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
</source>
        <translation>Usage: lumenar-ascii [LINK]
Browser of an on-line gallery of ASCII-art drawings.

  LINK        a zaq: link, for example zaq://Animaux/Chats/1, opened once
              connected; when the browser already runs, that one opens it
  -h, --help  show this help and exit
  --version   show the version and exit

LUMENAR_SERVEUR=HOST[:PORT]: the gallery server (default: 127.0.0.1:8642).
The language follows the system&apos;s (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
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
    <name>boites</name>
    <message>
        <source>Erreur n°</source>
        <extracomment>The error box&apos;s title, followed at once by the error&apos;s number.</extracomment>
        <translation>Error </translation>
    </message>
</context>
<context>
    <name>demarrage</name>
    <message>
        <source>travail trop volumineux pour l&apos;aperçu (%1 Mo, au plus %2 Mo).</source>
        <translation>job too large for the preview (%1 MB, at most %2 MB).</translation>
    </message>
    <message>
        <source>Usage : kopi TRAVAIL
Aperçu avant impression des dessins de Lumenar ASCII : montre TRAVAIL, un
fichier « .kopi » écrit par le navigateur lumenar-ascii, le supprime dès qu&apos;il
l&apos;a lu, et l&apos;imprime sur l&apos;imprimante choisie dans sa fenêtre.

  -h, --help  affiche cette aide et s&apos;arrête
  --version   affiche la version et s&apos;arrête
</source>
        <translation>Usage: kopi JOB
Print preview of the Lumenar ASCII drawings: shows JOB, a &quot;.kopi&quot; file written
by the lumenar-ascii browser, deletes it once read, and prints it on the printer
chosen in its window.

  -h, --help  show this help and exit
  --version   show the version and exit
</translation>
    </message>
    <message>
        <source>c&apos;est un dossier, pas un travail d&apos;impression.</source>
        <translation>this is a folder, not a print job.</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un travail d&apos;impression (fichier « %1 »).</source>
        <translation>this is not a print job (a “%1” file).</translation>
    </message>
    <message>
        <source>mémoire insuffisante pour lire le travail.</source>
        <translation>not enough memory to read the job.</translation>
    </message>
</context>
<context>
    <name>demarreur</name>
    <message>
        <source>Impossible de lancer le programme « %1 ».</source>
        <translation>Cannot start the program “%1”.</translation>
    </message>
</context>
<context>
    <name>erreurs</name>
    <message>
        <source>Mémoire insuffisante.</source>
        <translation>Out of memory.</translation>
    </message>
    <message>
        <source>L&apos;indice n&apos;appartient pas à la sélection.</source>
        <translation>Index out of range.</translation>
    </message>
    <message>
        <source>Vous devez être connecté.</source>
        <translation>You must be connected.</translation>
    </message>
    <message>
        <source>Erreur d&apos;accès au fichier « %1 » : %2</source>
        <translation>Cannot access the file “%1”: %2</translation>
    </message>
</context>
<context>
    <name>kopi</name>
    <message>
        <source>Erreur n°%1</source>
        <translation>Error %1</translation>
    </message>
    <message>
        <source>fichier introuvable.</source>
        <translation>file not found.</translation>
    </message>
    <message>
        <source>permission refusée.</source>
        <translation>permission denied.</translation>
    </message>
    <message>
        <source>système de fichiers en lecture seule.</source>
        <translation>read-only file system.</translation>
    </message>
    <message>
        <source>fichier en cours d&apos;utilisation.</source>
        <translation>file in use.</translation>
    </message>
</context>
<context>
    <name>liens</name>
    <message>
        <source>Syntaxe du lien incorrecte !</source>
        <translation>Invalid link syntax.</translation>
    </message>
    <message>
        <source>Exécution du lien &apos;zaq://%1&apos;...</source>
        <translation>Opening the link &apos;zaq://%1&apos;...</translation>
    </message>
    <message>
        <source>Lien exécuté.</source>
        <translation>Link opened.</translation>
    </message>
    <message>
        <source>[LIEN]Erreur n°</source>
        <translation>[LINK]Error </translation>
    </message>
</context>
<context>
    <name>recherche</name>
    <message>
        <source>Catégorie</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>Sous-catégorie</source>
        <translation>Subcategory</translation>
    </message>
    <message>
        <source>Dessin</source>
        <translation>Drawing</translation>
    </message>
</context>
<context>
    <name>serveur</name>
    <message>
        <source>Erreur : %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>Connexion...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Connecté. Réception de la liste...</source>
        <translation>Connected. Receiving the list...</translation>
    </message>
    <message>
        <source>Liste reçue (%1 Ko).</source>
        <translation>List received (%1 KB).</translation>
    </message>
    <message>
        <source>Obtention des infos...</source>
        <translation>Getting the figures...</translation>
    </message>
    <message>
        <source>Infos reçues.</source>
        <translation>Figures received.</translation>
    </message>
    <message>
        <source>Réception de la liste...</source>
        <translation>Receiving the list...</translation>
    </message>
    <message>
        <source>Réception du dessin...</source>
        <translation>Receiving the drawing...</translation>
    </message>
    <message>
        <source>Dessin reçu (%1 Ko).</source>
        <translation>Drawing received (%1 KB).</translation>
    </message>
</context>
<context>
    <name>telechargement</name>
    <message>
        <source>%1 Mo</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Réponse trop grande : %1 annoncés, la limite est de %2.</source>
        <translation>Response too large: %1 announced, the limit is %2.</translation>
    </message>
    <message>
        <source>Réponse trop grande : plus de %1.</source>
        <translation>Response too large: more than %1.</translation>
    </message>
    <message>
        <source>Écriture impossible dans « %1 » : %2.</source>
        <translation>Cannot write to “%1”: %2.</translation>
    </message>
    <message>
        <source>Le serveur a répondu %1%2.</source>
        <translation>The server answered %1%2.</translation>
    </message>
    <message>
        <source>Proxy injoignable pour %1 : %2.</source>
        <translation>Proxy unreachable for %1: %2.</translation>
    </message>
    <message>
        <source>Certificat non reconnu pour %1 : %2.</source>
        <translation>Untrusted certificate for %1: %2.</translation>
    </message>
    <message>
        <source>Connexion sécurisée impossible avec %1 : %2.</source>
        <translation>Secure connection to %1 failed: %2.</translation>
    </message>
    <message>
        <source>Connexion refusée par %1.</source>
        <translation>Connection refused by %1.</translation>
    </message>
    <message>
        <source>Serveur introuvable : %1.</source>
        <translation>Server not found: %1.</translation>
    </message>
    <message>
        <source>Adresse injoignable : %1 (%2).</source>
        <translation>Address unreachable: %1 (%2).</translation>
    </message>
    <message>
        <source>Connexion fermée par %1 avant la fin de la réponse.</source>
        <translation>Connection closed by %1 before the end of the response.</translation>
    </message>
    <message>
        <source>Connexion impossible avec %1 : %2.</source>
        <translation>Cannot connect to %1: %2.</translation>
    </message>
    <message>
        <source>En-têtes trop grands reçus de %1 : plus de %2 Ko.</source>
        <translation>Headers from %1 too large: more than %2 KB.</translation>
    </message>
    <message>
        <source>Trop de réponses intermédiaires (1xx) reçues de %1 : plus de %2.</source>
        <translation>Too many interim responses (1xx) from %1: more than %2.</translation>
    </message>
    <message>
        <source>Réponse illisible de %1 : ce n&apos;est pas du HTTP valide.</source>
        <translation>Unreadable response from %1: not valid HTTP.</translation>
    </message>
    <message>
        <source>Délai dépassé : %1 n&apos;a rien envoyé pendant %2.</source>
        <translation>Timed out: %1 sent nothing for %2.</translation>
    </message>
    <message>
        <source>Délai dépassé : la requête a duré plus de %1.</source>
        <translation>Timed out: the request took more than %1.</translation>
    </message>
    <message>
        <source>Le proxy %1 a répondu %2.</source>
        <translation>The proxy %1 answered %2.</translation>
    </message>
    <message>
        <source>Un autre téléchargement est en cours.</source>
        <translation>Another download is in progress.</translation>
    </message>
    <message>
        <source>Adresse invalide : %1</source>
        <translation>Invalid address: %1</translation>
    </message>
    <message>
        <source>Adresse non prise en charge : %1</source>
        <translation>Unsupported address: %1</translation>
    </message>
    <message>
        <source>Trop de redirections (plus de %1).</source>
        <translation>Too many redirects (more than %1).</translation>
    </message>
    <message>
        <source>Redirection refusée de https vers une adresse non sécurisée.</source>
        <translation>Redirect from https to an insecure address refused.</translation>
    </message>
</context>
</TS>
