/*
 * Collects the description of a centre through chained setters, then turns it into folders and
 * files in one go. The setters mostly store what they are given; drive letters are checked and put
 * in capitals on entry, so the set of drives and the folder names agree. ecrire() makes the drive
 * folders, then `basic`, then the data trees, and last the installation file, working out each
 * path again from the stored rows. Values that cannot become a path throw std::invalid_argument,
 * and a failed write of a plain file throws std::runtime_error.
 */
#include "centre/centre_builder.h"

#include "centre/centre_main_window.h"
#include "platform/files/ini_file.h"
#include "platform/files/installation_settings.h"
#include "platform/text/windows1252.h"
#include "records/length_prefixed_table.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace pyl::test {

namespace {

// Must equal the length of DescriptionCible::champs(): ten named fields plus the six of `autres`.
constexpr int kColonnesCibles = 16;

// The casts to unsigned char are needed because the character functions are undefined for negative
// values, which accented Windows-1252 bytes are where char is signed. 'd' gives 'D'; a digit
// throws.
char lettreLecteur(char lettre) {
    if (!std::isalpha(static_cast<unsigned char>(lettre)))
        throw std::invalid_argument(std::string("lecteur invalide : ") + lettre);
    return char(std::toupper(static_cast<unsigned char>(lettre)));
}

// Path code reads a Lieu through here, so cible() checks the same text that racineDonnees() later
// uses. The row written to the table keeps the Lieu as given.
std::string lieuDe(const DescriptionCible& cible) {
    return std::string(sansBlancs(cible.lieu));
}

// A Lieu is a drive letter or a folder path on a drive ("D:\centres"); the builder knows only
// drives, so any other Lieu is a mistake in the fixture.
char lecteurDuLieu(const std::string& lieu) {
    // "D", "D:" and "D:\centres" pass. "DX" fails here for want of a colon, and "D:centres" fails
    // on the next test because its third character is no separator. An empty Lieu throws too, so
    // callers test for it first.
    bool lettre = lieu.size() == 1 || (lieu.size() >= 2 && lieu[1] == ':');
    if (!lettre || (lieu.size() > 2 && lieu[2] != '\\' && lieu[2] != '/'))
        throw std::invalid_argument("lieu hors d'un lecteur : " + lieu);
    return lettreLecteur(lieu[0]);
}

// A name that stays inside the folder it is joined to.
std::string nomSimple(const std::string& nom, const std::string& quoi) {
    // A separator or ".." would let the joined path leave its parent folder.
    if (nom.empty() || nom == "." || nom == ".." || nom.find_first_of("\\/") != std::string::npos)
        throw std::invalid_argument(quoi + " invalide : " + nom);
    return nom;
}

// The folders below the drive that a Lieu written as a folder path names.
std::filesystem::path dossiersDuLieu(const std::string& lieu) {
    std::filesystem::path chemin;
    std::string composant;
    // Starts after the letter and colon, and runs one step past the end so that the last component
    // is closed without a trailing separator. "D:\centres\nord" gives centres/nord; "D" never
    // enters the loop and gives an empty path. Doubled separators leave an empty component, which
    // is skipped.
    for (std::size_t k = 2; k <= lieu.size(); ++k) {
        if (k == lieu.size() || lieu[k] == '\\' || lieu[k] == '/') {
            if (!composant.empty()) chemin /= nomSimple(composant, "lieu " + lieu);
            composant.clear();
        } else {
            composant += lieu[k];
        }
    }
    return chemin;
}

void ecrireFichier(const std::filesystem::path& fichier, std::string_view octets) {
    std::filesystem::create_directories(fichier.parent_path());
    std::ofstream sortie(fichier, std::ios::binary | std::ios::trunc);
    sortie.write(octets.data(), std::streamsize(octets.size()));
    // The flush comes before the test because a write error may show only when the buffer is
    // emptied, and the destructor would not report it. A file that could not be opened is caught
    // here as well.
    if (!sortie.flush()) throw std::runtime_error("écriture impossible : "_w + fichier.string());
}

} // namespace

std::vector<std::string> DescriptionCible::champs() const {
    // The order here is the column order of the written table.
    std::vector<std::string> c = {lieu, site,          extension,      intitule,
                                  diag, sectionReseau, saisiePlanning, type,
                                  i,    sectionDefaut};
    c.insert(c.end(), autres.begin(), autres.end());
    return c;
}

Centre::Centre(std::filesystem::path racine) : racine_(std::move(racine)) {}

Centre& Centre::lecteurProgramme(char lettre) {
    lecteurProgramme_ = lettreLecteur(lettre);
    return *this;
}

Centre& Centre::lecteur(char lettre) {
    // Repeats do no harm: lecteursUtilises() gathers the letters in a set.
    lecteurs_.push_back(lettreLecteur(lettre));
    return *this;
}

Centre& Centre::poste(std::string texte) {
    poste_ = std::move(texte);
    return *this;
}

Centre& Centre::cible(DescriptionCible cible) {
    // A Lieu the builder cannot place is refused here rather than at ecrire().
    if (auto lieu = lieuDe(cible); !lieu.empty()) {
        // Both results are dropped; the calls are made for the exceptions they throw. The site is
        // checked only when racineDonnees() builds the folder.
        lecteurDuLieu(lieu);
        dossiersDuLieu(lieu);
    }
    cibles_.push_back(std::move(cible));
    return *this;
}

Centre& Centre::derniereCible(std::string texte) {
    derniereCible_ = std::move(texte);
    return *this;
}

std::filesystem::path Centre::dossierLecteur(char lettre) const {
    return racine_ / std::string(1, lettreLecteur(lettre));
}

std::filesystem::path Centre::dossierBasic() const {
    return dossierLecteur(lecteurProgramme_) / "basic";
}

std::string Centre::numeroPoste() const {
    if (!poste_) return "1";
    // Searches digit by digit, not from left to right: "42" gives "2". A 0 is not looked for.
    for (char chiffre = '1'; chiffre <= '9'; ++chiffre)
        if (poste_->find(chiffre) != std::string::npos) return std::string(1, chiffre);
    return {};
}

std::string Centre::cheminDonnees(const DescriptionCible& cible) {
    std::string lieu = lieuDe(cible);
    // A lone letter still needs its colon: "D" with site WPK gives D:\VBWPKQBT, while "D:\centres"
    // gives D:\CENTRES\VBWPKQBT. Nothing is checked here, unlike in racineDonnees().
    std::string separateur = lieu.size() == 1 ? ":\\" : "\\";
    return majuscules(lieu + separateur + "vb" + cible.site + "QBT");
}

std::filesystem::path Centre::racineDonnees(const DescriptionCible& cible) const {
    std::string lieu = lieuDe(cible);
    if (lieu.empty()) throw std::invalid_argument("cible sans lieu");
    // "D:\centres" with site WPK gives <racine>/D/centres/VBWPKQBT.
    return dossierLecteur(lecteurDuLieu(lieu)) / dossiersDuLieu(lieu) /
           nomSimple(majuscules("vb" + cible.site + "QBT"), "site");
}

std::filesystem::path Centre::racineDonnees(std::size_t indexCible) const {
    // Targets are numbered from 0 in the order of the cible() calls; an index past the last throws
    // std::out_of_range.
    return racineDonnees(cibles_.at(indexCible));
}

Centre& Centre::installation(DescriptionInstallation installation) {
    installation_ = std::move(installation);
    return *this;
}

std::set<char> Centre::lecteursUtilises() const {
    std::set<char> lettres(lecteurs_.begin(), lecteurs_.end());
    // The program drive is always in the set, so ecrire() creates at least one drive folder, and
    // racine_ with it, before pyl.ini is written there.
    lettres.insert(lecteurProgramme_);
    for (const auto& cible : cibles_)
        if (auto lieu = lieuDe(cible); !lieu.empty()) lettres.insert(lecteurDuLieu(lieu));
    return lettres;
}

void Centre::ecrire() const {
    for (char lettre : lecteursUtilises())
        std::filesystem::create_directories(dossierLecteur(lettre));
    ecrireBasic();
    for (const auto& cible : cibles_)
        if (!lieuDe(cible).empty() && cible.arborescence) ecrireArborescence(cible);
    if (installation_) ecrireInstallation();
}

void Centre::ecrireInstallation() const {
    auto fichier = fichierInstallation();
    IniFile ini = IniFile::lireSiPresent(fichier);
    for (char lettre : lecteursUtilises())
        ini.definir("Lecteurs", std::string(1, lettre),
                    std::filesystem::absolute(dossierLecteur(lettre)).string());
    ini.definir("Programme", "Lecteur", std::string(1, lecteurProgramme_));
    // The pictures lie beside this file, wherever a copy of it is put.
    ini.definir("Programme", "Dossier", std::filesystem::absolute(racine_).string());
    // Saved before the account and the code are stored, because those calls take the file's path
    // and not `ini`; saving afterwards could overwrite what they wrote.
    ini.enregistrer(fichier);
    if (!installation_->utilisateur.empty())
        enregistrerCompte(fichier, installation_->utilisateur, installation_->motDePasse);
    if (!installation_->codeAcces.empty()) enregistrerCodeAcces(fichier, installation_->codeAcces);
    if (installation_->imagesFenetres) {
        ecrireFichier(racine_ / "winlogo.bmp", imageBmp(400, 300, 0x804000));
        ecrireFichier(racine_ / "winlogo1.bmp", imageBmp(400, 300, 0xF0E0C0));
        ecrireFichiersFenetrePrincipale(racine_);
        ecrireFichier(racine_ / "11495.wmf", imageFormulaireFactures());
        ecrireFichier(racine_ / "11495a.wmf", imageFormulaireFactures());
    }
}

void Centre::ecrireBasic() const {
    std::filesystem::create_directories(dossierBasic());
    if (poste_) ecrireFichier(dossierBasic() / "poste.bat", *poste_);
    std::string numero = numeroPoste();
    // Without a digit the two files below have no name, so only poste.bat is written. With poste
    // "1" they are ZZACCQBT.1 and ZZpilQBT.1.
    if (numero.empty()) return;
    if (!cibles_.empty()) {
        LignesTable lignes;
        for (const auto& cible : cibles_) lignes.push_back(cible.champs());
        ecrireFichier(dossierBasic() / ("ZZACCQBT." + numero),
                      ecrireTableLongueurs(lignes, FormeTable::colonnes(),
                                           NotationTable::EditeurCibles, kColonnesCibles));
    }
    if (derniereCible_) ecrireFichier(dossierBasic() / ("ZZpilQBT." + numero), *derniereCible_);
}

// The folders the target editor creates for a new target, in its order.
void Centre::ecrireArborescence(const DescriptionCible& cible) const {
    auto racine = racineDonnees(cible);
    auto dossier0 = racine / "dossier0";
    std::vector<std::filesystem::path> dossiers = {racine, dossier0};
    // Two digits each, r00 to r99: k = 7 gives r07.
    for (int k = 0; k < 100; ++k)
        dossiers.push_back(dossier0 / (std::string("r") + char('0' + k / 10) + char('0' + k % 10)));
    for (auto nom : {"invnomen", "invnomas", "invnumss", "invthera"})
        dossiers.push_back(dossier0 / nom);
    for (auto nom : {"thera", "agend199", "agend200", "agend201", "tables", "factures"})
        dossiers.push_back(racine / nom);
    // Folders that already exist are accepted, which lets ecrire() run again over the same centre.
    for (const auto& d : dossiers) std::filesystem::create_directories(d);
}

} // namespace pyl::test
