// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/cadrecommentaires.h"

#include "gallery/serveur.h"
#include "links/balises.h"
#include "platform/boites.h"
#include "platform/hote.h"
#include "platform/plateforme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <utility>

namespace {
// Fills the comments panel, fetches its list and posts new comments. The panel starts empty and
// hidden; construit makes the controls once, and the other methods test zoneCommentaires to know
// whether the form exists. envoie checks the text, makes one line of it and posts it, then calls
// actualise to fetch the list again when the server accepts. Both requests use nomFichier_, so
// definitFichier has to come before them. Positions are in design units, which px turns into
// pixels.
constexpr int kLongueurCommentaire = 255;

QLabel* etiquetteGrasse(const QString& texte, QWidget* parent, double g, double h, double l,
                        double ht) {
    auto* e = new QLabel(texte, parent);
    e->setFont(plateforme::police(QStringLiteral("MS Sans Serif"), 8.25, true));
    e->setAttribute(Qt::WA_TranslucentBackground);
    plateforme::place(e, g, h, l, ht);
    return e;
}
} // namespace

CadreCommentaires::CadreCommentaires(QWidget* fenetre) : QGroupBox(tr("Commentaires"), fenetre) {
    plateforme::place(this, 5520, 960, 4455, 5175);
    // An explicit hide keeps Qt from showing the panel along with its parent. It goes through
    // setVisible(false), which makes no controls.
    hide();
    setObjectName(QStringLiteral("cadreCommentaires"));
}

// show() comes here too, as setVisible(true). The controls are made before the base class shows
// the panel, because a child added to a visible parent stays hidden until it is shown itself.
void CadreCommentaires::setVisible(bool visible) {
    if (visible)
        construit();
    QGroupBox::setVisible(visible);
}

void CadreCommentaires::construit() {
    if (zoneCommentaires)
        return;
    using plateforme::place;
    etiquetteNom = etiquetteGrasse(tr("Nom/Email :"), this, 240, 360, 1050, 195);
    champNom = new QLineEdit(this);
    champNom->setAccessibleName(etiquetteNom->text());
    place(champNom, 1440, 360, 2775, 285);
    etiquetteCommentaire = etiquetteGrasse(tr("Commentaire :"), this, 240, 600, 1215, 195);
    champCommentaire = new QPlainTextEdit(this);
    champCommentaire->setAccessibleName(etiquetteCommentaire->text());
    champCommentaire->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A comment is one short text: Tab goes on to the button, as in a form.
    champCommentaire->setTabChangesFocus(true);
    place(champCommentaire, 240, 840, 3975, 735);
    limiteCommentaire();
    boutonEnvoyer = new QPushButton(tr("=> Ajouter"), this);
    place(boutonEnvoyer, 3000, 1680, 1215, 255);
    connect(boutonEnvoyer, &QPushButton::clicked, this, &CadreCommentaires::envoie);
    // Created last of the controls, so a test that finds it set can rely on the others.
    zoneCommentaires = new QTextEdit(this);
    zoneCommentaires->setAccessibleName(tr("Commentaires"));
    zoneCommentaires->setAcceptRichText(false);
    zoneCommentaires->setReadOnly(true);
    zoneCommentaires->setLineWrapMode(QTextEdit::WidgetWidth);
    zoneCommentaires->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(zoneCommentaires, 120, 2160, 4215, 2295);
    const std::pair<QObject*, const char*> noms[] = {
        {etiquetteNom, "etiquetteNom"},
        {champNom, "champNom"},
        {etiquetteCommentaire, "etiquetteCommentaire"},
        {champCommentaire, "champCommentaire"},
        {boutonEnvoyer, "boutonEnvoyer"},
        {zoneCommentaires, "zoneCommentaires"},
    };
    for (const auto& [controle, nom] : noms)
        controle->setObjectName(QLatin1String(nom));
    // As the window made its own: captions as wide as their texts, the box as tall as the
    // panel, the keyboard's way through after what the window put before the panel.
    plateforme::elargitAuxTextes(this);
    faitPlaceAuxTextes();
    // ajusteHauteur could size only the panel while there was no form; giving it the same height
    // again now sizes the comments box.
    ajusteHauteur(height());
    if (avant_)
        ordreTabulation(avant_);
}

void CadreCommentaires::faitPlaceAuxTextes() {
    if (!zoneCommentaires)
        return;
    using plateforme::px;
    // A longer name caption narrows the name box, whose right edge stays; a wider button
    // keeps its right edge too.
    const int droite = px(1440 + 2775);
    // In design units, a caption whose text ends at 1600 puts the box at 1645, with 4215 - 1645 =
    // 2570 left for its width. The box keeps at least 600, even if its right edge then has to
    // move.
    const int gauche =
        qMax(px(1440), etiquetteNom->x() + etiquetteNom->sizeHint().width() + px(45));
    champNom->setGeometry(gauche, champNom->y(), qMax(px(600), droite - gauche),
                          champNom->height());
    // A button widened to 1500 units moves left to 4215 - 1500 = 2715; one no wider than its
    // design 1215 stays at 3000.
    boutonEnvoyer->move(qMin(px(3000), px(3000 + 1215) - boutonEnvoyer->width()),
                        boutonEnvoyer->y());
}

QWidget* CadreCommentaires::ordreTabulation(QWidget* avant) {
    // Remembered even when there is no form yet, so construit can set the order once the controls
    // exist.
    avant_ = avant;
    if (!zoneCommentaires)
        return avant;
    setTabOrder(avant, champNom);
    setTabOrder(champNom, champCommentaire);
    setTabOrder(champCommentaire, boutonEnvoyer);
    setTabOrder(boutonEnvoyer, zoneCommentaires);
    return zoneCommentaires;
}

void CadreCommentaires::ajusteHauteur(int hauteur) {
    resize(width(), hauteur);
    if (!zoneCommentaires)
        return;
    const int hc = height() - zoneCommentaires->y() - plateforme::px(150);
    // A panel too short for the box and its margin leaves the box at its former height.
    if (hc >= 0)
        zoneCommentaires->resize(zoneCommentaires->width(), hc);
}

void CadreCommentaires::limiteCommentaire() {
    // A plain-text box has no length limit of its own: whatever an edit adds past the limit
    // (typing, pasting, dropping) is cut back at once, from the end of what was added.
    connect(champCommentaire->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int ajoutes) {
                QTextDocument* doc = champCommentaire->document();
                // characterCount includes the closing paragraph separator, hence the - 1. Ten
                // characters pasted after 250 give 261 - 1 - 255 = 5 too many, and positions 255
                // to 260 are removed.
                const int exces = doc->characterCount() - 1 - kLongueurCommentaire;
                // The removal below raises this signal again; the excess is gone by then and the
                // nested call stops here.
                if (exces <= 0 || ajoutes <= 0)
                    return;
                // The count reported can include the closing separator, which no cursor can
                // select.
                const int finAjout = qMin(position + ajoutes, doc->characterCount() - 1);
                const int coupe = qMin(exces, finAjout);
                QTextCursor c(doc);
                c.setPosition(finAjout - coupe);
                c.setPosition(finAjout, QTextCursor::KeepAnchor);
                c.removeSelectedText();
            });
}

void CadreCommentaires::actualise() {
    construit();
    try {
        // Every text goes in through the markup: only tagged characters are ever formatted,
        // whatever the caret rested on.
        balises::affiche(zoneCommentaires, tr("Chargement..."));
        journalise(tr("Chargement des commentaires pour '%1'...").arg(nomFichier_));
        // The request returns its answer directly, so waiting events are handled first to let the
        // loading text appear.
        plateforme::traiteEvenements();
        const QString reponse = serveur::commentaires(nomFichier_);
        journalise(tr("Terminé."));
        balises::affiche(zoneCommentaires, reponse);
        // A caret at the end scrolls the box to the last comment.
        QTextCursor fin(zoneCommentaires->document());
        fin.movePosition(QTextCursor::End);
        zoneCommentaires->setTextCursor(fin);
    } catch (const Erreur& e) {
        // When the fetch fails, the loading text stays in the box behind the message.
        boites::erreur(parentWidget(), e);
    }
}

void CadreCommentaires::envoie() {
    try {
        const QString nom = champNom->text();
        QString commentaire = champCommentaire->toPlainText();
        // Trimming serves only this test: the name and the comment go out with their outer spaces.
        if (commentaire.trimmed().isEmpty() || nom.trimmed().isEmpty()) {
            boites::message(parentWidget(), QMessageBox::Critical, tr("Erreur"),
                            tr("Tous les champs sont obligatoires !"));
            return;
        }
        // The comment goes out as one line; "#" would cut the server's record.
        const QString avant = commentaire;
        // The pair goes first, so that a CR LF becomes one space and not two.
        commentaire.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        commentaire.replace(QLatin1Char('\n'), QLatin1Char(' '));
        commentaire.replace(QLatin1Char('\r'), QLatin1Char(' '));
        commentaire.replace(QLatin1Char('#'), QLatin1Char(' '));
        // The form shows the text as it is sent. It is set only when changed, since setPlainText
        // resets the caret and the undo history.
        if (commentaire != avant)
            champCommentaire->setPlainText(commentaire);
        journalise(tr("Envoi d'un commentaire pour '%1'...").arg(nomFichier_));
        plateforme::traiteEvenements();
        const serveur::Accord accord = serveur::publieCommentaire(nomFichier_, nom, commentaire);
        serveur::journaliseRaison(accord);
        journalise(tr("Terminé."));
        if (accord.accepte) {
            boites::message(parentWidget(), QMessageBox::Information, tr("Commentaire"),
                            tr("Commentaire ajouté"));
            // actualise reports its own Erreur, so the field is cleared even when the refresh
            // fails: the comment is already posted. A refusal leaves the text in place for another
            // try.
            actualise();
            champCommentaire->clear();
            champCommentaire->setFocus();
        } else {
            boites::message(parentWidget(), QMessageBox::Critical, tr("Evaluation"),
                            tr("Erreur : %1").arg(accord.reponse));
        }
    } catch (const Erreur& e) {
        boites::erreur(parentWidget(), e);
    }
}
