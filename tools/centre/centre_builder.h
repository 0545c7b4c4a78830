// Writes a small centre into a folder from a few lines of C++: a folder per drive letter
// (<racine>/C, <racine>/D...), the workstation folder `basic` on the program drive (poste.bat,
// the target table in the target editor's notation, the last-target file), the data root of
// each target with its folder tree, and the installation file pyl.ini. Existing files of the same
// names are replaced, folders are only ever created: nothing is deleted. Text is Windows-1252
// bytes, as the program reads it.
//
//     Centre c(dossier);
//     c.poste("1");
//     c.cible(kCentreNord);
//     c.ecrire();
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pyl::test {

// One row of the target table, its 16 fields in file order.
struct DescriptionCible {
    std::string lieu; // a drive letter, or a folder path "X:\dossier\..." on one of the drives
    std::string site;
    std::string extension;
    std::string intitule;
    std::string diag;
    std::string sectionReseau;
    std::string saisiePlanning;
    std::string type;
    std::string i;
    std::string sectionDefaut;
    std::array<std::string, 6> autres; // fields 11 to 16
    bool arborescence = true;          // create the data root and its folder tree

    std::vector<std::string> champs() const;
};

// The target the tests and the scenarios start from: type H on drive D, site WPK, extension CMP,
// "Centre nord"; its data root D:\VBWPKQBT with its folder tree.
inline const DescriptionCible kCentreNord{
    .lieu = "D", .site = "WPK", .extension = "CMP", .intitule = "Centre nord", .type = "H"};

// The secrets of the installation file, as typed; an empty user name configures no account,
// an empty code no access code. The window pictures of the start-up window and the login dialog
// (winlogo.bmp, winlogo1.bmp: plain colours of our own) and the main window's pictures and masks
// file (centre_main_window.h) go beside the file unless told not to.
struct DescriptionInstallation {
    std::string utilisateur;
    std::string motDePasse;
    std::string codeAcces;
    bool imagesFenetres = true;
};

// A .bmp file of one colour (&H00bbggrr), 24 bits a pixel.
std::string imageBmp(int largeur, int hauteur, std::uint32_t couleur);
// The demo's invoice form picture (11495.wmf, 11495a.wmf): a placeable metafile of our own, grey
// boxes and titles where the invoice's fields print, drawn for the demo only.
std::string imageFormulaireFactures();

class Centre {
  public:
    explicit Centre(std::filesystem::path racine);

    // The drive holding `basic` (C unless told).
    Centre& lecteurProgramme(char lettre);
    // A drive folder to create even when no target lies on it.
    Centre& lecteur(char lettre);
    // The text of poste.bat; without a call the file is not written.
    Centre& poste(std::string texte);
    // A target row, in table order; a row with an empty Lieu is written but has no data root.
    Centre& cible(DescriptionCible cible);
    // The exact bytes of the last-target file ZZpilQBT.<poste> (the login writes a line + CR LF).
    Centre& derniereCible(std::string texte);

    // The installation file <racine>/pyl.ini: every drive folder under its letter, the program
    // drive, the account and the access code hashed as the installation settings store them.
    Centre& installation(DescriptionInstallation installation);

    // Writes everything described so far; may be called again after more calls.
    void ecrire() const;

    const std::filesystem::path& racine() const { return racine_; }
    std::filesystem::path dossierLecteur(char lettre) const;
    std::filesystem::path dossierBasic() const;
    std::filesystem::path fichierInstallation() const { return racine_ / "pyl.ini"; }
    // The workstation digit the program will find: the lowest of 1 to 9 in poste.bat, "1" when
    // the file is absent (the program creates it so); empty when poste.bat holds none.
    std::string numeroPoste() const;
    // The host folder of a target's data root, `<Lieu>:\VB<SITE>QBT`.
    std::filesystem::path racineDonnees(const DescriptionCible& cible) const;
    std::filesystem::path racineDonnees(std::size_t indexCible) const;
    // The Windows path of a target's data root as the login builds it (`CheminDonnees`).
    static std::string cheminDonnees(const DescriptionCible& cible);

  private:
    void ecrireBasic() const;
    void ecrireArborescence(const DescriptionCible& cible) const;
    void ecrireInstallation() const;
    std::set<char> lecteursUtilises() const;

    std::filesystem::path racine_;
    char lecteurProgramme_ = 'C';
    std::vector<char> lecteurs_;
    std::optional<std::string> poste_;
    std::vector<DescriptionCible> cibles_;
    std::optional<std::string> derniereCible_;
    std::optional<DescriptionInstallation> installation_;
};

} // namespace pyl::test
