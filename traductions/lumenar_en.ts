<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr_FR">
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
    <name>boites</name>
    <message>
        <source>Erreur n°</source>
        <extracomment>The error box&apos;s title, followed at once by the error&apos;s number.</extracomment>
        <translation>Error </translation>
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
