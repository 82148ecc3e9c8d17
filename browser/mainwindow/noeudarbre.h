// One node of the category tree: its text, tag and index are plain fields and its picture
// (fixed at creation) is shared by every node of its kind, so a node costs about what a bare
// item does.
#pragma once

#include <QIcon>
#include <QTreeWidgetItem>

class NoeudArbre : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;

    // `image` outlives the node (the pictures are made once for the program).
    NoeudArbre(QString texte, QString etiquette, long indice, const QIcon* image)
        : QTreeWidgetItem(kType), texte_(std::move(texte)), etiquette_(std::move(etiquette)),
          indice_(indice), image_(image) {}

    // "GalZAQ", "BASE", a sub-category identifier or "DESSIN".
    const QString& etiquette() const { return etiquette_; }
    // The place in the order of insertion since the last clearing; 1 is the first.
    long indice() const { return indice_; }

    QVariant data(int colonne, int role) const override {
        if (colonne == 0) {
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return texte_;
            if (role == Qt::DecorationRole)
                return *image_;
        }
        return QTreeWidgetItem::data(colonne, role);
    }

    void setData(int colonne, int role, const QVariant& valeur) override {
        if (colonne == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            texte_ = valeur.toString();
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(colonne, role, valeur);
    }

private:
    QString texte_;
    QString etiquette_;
    long indice_;
    const QIcon* image_;
};
