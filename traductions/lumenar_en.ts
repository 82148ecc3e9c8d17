<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr_FR">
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
