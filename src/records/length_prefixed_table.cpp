#include "records/length_prefixed_table.h"

#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/text/windows1252.h"

#include <cstdint>
#include <stdexcept>

namespace pyl {

namespace {

constexpr std::size_t kLargeurCompte = 5;
constexpr std::size_t kLargeurLongueur = 3;
constexpr int kCompteMaximal = 99999;
constexpr std::size_t kCelluleMaximale = 999;

// The numeric value of a count or length field, as the suite's own readers take it: blanks
// skipped, digits read up to the first other character, nothing read gives 0. A field is at
// most 5 characters, so the value always fits.
int valeurChamp(std::string_view champ) {
    int valeur = 0;
    for (char c : champ) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') break;
        valeur = valeur * 10 + (c - '0');
    }
    return valeur;
}

class Lecteur {
  public:
    Lecteur(std::string_view contenu, const std::string& chemin)
        : contenu_(contenu), chemin_(chemin) {}

    // A count reads what is left of its field: an empty file, or a short run of blanks, is a
    // table of no rows rather than an error.
    int compte() {
        auto champ = contenu_.substr(position_, kLargeurCompte);
        position_ += champ.size();
        return valeurChamp(champ);
    }

    // Every cell takes at least its length field: counts that the rest cannot hold are refused
    // before anything is built for them.
    void verifierPlace(int lignes, int cellules) const {
        if (std::uint64_t(lignes) * std::uint64_t(cellules) * kLargeurLongueur >
            contenu_.size() - position_)
            throw FileError(ErreurFinDeFichier, chemin_, "table plus courte que ses comptes");
    }

    std::string cellule() {
        int longueur = valeurChamp(prendre(kLargeurLongueur));
        return std::string(prendre(std::size_t(longueur)));
    }

  private:
    std::string_view prendre(std::size_t n) {
        if (contenu_.size() - position_ < n)
            throw FileError(ErreurFinDeFichier, chemin_, "table plus courte que ses comptes");
        auto morceau = contenu_.substr(position_, n);
        position_ += n;
        return morceau;
    }

    std::string_view contenu_;
    const std::string& chemin_;
    std::size_t position_ = 0;
};

void ecrireCompte(std::string& sortie, long compte, NotationTable notation) {
    if (compte < 0 || compte > kCompteMaximal)
        throw std::length_error("compte de table hors de 0 à 99999 : "_w + std::to_string(compte));
    std::string chiffres = std::to_string(compte);
    std::string blancs(kLargeurCompte - chiffres.size(), ' ');
    sortie += notation == NotationTable::EditeurCibles ? chiffres + blancs : blancs + chiffres;
}

void ecrireCellule(std::string& sortie, std::string_view cellule, NotationTable notation,
                   std::size_t ligne, std::size_t colonne) {
    // The length field would keep only its last 3 digits and every later cell would read wrong.
    if (cellule.size() > kCelluleMaximale)
        throw std::length_error("cellule de plus de 999 caractères (ligne "_w +
                                std::to_string(ligne + 1) + ", cellule " +
                                std::to_string(colonne + 1) + ")");
    std::string chiffres = std::to_string(cellule.size());
    char remplissage = notation == NotationTable::EditeurCibles ? '0' : ' ';
    sortie.append(kLargeurLongueur - chiffres.size(), remplissage);
    sortie += chiffres;
    sortie += cellule;
}

} // namespace

int FormeTable::cellulesParLigne(int second) const {
    switch (cellules) {
    case Cellules::SecondCompte:
        return second;
    case Cellules::SecondComptePlusUn:
        return second + 1;
    case Cellules::Fixe:
        break;
    }
    return cellulesFixes;
}

int premierCompteTable(std::string_view contenu) {
    return valeurChamp(contenu.substr(0, kLargeurCompte));
}

int secondCompteTable(std::string_view contenu) {
    if (contenu.size() <= kLargeurCompte) return 0;
    return valeurChamp(contenu.substr(kLargeurCompte, kLargeurCompte));
}

TableLongueurs lireTableLongueurs(std::string_view contenu, const FormeTable& forme,
                                  const std::string& chemin) {
    Lecteur lecteur(contenu, chemin);
    TableLongueurs table;
    table.premierCompte = lecteur.compte();
    if (forme.nombreComptes > 1) table.secondCompte = lecteur.compte();
    int cellules = forme.cellulesParLigne(table.secondCompte);
    lecteur.verifierPlace(table.premierCompte, cellules);
    for (int i = 0; i < table.premierCompte; ++i) {
        auto& ligne = table.lignes.emplace_back();
        for (int j = 0; j < cellules; ++j) ligne.push_back(lecteur.cellule());
    }
    return table;
}

TableLongueurs lireFichierTableLongueurs(const std::filesystem::path& fichier,
                                         const FormeTable& forme, const std::string& chemin) {
    std::string nom = chemin.empty() ? fichier.string() : chemin;
    return lireTableLongueurs(lireFichierHote(fichier, nom), forme, nom);
}

std::string ecrireTableLongueurs(const LignesTable& lignes, const FormeTable& forme,
                                 NotationTable notation, int secondCompte) {
    auto cellules = std::size_t(forme.cellulesParLigne(secondCompte));
    std::string sortie;
    ecrireCompte(sortie, long(lignes.size()), notation);
    if (forme.nombreComptes > 1) ecrireCompte(sortie, secondCompte, notation);
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        if (lignes[i].size() != cellules)
            throw std::invalid_argument("ligne " + std::to_string(i + 1) +
                                        " de table : " + std::to_string(lignes[i].size()) +
                                        " cellules au lieu de " + std::to_string(cellules));
        for (std::size_t j = 0; j < cellules; ++j)
            ecrireCellule(sortie, lignes[i][j], notation, i, j);
    }
    return sortie;
}

} // namespace pyl
