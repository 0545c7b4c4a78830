/*
 * Builds a centre's patient data as fixed-layout byte strings and writes them as files. A dossier
 * description becomes typed segments, which are joined between a header and a trailer into one ZDO
 * file; the same descriptions then fill the index files fixe and AUXIL, so the three agree.
 * Attendance months and the masks table are made the same way, from small descriptions to text to
 * disk. Nothing is held in memory between calls: the functions share only the folders given by the
 * centre and the target, and each written file passes through one helper. The demonstration
 * functions at the end feed this chain with fixed sample data.
 */
#include "centre/centre_patients.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/length_prefixed_table.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace pyl::test {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCellulesMasque = 16;
constexpr std::size_t kEnteteSegment = 71;
constexpr std::size_t kEnteteFichier = 100;
constexpr std::size_t kFinFichier = 50;
// Both record sizes serve as strides: dossier n begins at byte (n - 1) * 260 of fixe and (n - 1) *
// 11 of AUXIL, so dossier 3 is at 520 and 22.
constexpr std::size_t kFicheFixe = 260;
constexpr std::size_t kFicheAuxil = 11;
constexpr std::size_t kJours = 31;

// Creates the parent folders first, so callers can name a path in a tree that does not exist yet.
// Binary mode keeps the Windows-1252 bytes and the "\r\n" line ends as given.
void ecrire(const fs::path& fichier, std::string_view octets) {
    fs::create_directories(fichier.parent_path());
    std::ofstream sortie(fichier, std::ios::binary | std::ios::trunc);
    sortie.write(octets.data(), std::streamsize(octets.size()));
    // A failed open leaves the stream in error, and so does a failed write, so this one test after
    // the flush catches both.
    if (!sortie.flush()) throw std::runtime_error("écriture impossible : "_w + fichier.string());
}

// Throws on a long tag, because a tag that is not exactly 6 bytes would shift everything behind it
// in the segment. "DAT22" is stored with one blank after it.
std::string etiquette(std::string_view texte) {
    if (texte.size() > 6) throw std::invalid_argument("étiquette trop longue : "_w + texte);
    return aGauche(texte, 6);
}

// The length has four digits, hence the limit of 9999. It counts bytes, so accented text must
// already be Windows-1252: "LEFÈVRE" gives 0007, and an empty value gives 0000 with nothing after
// it.
std::string longueurEtValeur(std::string_view valeur) {
    if (valeur.size() > 9999) throw std::invalid_argument("valeur de plus de 9999 octets");
    return zeros(std::int64_t(valeur.size()), 4) + std::string(valeur);
}

// The filled part of the header is 21 characters (5 blanks, kind 2, length 5, 5 blanks, count 4),
// then blanks up to 71. The length includes the header itself: a body of 16 bytes is announced as
// 00087.
std::string segment(int type, int rubriques, const std::string& corps) {
    std::string entete = "     " + deuxChiffres(type) +
                         zeros(std::int64_t(kEnteteSegment + corps.size()), 5) + "     " +
                         zeros(rubriques, 4);
    return aGauche(entete, kEnteteSegment) + corps;
}

std::string extension(const DescriptionCible& cible) {
    return majuscules(sansBlancs(cible.extension));
}

// The target editor's folder r<nn> when it is there, else a new R<nn>.
fs::path dossierDuNumero(const Centre& centre, const DescriptionCible& cible, int numero) {
    // The folder comes from the last two digits of the number, so dossiers 1, 101 and 12301 all
    // share r01. An existing lower-case folder is reused, which avoids two folders for the same
    // digits where the file system tells case apart.
    auto dossier0 = centre.racineDonnees(cible) / "dossier0";
    std::string nn = deuxChiffres(numero % 100);
    return fs::is_directory(dossier0 / ("r" + nn)) ? dossier0 / ("r" + nn) : dossier0 / ("R" + nn);
}

// Compares the tag as written in the description, before blank-filling. The first match wins when
// a tag occurs twice, and an absent tag gives the same empty string as an empty value.
std::string valeurDe(const std::vector<Rubrique>& rubriques, std::string_view tag) {
    for (const auto& [t, v] : rubriques)
        if (t == tag) return v;
    return {};
}

} // namespace

// The order of the records within a page matters. Page 11 has 19 entries here, so the two that the
// program adds become 20 and 21; a line inserted higher up would move them, as it would move DAT22
// and PC32 on page 53.
std::vector<RubriqueMasqueDecrite> masquesStandard() {
    return {
        {11, "NOM1", "Nom"},
        {11, "PRE1", "Prénom"_w},
        {11, "DAT1", "Date d'entrée"_w},
        {11, "DAT2", "Date de sortie"},
        {11, "DAT3", "Date de naissance"},
        {11, "SEX1", "Sexe"},
        {11, "ADR1", "Adresse"},
        {11, "ADR2", "Code postal"},
        {11, "ADR3", "Ville"},
        {11, "TEL1", "Téléphone"_w},
        {11, "NUM1", "Ancien numéro"_w},
        {11, "QUA1", "Qualité de l'assuré"_w},
        {11, "RAN1", "Rang de naissance"},
        {11, "DIA1", "Code diagnostic"},
        {11, "REF1", "Référent"_w},
        {11, "ANN1", "Annexe-section"},
        {11, "MED1", "Médecin traitant"_w},
        {11, "ECO1", "École"_w},
        {11, "OBS1", "Observations"},
        {13, "PER1", "Père"_w},
        {13, "PER2", "Mère"_w},
        {13, "TEL2", "Téléphone des parents"_w},
        {13, "MAI1", "Courriel"},
        {13, "OBS2", "Suivi"},
        {13, "CPT1", "Compte client"},
        {53, "NOM2", "Nom de l'assuré"_w},
        {53, "PRE2", "Prénom de l'assuré"_w},
        {53, "ADR4", "Adresse de l'assuré"_w},
        {53, "ADR5", "Code postal de l'assuré"_w},
        {53, "ADR6", "Ville de l'assuré"_w},
        {53, "NAI2", "Naissance de l'assuré"_w},
        {53, "NSS1", "NIR"},
        {53, "CLE1", "Clé"_w},
        {53, "OVD1", "Droits ouverts"},
        {53, "DAT6", "Date limite"},
        {53, "CEN1", "Centre"},
        {53, "REG1", "Régime"_w},
        {53, "CAI1", "Caisse"},
        {53, "RIS1", "Risque"},
        {53, "DAT4", "Début"_w},
        {53, "DAT5", "Fin"},
        {53, "TPA1", "Tiers-payant"},
        {53, "TAU1", "Taux"},
        {53, "MAX1", "Maximum d'actes"},
        {53, "DAT7", "Date d'accord"},
        {53, "MUT1", "Mutuelle"},
        {53, "DAT22", "Date de demande"},
        {53, "OBS3", "Observations"},
        {53, "PC32", "Section exclue"},
        {55, "ACT1", "Acte"},
        {55, "DAT8", "Date de l'acte"},
    };
}

std::vector<std::vector<std::string>> lignesMasques(const std::vector<RubriqueMasqueDecrite>& r) {
    std::vector<std::vector<std::string>> lignes;
    for (const auto& rubrique : r) {
        std::vector<std::string> cellules(kCellulesMasque);
        cellules[0] = deuxChiffres(rubrique.page);
        std::string tag(sansBlancsDroite(rubrique.etiquette));
        // The tag is split after its third character: "DAT22" becomes "DAT" and "22", "NOM1"
        // becomes "NOM" and "1". A tag of three characters or fewer leaves the second half empty.
        cellules[2] = tag.substr(0, std::min<std::size_t>(3, tag.size()));
        cellules[3] = tag.size() > 3 ? tag.substr(3) : std::string();
        cellules[12] = "N";
        cellules[15] = rubrique.libelle;
        lignes.push_back(std::move(cellules));
    }
    return lignes;
}

void ecrireMasques(const Centre& centre, const std::vector<RubriqueMasqueDecrite>& rubriques) {
    ecrire(centre.racine() / "masque.QBT",
           ecrireTableLongueurs(lignesMasques(rubriques), FormeTable::fixe(int(kCellulesMasque)),
                                NotationTable::EditeurCibles));
}

// Items follow one another without separators, each taking 10 bytes plus its value: CPT1 with
// 411001 is stored as "CPT1  0006411001". A reader finds the next tag only through the length.
std::string segmentPage(int type, const std::vector<Rubrique>& rubriques) {
    std::string corps;
    for (const auto& [tag, valeur] : rubriques) corps += etiquette(tag) + longueurEtValeur(valeur);
    return segment(type, int(rubriques.size()), corps);
}

// Stores the table by column: a row count of 4 digits, then for each tag its name once and one
// length-prefixed cell per row. The count in the segment header is that of the columns, not of the
// rows. An empty table is still written, as a body of "0000" and a whole length of 75.
std::string segmentTable(int type, const std::vector<LigneTable>& lignes) {
    // Columns are the union of the tags of all rows, in order of first appearance, so a row may
    // leave tags out or give them in another order.
    std::vector<std::string> colonnes;
    for (const auto& ligne : lignes)
        for (const auto& rubrique : ligne)
            if (std::find(colonnes.begin(), colonnes.end(), rubrique.first) == colonnes.end())
                colonnes.push_back(rubrique.first);
    std::string corps = zeros(std::int64_t(lignes.size()), 4);
    for (const auto& tag : colonnes) {
        corps += etiquette(tag);
        // Each row must give a cell, even an empty one, or the cells of later rows would move up.
        // For rates 80 and 100 the column is "TAU1  " then "000280" and "0003100"; a row without
        // the tag adds "0000".
        for (const auto& ligne : lignes) corps += longueurEtValeur(valeurDe(ligne, tag));
    }
    return segment(type, int(colonnes.size()), corps);
}

std::string fichierDossier(const std::vector<std::string>& segments) {
    std::string texte = aGauche("ZDO", kEnteteFichier);
    for (const auto& s : segments) texte += s;
    return texte + std::string(kFinFichier, ' ');
}

std::string fichierDossier(const DescriptionDossier& dossier) {
    std::vector<std::string> segments;
    // The segments follow this list rather than the order of the description's fields. A kind
    // listed twice is written twice.
    for (int type : dossier.ordre) {
        switch (type) {
        case 11:
            segments.push_back(segmentPage(11, dossier.identite));
            break;
        case 13:
            segments.push_back(segmentPage(13, dossier.secondePage));
            break;
        case 53:
            segments.push_back(segmentTable(53, dossier.prisesEnCharge));
            break;
        case 55:
            segments.push_back(segmentTable(55, dossier.table55));
            break;
        default:
            // Any other kind, such as 35, becomes a bare header of 71 bytes with a count of 0000.
            segments.push_back(segmentPage(type, {}));
            break;
        }
    }
    return fichierDossier(segments);
}

// Works in two passes, since the index files can be sized only once the highest number is known.
// When a number occurs twice, the later description replaces the earlier ZDO file.
void ecrireDossiers(const Centre& centre, const DescriptionCible& cible,
                    const std::vector<DescriptionDossier>& dossiers) {
    int dernier = 0;
    for (const auto& d : dossiers) {
        // The number must fit the five digits of the file name, and must be at least 1 because the
        // second pass uses it less one as a record index.
        if (d.numero < 1 || d.numero > 99999)
            throw std::invalid_argument("numéro de dossier "_w + std::to_string(d.numero));
        dernier = std::max(dernier, d.numero);
        std::string numero = zeros(d.numero, 5);
        ecrire(dossierDuNumero(centre, cible, d.numero) / ("ZDO" + numero + "." + extension(cible)),
               fichierDossier(d));
    }
    // Sized by the highest number, not by how many dossiers are described: dossiers 1 and 12 alone
    // give 12 * 260 = 3120 bytes here and 132 in AUXIL. With no dossier both files are written
    // empty.
    std::string fixe(std::size_t(dernier) * kFicheFixe, ' ');
    std::string auxil(std::size_t(dernier) * kFicheAuxil, ' ');
    for (const auto& d : dossiers) {
        std::size_t k = std::size_t(d.numero - 1);
        // Eight bytes are replaced by eight, which keeps the records behind in place. For dossier
        // 3 the entry date lies at 520 + 81 = 601 and the exit date follows at 609; a missing DAT2
        // leaves blanks there.
        fixe.replace(k * kFicheFixe + 81, 8, aGauche(valeurDe(d.identite, "DAT1"), 8));
        fixe.replace(k * kFicheFixe + 89, 8, aGauche(valeurDe(d.identite, "DAT2"), 8));
        auxil.replace(k * kFicheAuxil, 5, zeros(d.numero, 5));
    }
    auto dossier0 = centre.racineDonnees(cible) / "dossier0";
    ecrire(dossier0 / ("fixe." + extension(cible)), fixe);
    ecrire(dossier0 / ("AUXIL." + extension(cible)), auxil);
}

std::string fichePresence(const DescriptionFiche& fiche) {
    if (fiche.jours.size() > kJours) throw std::invalid_argument("plus de 31 jours");
    // A slot is 5 + 2 + 31 = 38 bytes with no line end, so slot i of a month file, counted from 0,
    // starts at byte i * 38. The filling to 31 keeps that true for shorter months.
    return zeros(fiche.dossier, 5) + deuxChiffres(fiche.section) + aGauche(fiche.jours, kJours);
}

void ecrireMoisPresence(const Centre& centre, const DescriptionCible& cible, int annee, int mois,
                        const std::vector<DescriptionFiche>& fiches) {
    std::string an = derniersChiffres(annee, 4);
    std::string texte;
    for (const auto& f : fiches) texte += fichePresence(f);
    // The folder takes the first three digits of the year, so one folder holds a decade: September
    // 2026 goes to base202 as AD202609.
    ecrire(centre.racineDonnees(cible) / ("base" + an.substr(0, 3)) /
               ("AD" + an + deuxChiffres(mois) + "." + extension(cible)),
           texte);
}

namespace {

// Weekdays of the month take `code`, weekends ".", the days past the month's end stay blank;
// `autres` overrides single days.
std::string joursDuMois(int annee, int mois, char code, const std::map<int, char>& autres = {}) {
    using namespace std::chrono;
    year_month ym{year{annee}, month{unsigned(mois)}};
    // The string is as long as the month, 30 for September; the blank for day 31 is added later by
    // fichePresence.
    unsigned dernier = unsigned((ym / last).day());
    std::string jours(dernier, ' ');
    for (unsigned d = 1; d <= dernier; ++d) {
        weekday j{sys_days{ym / day{d}}};
        jours[d - 1] = j == Saturday || j == Sunday ? '.' : code;
    }
    // Applied last, so an override also wins over a weekend's ".". Its days must lie between 1 and
    // the month's last day, as they index the string directly. September 2026 starts on a Tuesday,
    // so 'P' with 2 = X and 3 = G begins "PXGP..".
    for (auto [d, c] : autres) jours[std::size_t(d - 1)] = c;
    return jours;
}

// The NIR and its key are stored as given, so they must be changed together. The key is 97 minus
// the NIR modulo 97, with 2A counted as 19 and 2B as 18: 2850575112042 leaves 9, hence 88.
LigneTable couverture(std::string nom, std::string prenom, std::string nir, std::string cle,
                      std::string caisse, std::string tiers, std::string taux, std::string debut,
                      std::string fin) {
    return {{"NOM2", std::move(nom)},
            {"PRE2", std::move(prenom)},
            {"ADR4", "12 rue des Lilas"},
            {"ADR5", "99000"},
            {"ADR6", "Villedemo"},
            {"NSS1", std::move(nir)},
            {"CLE1", std::move(cle)},
            {"OVD1", "O"},
            {"DAT6", "31122027"},
            {"CEN1", "0001"},
            {"CAI1", std::move(caisse)},
            {"RIS1", "10"},
            {"DAT4", std::move(debut)},
            {"DAT5", std::move(fin)},
            {"TPA1", std::move(tiers)},
            {"TAU1", std::move(taux)},
            {"MAX1", "0"},
            {"DAT7", "15122025"},
            {"DAT22", "01122025"}};
}

// No DAT2 is given, so these patients have an entry date and a blank exit date in fixe as well.
std::vector<Rubrique> identite(std::string nom, std::string prenom, std::string naissance,
                               std::string sexe, std::string section, std::string rang) {
    return {{"NOM1", std::move(nom)},
            {"PRE1", std::move(prenom)},
            {"DAT1", "05012026"},
            {"DAT3", std::move(naissance)},
            {"SEX1", std::move(sexe)},
            {"ADR1", "12 rue des Lilas"},
            {"ADR2", "99000"},
            {"ADR3", "Villedemo"},
            {"QUA1", "14"},
            {"RAN1", std::move(rang)},
            {"DIA1", "F84"},
            {"REF1", "Dr Martin"},
            {"ANN1", std::move(section)}};
}

} // namespace

void ecrirePatientsDeDemonstration(const Centre& centre, const DescriptionCible& cible) {
    ecrireMasques(centre, masquesStandard());

    DescriptionDossier helene{
        .numero = 1,
        .identite = identite("DUPRÉ"_w, "Hélène"_w, "14022016", "F", "01", "1"),
        .secondePage = {{"PER1", "Jean Dupré"_w}, {"CPT1", "411001"}},
        .prisesEnCharge = {couverture("DUPRÉ"_w, "Amélie"_w, "2850575112042", "88", "991", "1",
                                      "100", "01012026", "31122026")}};
    DescriptionDossier ange{
        .numero = 2,
        .identite = identite("SANTONI", "Ange-Marie", "03072017", "M", "01", "2"),
        .secondePage = {{"CPT1", "411002"}},
        .prisesEnCharge = {couverture("SANTONI", "Paul", "1 80 07 2A 004 017", "51", "991", "1",
                                      "100", "01012026", "31122026")}};
    // Two lines: the second takes the insured person from the first.
    DescriptionDossier chloe{
        .numero = 3,
        .identite = identite("LEFÈVRE"_w, "Chloé"_w, "21112015", "F", "01", "1"),
        .secondePage = {{"CPT1", "411003"}},
        .prisesEnCharge = {couverture("LEFÈVRE"_w, "Marc", "1821169123456", "90", "993", "3", "80",
                                      "01012026", "31082026"),
                           {{"DAT4", "01092026"}, {"DAT5", "31082027"}, {"TAU1", "100"}}}};
    DescriptionDossier noe{
        .numero = 4,
        .identite = identite("BÉNARD"_w, "Noé"_w, "09092018", "M", "02", "3"),
        .secondePage = {{"CPT1", "411004"}},
        .prisesEnCharge = {couverture("BÉNARD"_w, "Sophie", "2880313055101", "33", "992", "2",
                                      "100", "01012026", "31122026")}};
    DescriptionDossier laetitia{
        .numero = 5,
        .identite = identite("CASANOVA", "Lætitia"_w, "30012019", "F", "02", "1"),
        .secondePage = {{"CPT1", "411005"}},
        .prisesEnCharge = {couverture("CASANOVA", "Marie", "290122B033077", "46", "991", "1", "100",
                                      "01012026", "31122026")}};
    // Numbers 1 to 5 have no gap, so no record of fixe or AUXIL stays blank. The attendance slots
    // below refer to these same numbers.
    ecrireDossiers(centre, cible, {helene, ange, chloe, noe, laetitia});

    // Every day code the program knows: P X G R N W S E billable, F already billed, "." and
    // blank nothing, and a lower-case p that is no code.
    ecrireMoisPresence(centre, cible, 2026, 9,
                       {{.dossier = 1, .jours = joursDuMois(2026, 9, 'P', {{2, 'X'}, {3, 'G'}})},
                        {.dossier = 2, .jours = joursDuMois(2026, 9, 'P', {{8, 'R'}, {9, 'N'}})},
                        {.dossier = 3, .jours = joursDuMois(2026, 9, 'X', {{15, 'W'}})},
                        {.dossier = 4, .section = 2, .jours = joursDuMois(2026, 9, 'P')},
                        {.dossier = 5, .section = 2, .jours = joursDuMois(2026, 9, 'G')}});
    // Dossier 3 has two slots this month, one for each section. The second uses a blank as its
    // code, so only its two overrides are attended days, while weekends still show ".".
    ecrireMoisPresence(
        centre, cible, 2026, 10,
        {{.dossier = 1, .jours = joursDuMois(2026, 10, 'P', {{1, 'F'}, {2, 'F'}, {6, 'S'}})},
         {.dossier = 2, .jours = joursDuMois(2026, 10, 'P', {{13, 'E'}, {14, 'p'}})},
         {.dossier = 3, .jours = joursDuMois(2026, 10, 'P')},
         {.dossier = 3, .section = 2, .jours = joursDuMois(2026, 10, ' ', {{7, 'P'}, {21, 'P'}})},
         {.dossier = 4, .section = 2, .jours = joursDuMois(2026, 10, 'P', {{20, '.'}})},
         {.dossier = 5, .section = 2, .jours = joursDuMois(2026, 10, 'X')}});
    // The slot of dossier 0 is written as 00000, section 01 and 31 blanks. It keeps its 38 bytes
    // between dossiers 1 and 2, so an unused slot occurs in the middle of the file.
    ecrireMoisPresence(centre, cible, 2026, 11,
                       {{.dossier = 1, .jours = joursDuMois(2026, 11, 'P')},
                        {.dossier = 0},
                        {.dossier = 2, .jours = joursDuMois(2026, 11, 'P', {{30, 'W'}})},
                        {.dossier = 3, .jours = joursDuMois(2026, 11, 'G')},
                        {.dossier = 4, .section = 2, .jours = joursDuMois(2026, 11, 'N')},
                        {.dossier = 5, .section = 2, .jours = joursDuMois(2026, 11, 'P')}});
}

void ecrireFacturationDeDemonstration(const Centre& centre, const DescriptionCible& cible) {
    // Five records of 256 blanks, 1280 bytes in all.
    ecrire(centre.racineDonnees(cible) / ("guidefac." + extension(cible)),
           std::string(5 * 256, ' '));
    // Tab-separated under a heading row. Dossier 2 leaves Tiers and Caisse empty, and its three
    // tabs in a row keep 501 in the fifth column. Both rows name days that carry a code in the
    // September attendance: P on the 15th for dossier 2, X on the 16th for dossier 3.
    ecrire(centre.racineDonnees(cible) / ("refactur." + extension(cible)),
           "Dossier\tDate\tTiers\tCaisse\tCycle\r\n"
           "00002\t15092026\t\t\t501\r\n"
           "00003\t16092026\t2\t911\t501\r\n");
}

} // namespace pyl::test
