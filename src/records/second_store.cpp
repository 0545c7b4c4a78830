#include "records/second_store.h"

#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/grid/grid_archive.h"
#include "platform/grid/grid_text_file.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace pyl {

namespace {

constexpr int kColonneRang = 24;
constexpr int kIndexFicheMax = 99;
constexpr int kGroupes = 7;
constexpr int kCodeMaximal = 170;

// A count of the store: its integer part, no values when it is not a positive number. Huge
// counts only run the rows out.
std::int64_t compte(std::string_view texte) {
    double v = valeurNumerique(texte);
    if (!(v >= 1)) return 0;
    return v >= 1e15 ? std::int64_t(1e15) : std::int64_t(v);
}

std::int64_t entier(std::string_view texte) {
    double v = std::trunc(valeurNumerique(texte));
    if (!(std::fabs(v) < 1e15)) return 0;
    return std::int64_t(v);
}

// An index past a buffer's bound, as the old arrays gave it.
class DebordementTampon {};

// The first cell of each line of a tab-text member, one after the other (the lines as
// loadTabText cuts them). Only the cursor is kept: a member may hold millions of rows.
class LignesMembre {
  public:
    explicit LignesMembre(std::string_view texte) : reste_(texte) {
        for (std::size_t p = 0; p < texte.size();) {
            auto fin = texte.find('\n', p);
            ++lignes_;
            p = fin == std::string_view::npos ? texte.size() : fin + 1;
        }
    }
    int lignes() const { return lignes_; }
    int rang() const { return rang_; }
    bool epuise() const { return rang_ >= lignes_; }
    // The first cell of the next row; the caller checks epuise() first.
    std::string suivante() {
        auto fin = reste_.find('\n');
        std::string_view ligne = reste_.substr(0, fin);
        if (!ligne.empty() && ligne.back() == '\r' && fin != std::string_view::npos)
            ligne.remove_suffix(1);
        reste_.remove_prefix(fin == std::string_view::npos ? reste_.size() : fin + 1);
        ++rang_;
        return std::string(ligne.substr(0, ligne.find('\t')));
    }

  private:
    std::string_view reste_;
    int lignes_ = 0;
    int rang_ = 0;
};

// The zoe groups read into the buffers. Coverage lines live in a fixed table while they are
// read, as the old arrays did: a later pass with fewer lines keeps the cells of the others.
class LecteurZoe {
  public:
    LecteurZoe(LignesMembre& lignes, DossierBis& dossier) : lignes_(lignes), dossier_(dossier) {}

    // False when the rows ran out or a stop ended the read.
    bool lireGroupes() {
        for (int g = 1; g <= kGroupes; ++g)
            if (!lireGroupe(g)) return false;
        return true;
    }
    void rendrePrises() {
        PrisesEnCharge prises;
        for (int l = 1; l <= nombrePrises_; ++l) {
            prises.ajouterLigne();
            for (int c = 1; c <= kColonnesPrisesEnCharge; ++c)
                prises.cellule(l, c) = prises_[std::size_t(l - 1)][std::size_t(c - 1)];
        }
        dossier_.prises = std::move(prises);
    }

  private:
    bool lireGroupe(int groupe) {
        switch (groupe) {
        case 1:
            return lireValeurs([this](std::int64_t i, std::string v) {
                if (i > kIndexFicheMax) throw DebordementTampon{};
                dossier_.fiche[std::size_t(i)] = std::move(v);
            });
        case 4:
            return lirePrises();
        case 5: {
            if (lignes_.epuise()) return false;
            if (valeurNumerique(lignes_.suivante()) != 1) return true;
            if (lignes_.epuise()) return false;
            lignes_.suivante(); // the remark, not used here
            return true;
        }
        case 6:
            return lireLignesSecondaires();
        default: // pages 2, 3 and 7, not used here
            return lireValeurs([](std::int64_t, std::string) {});
        }
    }

    // A count, then that many values given to `ranger` with their index from 1.
    template <class Ranger> bool lireValeurs(Ranger&& ranger) {
        if (lignes_.epuise()) return false;
        std::int64_t n = compte(lignes_.suivante());
        for (std::int64_t i = 1; i <= n; ++i) {
            if (lignes_.epuise()) return false;
            ranger(i, lignes_.suivante());
        }
        return true;
    }

    bool lirePrises() {
        if (lignes_.epuise()) return false;
        std::int64_t p = compte(lignes_.suivante());
        if (p > kMaxLignesSecondStore) {
            dossier_.issue = IssueLectureBis::TropDePrisesEnCharge;
            return false;
        }
        nombrePrises_ = int(p);
        for (int l = 1; l <= nombrePrises_; ++l) {
            auto& ligne = prises_[std::size_t(l - 1)];
            bool complete = lireValeurs([&](std::int64_t c, std::string v) {
                if (c > kColonnesPrisesEnCharge) throw DebordementTampon{};
                ligne[std::size_t(c - 1)] = std::move(v);
            });
            if (premiers(ligne[kColonneRang - 1], 4) == "RANG") ligne[kColonneRang - 1].clear();
            if (!complete) return false;
        }
        return true;
    }

    bool lireLignesSecondaires() {
        if (lignes_.epuise()) return false;
        std::int64_t s = compte(lignes_.suivante());
        if (s > kMaxLignesSecondStore) {
            dossier_.issue = IssueLectureBis::TropDeLignesSecondaires;
            return false;
        }
        dossier_.NombreLignesSecondaires = int(s);
        for (std::int64_t l = 1; l <= s; ++l)
            if (!lireValeurs([](std::int64_t, std::string) {})) return false;
        return true;
    }

    LignesMembre& lignes_;
    DossierBis& dossier_;
    std::array<std::array<std::string, kColonnesPrisesEnCharge>, kLignesPrisesEnCharge> prises_;
    int nombrePrises_ = 0;
};

// What the old handler did after its box: the caller goes on with what was read, with at
// least one coverage line and one secondary line, and the zoe is kept aside for a look.
void apresErreurStructure(DossierBis& dossier, const ContexteConnexion& connexion,
                          std::string_view NumeroDossier) {
    dossier.issue = IssueLectureBis::ErreurStructure;
    if (dossier.prises.NombrePrisesEnCharge() == 0) dossier.prises.ajouterLigne();
    if (dossier.NombreLignesSecondaires == 0) dossier.NombreLignesSecondaires = 1;
    copierFichier(dossier.CheminDossier,
                  cheminOld(connexion.CheminDonnees, connexion.ExtensionCible, NumeroDossier));
    dossier.DossierCharge = true;
}

// Positions of the runs of three kinds `a b a` in `natures`: each middle becomes `a`, and the
// search goes on from it, so that alternations close up from the left.
void egaliser(std::string& natures, char a, char b, Grid& historique) {
    const char motif[] = {a, b, a};
    for (std::size_t p = 0; p + 3 <= natures.size();) {
        auto trouve = natures.find(std::string_view(motif, 3), p);
        if (trouve == std::string::npos) break;
        natures[trouve + 1] = a;
        historique.setTextMatrix(int(trouve + 1), 3, std::string(1, a));
        p = trouve + 1;
    }
}

} // namespace

DossierBis LectureBis(const ContexteConnexion& connexion, std::string_view NumeroDossier) {
    DossierBis dossier;
    dossier.CheminDossier =
        cheminZoe(connexion.CheminDonnees, connexion.ExtensionCible, NumeroDossier);
    if (!existe(dossier.CheminDossier) || longueurFichier(dossier.CheminDossier) == 0)
        return dossier;

    dossier.DossierCharge = true;
    std::string membre;
    try {
        membre = readSoleArchiveMember(dossier.CheminDossier);
    } catch (const FileError& e) {
        dossier.numeroErreur = e.numero();
        dossier.detailErreur = e.detail();
        apresErreurStructure(dossier, connexion, NumeroDossier);
        return dossier;
    }

    dossier.issue = IssueLectureBis::Lu;
    LignesMembre lignes(membre);
    dossier.lignes = lignes.lignes();
    LecteurZoe lecteur(lignes, dossier);
    try {
        while (lecteur.lireGroupes() && !lignes.epuise()) {
        }
    } catch (const DebordementTampon&) {
        lecteur.rendrePrises();
        dossier.numeroErreur = ErreurIndice;
        dossier.rang = lignes.rang() - 1;
        apresErreurStructure(dossier, connexion, NumeroDossier);
        return dossier;
    }
    lecteur.rendrePrises();
    return dossier;
}

std::string messageErreurLectureBis(const DossierBis& dossier, std::string_view description,
                                    std::string_view NumeroDossier) {
    return "Erreur dans la fonction : LectureBis\r\nErreur n° : "_w +
           nombreTexte(dossier.numeroErreur) + "\r\n" + std::string(description) +
           "\r\nErreur grave de structure\r\nDossier n° : "_w +
           std::to_string(entier(NumeroDossier)) + "\r\nRang : " + nombreTexte(dossier.rang) +
           " / " + nombreTexte(dossier.lignes) + "\r\nVérifier le dossier"_w;
}

void egaliserNaturesActes(Grid& historique) {
    if (historique.cols() <= 3) return;
    std::string natures;
    for (int r = 0; r < historique.rows(); ++r) {
        const std::string& nature = historique.textMatrix(r, 3);
        natures += nature.empty() ? ' ' : majuscules(nature.substr(0, 1))[0];
    }
    egaliser(natures, 'T', 'D', historique);
    egaliser(natures, 'D', 'T', historique);
}

int lectzul(Grid& Grid9, std::string_view chemin) {
    Grid9.clear();
    Grid9.setFixedRows(0);
    Grid9.setFixedCols(0);
    Grid9.setRows(0);
    Grid9.setCols(kColonnesHistorique);
    try {
        if (!existe(chemin) || longueurFichier(chemin) == 0) return 0;
        loadTabText(Grid9, readSoleArchiveMember(chemin));
        // The history keeps its 16 columns whatever a row holds.
        Grid9.setCols(kColonnesHistorique);
    } catch (const FileError& e) {
        return e.numero();
    }
    egaliserNaturesActes(Grid9);
    return 0;
}

std::string messageLectzul(int numero) {
    return "lectzul   erreur " + nombreTexte(numero);
}

ActesDossier ListeActesDossier(const ContexteConnexion& connexion, std::string_view NumeroDossier,
                               int TypeActeMax, Grid& Grid9) {
    ActesDossier actes;
    const std::string numero = derniersChiffres(entier(NumeroDossier), 5);
    actes.erreurLectzul =
        lectzul(Grid9, cheminZul(connexion.CheminDonnees, connexion.ExtensionCible, numero));

    std::vector<std::string> entrees;
    for (int r = 0; r < Grid9.rows(); ++r) {
        auto cellule = [&](int c) -> const std::string& { return Grid9.textMatrix(r, c); };
        if (valeurNumerique(cellule(6)) > TypeActeMax) continue;
        if (valeurNumerique(cellule(4)) > kCodeMaximal) continue;
        // Short cells keep the entry at its 18 characters, so the entries stay apart.
        std::string nature = majuscules(premiers(cellule(3), 1));
        std::string entree = aGauche(premiers(cellule(0), 6), 6) +
                             deuxChiffres(entier(cellule(2))) + aGauche(nature, 1) +
                             troisChiffres(entier(cellule(4))) + troisChiffres(entier(cellule(6))) +
                             troisChiffres(entier(cellule(5)));
        entrees.push_back(std::move(entree));
        if (nature == "T") break;
    }
    if (entrees.empty()) return actes;

    std::sort(entrees.begin(), entrees.end());
    for (const auto& e : entrees)
        actes.ListeActes += e.substr(6, 2) + e.substr(4, 2) + e.substr(0, 4) + e.substr(8);
    actes.List4 = std::move(entrees);
    return actes;
}

} // namespace pyl
