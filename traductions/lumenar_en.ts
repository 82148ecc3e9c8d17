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
</TS>
