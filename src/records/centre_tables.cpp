/*
 * Loads a centre's tables in one pass and finds a day's price in them. lireTablesCentre runs a
 * Lecture once, and each of its steps fills part of the same tables from one file or from what an
 * earlier step left there. The codes give the section count that the sheet must match, the sheet
 * gives the site and the section values, and old prices are converted before prices are loaded. A
 * step that cannot go on throws, and lire() turns this into a refusal that names the file being
 * worked on. prixSectionDate then reads the packed price text that ajouterPeriode wrote.
 */
#include "records/centre_tables.h"

#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/files/lock_retry.h"
#include "platform/files/open_file.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_text_file.h"
#include "platform/text/numbered_error.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"
#include "platform/text/windows1252.h"
#include "records/data_paths.h"
#include "records/length_prefixed_table.h"
#include "records/price_year.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pyl {

// The order counts twice: the first keyword of this list found in the text wins, wherever it
// stands there, and chercheCodeSite takes element 11 by its index. The array size must follow the
// list, as a spare element would be an empty keyword, found in any text. The leading blank of "
// PLOMKE" is part of the match.
const std::array<std::string_view, 58> MotsClesSite = {
    "VORLAK",    "TIMBRAZ",    "QUELDOR",   "FENTROX",   "KOSTRYN",   "WELBRAX",   "ZUNKAL",
    "HOLVRAJ",   "BRISTAFEL",  "TOMRAVEK",  "JULPREX",   "YSKARN",    "GROFNIL",   " PLOMKE",
    "SIRVATOK",  "DUNVEXAL",   "MERKOLDIN", "TAVROSK",   "FOLMIRACK", "XENDROP",   "KAPRULIN",
    "VESTRUNG",  "BOLKAVIR",   "QUARNEX",   "HELDRAVO",  "SKORVILT",  "NARPELOK",  "TRUVALDIK",
    "PIXARVON",  "GOLDRAVEX",  "WURMISK",   "FRAVOLKIN", "ZEMBROLT",  "LOKTRIVAN", "DRIVOSKA",
    "BELKRAMUT", "CRUVANTEX",  "OSPELDRIK", "MUNKARVIS", "TEVRALSKO", "JOSKRAVEL", "VIRDOLKAN",
    "HUSKERVAL", "PALDROVIK",  "ZORKIVALT", "GLEMPOVAR", "RASKOVIND", "WOLTRAMEK", "BYRKASOL",
    "69381",     "KELVROSTAN", "DORMIKAL",  "FUSKLAVEN", "TRAVONIK",  "MELSKARVO", "990413276",
    "QUIRVEL",   "VOSKANDRI"};

// The search is case-sensitive, so the caller passes the text in capitals. Without a keyword the
// default SiteCentre comes back.
SiteCentre chercheCodeSite(std::string_view texteFiche, std::string_view typeCible) {
    SiteCentre site;
    auto trouve = std::find_if(MotsClesSite.begin(), MotsClesSite.end(), [&](auto mot) {
        return texteFiche.find(mot) != std::string_view::npos;
    });
    if (trouve == MotsClesSite.end()) return site;
    std::string_view mot = *trouve;
    // From here on it counts as "YSKARN", which no later test changes.
    if (mot == "VOSKANDRI") mot = MotsClesSite[11];
    if (mot == "TRUVALDIK") site.TitrePrefacturation = "semaine";

    // Several keywords share one code. One pass only: the code chosen is not looked up again.
    // "SNEVKARDO" and "BRUMTOLK" are codes that exist only as results, not as keywords, and the
    // last case needs the target type "H"; otherwise those two keywords stay their own code.
    if (mot == "QUELDOR")
        mot = "TIMBRAZ";
    else if (mot == "WELBRAX" || mot == "ZUNKAL")
        mot = "KOSTRYN";
    else if (mot == "ZEMBROLT" || mot == "LOKTRIVAN")
        mot = "FRAVOLKIN";
    else if (mot == "BELKRAMUT" || mot == "CRUVANTEX")
        mot = "DRIVOSKA";
    else if (mot == "VESTRUNG")
        mot = "SNEVKARDO";
    else if ((mot == "HELDRAVO" || mot == "SKORVILT") && typeCible == "H")
        mot = "BRUMTOLK";
    site.CodeSite = std::string(mot);
    return site;
}

namespace {

constexpr int kLignesTenuePrix = 99;

// An index a table's data would take past the bound of its table in memory.
struct IndiceHorsLimites {};

// A check of the load that refuses the tables.
struct TablesRefusees {
    RefusTables refus;
};

int entier(double valeur) {
    double arrondi = entierArrondi(valeur);
    // Written as a negated "less than" so that a NaN, for which every comparison is false, is
    // refused too. The test comes before the cast, which is undefined for a value that does not
    // fit.
    if (!(std::abs(arrondi) < double(std::numeric_limits<int>::max()))) throw IndiceHorsLimites{};
    return int(arrondi);
}

// Both bounds are allowed values.
void verifieIndice(long long indice, long long bas, long long haut) {
    if (indice < bas || indice > haut) throw IndiceHorsLimites{};
}

// A number written back as text, without the leading blank of messages.
std::string nombreSansBlanc(double valeur) {
    return std::string(sansBlancsGauche(nombreTexte(valeur)));
}

// A cell of a loaded grid, empty past its columns.
std::string cellule(const Grid& grille, int ligne, int colonne) {
    return colonne < grille.cols() ? grille.textMatrix(ligne, colonne) : std::string();
}

// Serves for one load: lire() moves the result out. The connection and the warning are held by
// reference and must outlive it.
class Lecture {
  public:
    Lecture(const ContexteConnexion& connexion, const AvertissementVerrou& avertir)
        : connexion_(connexion), avertir_(avertir) {}

    ChargementTables lire() {
        // The order of the steps is fixed: each relies on the section count, the sheet or the file
        // left by those before it. A failure stops the remaining steps, and what was loaded so far
        // goes back along with the refusal. Exceptions of other types pass through to the caller.
        try {
            chargerCodes();
            chargerFiche();
            copierEntetes();
            trouverSite();
            copierValeursSections();
            convertirPrix();
            chargerPrix();
            chargerCaisses();
        } catch (const TablesRefusees& e) {
            refuser(e.refus);
        } catch (const FileError& e) {
            erreurChargement(e.numero());
        } catch (const IndiceHorsLimites&) {
            erreurChargement(ErreurIndice);
        }
        return std::move(c_);
    }

  private:
    void refuser(RefusTables refus) {
        c_.refus = refus;
        // A step must therefore set chemin_ before anything in it can throw, or the refusal would
        // name the previous table. The steps that only rework the sheet keep the sheet's path.
        c_.chemin = chemin_;
    }
    void erreurChargement(int numero) {
        refuser(RefusTables::ErreurChargement);
        c_.numero = numero;
    }

    // A read that meets another workstation's lock waits through the caller's warning.
    template <class Instruction> decltype(auto) attendreVerrou(Instruction&& instruction) const {
        // With no warning to call, a single try is made and the lock error goes up.
        return reessayerSiVerrouille(std::forward<Instruction>(instruction), avertir_,
                                     avertir_ ? kEssaisVerrou : 1);
    }

    // A table file read whole, created empty when missing; an access fault reads as empty.
    std::string lireTable() const {
        try {
            return attendreVerrou([&] { return lireFichier(chemin_, Ouverture::CreerSiAbsent); });
        } catch (const FileError& e) {
            // The empty text is judged by each caller: codes, sheet and old prices refuse the
            // tables, while addresses do without.
            if (e.numero() != ErreurAcces) throw;
            return {};
        }
    }

    // A grid table loaded whole; an access fault leaves it empty.
    void chargerGrille(Grid& grille) const {
        try {
            attendreVerrou([&] { loadGridText(grille, chemin_); });
        } catch (const FileError& e) {
            if (e.numero() != ErreurAcces) throw;
        }
    }

    void chargerCodes() {
        chemin_ = cheminTable(connexion_, "code.qbt");
        std::string contenu = lireTable();
        if (contenu.empty()) throw TablesRefusees{RefusTables::CodesVides};
        // Three cells a line: type, number, value. Blanks are removed only after the type, so one
        // with a leading blank matches nothing in garderCode.
        for (const auto& entree : lireTableLongueurs(contenu, FormeTable::fixe(3), chemin_).lignes)
            garderCode(sansBlancsDroite(entree[0]), valeurNumerique(entree[1]), entree[2]);
        // The bank count is thus at least 1 after this step, with index 1 filled.
        if (t_.NombreBanques == 0) {
            t_.NombreBanques = 1;
            t_.NomsBanques[1] = "BAUQUE";
        }
    }

    // Lines of any other type are passed over. Sections are numbered by their order in the file,
    // and their count is checked against the sheet's bound only in chargerFiche.
    void garderCode(std::string_view type, double numero, const std::string& valeur) {
        if (type == "ANN1") {
            t_.NomsSections.push_back(valeur);
            ++t_.NombreSections;
        } else if (type == "BAN1") {
            // The next index is checked before the count moves, so a refused bank leaves the count
            // as it was.
            verifieIndice(t_.NombreBanques + 1, 1, kMaxBanques);
            t_.NomsBanques[std::size_t(++t_.NombreBanques)] = valeur;
        } else if (type == "TPA1") {
            int n = entier(numero);
            verifieIndice(n, 0, kMaxTiersPayants);
            // A number given twice keeps its last label and appears twice in the list.
            t_.LibellesTiersPayants[std::size_t(n)] = valeur;
            t_.ListeTiersPayants += "<" + troisChiffres(n) + ">";
        } else if (type == "TYP1") {
            // The highest number met, not a count of the lines.
            t_.TypeActeMax = std::max(t_.TypeActeMax, entier(numero));
        }
    }

    void chargerFiche() {
        chemin_ = cheminTable(connexion_, "signal1.qbt");
        t_.CheminTable = chemin_;
        std::string contenu = lireTable();
        if (contenu.empty()) throw TablesRefusees{RefusTables::FicheVide};
        // The counts first: a sheet of other sections is the wrong sheet, however short it is.
        int lignes = premierCompteTable(contenu), sections = secondCompteTable(contenu);
        if (sections != t_.NombreSections) throw TablesRefusees{RefusTables::SectionsFiche};
        // Both counts come from the file and index tables of fixed size, so they are checked
        // before the rows are read.
        verifieIndice(lignes, 0, kMaxLignesFiche);
        verifieIndice(sections, 0, kMaxSectionsFiche);
        TableLongueurs fiche = lireTableLongueurs(contenu, FormeTable::colonnesPlusUne(), chemin_);
        t_.nombreLignesFiche = lignes;
        // Rows are numbered from 1 in memory and from 0 in the file's lines. Cell 0 is the row's
        // label, and cells 1 onwards are the sections.
        for (int r = 1; r <= lignes; ++r) {
            const auto& cellules = fiche.lignes[std::size_t(r - 1)];
            auto& ligne = t_.TableSignaletique[std::size_t(r)];
            // Labels are put in capitals, so the "NO" test below takes either case.
            ligne[0] = majuscules(sansBlancs(cellules[0]));
            for (int s = 1; s <= sections; ++s)
                ligne[std::size_t(s)] = std::string(sansBlancs(cellules[std::size_t(s)]));
        }
        // The later steps take rows by fixed number, and this label is the one check of the row
        // order. A sheet of one row leaves row 2 empty and is refused here.
        if (!t_.TableSignaletique[2][0].starts_with("NO"))
            throw TablesRefusees{RefusTables::LigneFinessFiche};
    }

    void copierEntetes() {
        for (std::size_t r = 1; r <= 6; ++r)
            for (int s = 1; s <= t_.NombreSections; ++s)
                t_.EnteteSections[r][std::size_t(s)] = t_.TableSignaletique[r][std::size_t(s)];
    }

    // Section after section, row after row: a keyword may span two neighbouring cells.
    void trouverSite() {
        // Labels, in column 0, are left out of the search. The text is put in capitals because the
        // keywords are.
        std::string texte;
        for (int s = 1; s <= t_.NombreSections; ++s)
            for (int r = 1; r <= t_.nombreLignesFiche; ++r)
                texte += t_.TableSignaletique[std::size_t(r)][std::size_t(s)];
        SiteCentre site = chercheCodeSite(majuscules(texte), connexion_.TypeCible);
        t_.CodeSite = std::move(site.CodeSite);
        t_.TitrePrefacturation = std::move(site.TitrePrefacturation);
    }

    // Rows are taken by position; those a short sheet lacks read as empty. Row 11 becomes an
    // amount, while row 13 stays text.
    void copierValeursSections() {
        const auto& f = t_.TableSignaletique;
        for (std::size_t s = 1; s <= std::size_t(t_.NombreSections); ++s) {
            t_.ModeTraitementSection[s] = f[8][s];
            t_.DisciplineSection[s] = f[9][s];
            t_.CodeActeSection[s] = f[10][s];
            t_.ForfaitSection[s] = valeurMontant(f[11][s]);
            t_.MontantForfaitSection[s] = f[13][s];
        }
    }

    // Once: the old length-prefixed price table into the tab-text grid the lookups read. The
    // conversion always writes its 99 lines at least, so an empty grid file is one that a
    // conversion stopped before writing, and is converted again.
    void convertirPrix() {
        std::string nouveau = cheminTableAppli(connexion_, "nsignal2");
        chemin_ = nouveau;
        // A folder of that name also ends the step, before its length is asked for.
        if (existe(nouveau) && (existeDossier(nouveau) || longueurFichier(nouveau) > 0)) return;
        chemin_ = cheminTableAppli(connexion_, "signal2");
        std::string contenu = lireTable();
        if (contenu.empty()) throw TablesRefusees{RefusTables::PrixAnciensVides};
        // The counts are checked before anything is built for them.
        int lignes = premierCompteTable(contenu);
        // One more than the file's count, for the cell 0 that each row has besides.
        int cellules = secondCompteTable(contenu) + 1;
        verifieIndice(cellules, 1, kMaxCellulesPrix);
        TableLongueurs ancien = lireTableLongueurs(contenu, FormeTable::colonnesPlusUne(), chemin_);

        // Row 0 counts in the size and stays blank: 98 price lines fit the 99 rows, and 99 lines
        // give 110. At least 5 columns, as chargerPrix reads columns 0 to 4.
        Grid tenue(lignes + 1 > kLignesTenuePrix ? lignes + 11 : kLignesTenuePrix,
                   std::max(5, cellules));
        for (int r = 1; r <= lignes; ++r)
            for (int c = 0; c < cellules; ++c)
                tenue.setTextMatrix(
                    r, c, celluleConvertie(c, ancien.lignes[std::size_t(r - 1)][std::size_t(c)]));

        chemin_ = nouveau;
        try {
            ecrirePrixConvertis(gridToTabText(tenue));
        } catch (const FileError& e) {
            // An access fault on writing does not refuse the tables by itself; chargerPrix goes on
            // with what it can read.
            if (e.numero() != ErreurAcces) throw;
        }
    }

    // Another workstation may be converting too: the grid is written under its lock, and only
    // when no one wrote it meanwhile.
    void ecrirePrixConvertis(std::string_view texte) const {
        OpenFile grille(chemin_, Acces::LectureEcriture, Partage::Exclusif,
                        Ouverture::CreerSiAbsent);
        // The length is asked again under the lock, because the test in convertirPrix was made
        // before the lock was held.
        if (grille.longueur() == 0) grille.remplacerContenu(texte);
    }

    std::string celluleConvertie(int colonne, std::string_view brute) {
        std::string valeur(sansBlancs(brute));
        if (colonne == 1) return nombreSansBlanc(anneeTablePrix(valeur));
        if (colonne == 2 || colonne == 3) {
            double jour = valeurNumerique(valeur);
            // Days are ddmm read as a number: 101 is 1 January and 3112 is 31 December. One
            // outside this range is kept for the caller in joursPrixRefuses and its cell emptied,
            // which makes ajouterPeriode refuse the tables if the row's section is loaded and its
            // year is not too old.
            if (jour > 3112 || jour < 101) {
                c_.joursPrixRefuses.push_back(valeur);
                return {};
            }
        }
        return valeur;
    }

    struct PeriodeLue {
        std::array<std::string, 5> colonnes;
    };

    void chargerPrix() {
        chemin_ = cheminTableAppli(connexion_, "nsignal2");
        Grid grille;
        chargerGrille(grille);
        std::vector<PeriodeLue> periodes;
        for (int r = 1; r < grille.rows(); ++r) {
            // Passes over the filler rows that the conversion leaves below the prices.
            if (cellule(grille, r, 0).empty()) continue;
            PeriodeLue periode;
            for (int c = 0; c < 5; ++c) periode.colonnes[std::size_t(c)] = cellule(grille, r, c);
            periodes.push_back(std::move(periode));
        }
        for (int s = 1; s <= t_.NombreSections; ++s) {
            auto& prixSection = t_.TablePrix[std::size_t(s)];
            for (std::size_t i = 1; i <= 30; ++i) prixSection[i].clear();
            // Periods are added in row order, and the period number that prixSectionDate returns
            // counts in that order within the year. The section is compared as a number, so its
            // spelling in the cell does not matter.
            for (const auto& periode : periodes)
                if (valeurNumerique(periode.colonnes[0]) == s) ajouterPeriode(prixSection, periode);
        }
    }

    template <class PrixSection>
    void ajouterPeriode(PrixSection& prixSection, const PeriodeLue& periode) {
        const auto& [section, colonneAnnee, debut, fin, prix] = periode.colonnes;
        double annee = anneeTablePrix(colonneAnnee);
        // Tested before the days, so a row of an older year is skipped even when its days are
        // empty.
        if (annee < kPremiereAnneePrix) return;
        if (debut.size() != 4 || fin.size() != 4) throw TablesRefusees{RefusTables::DateReperePrix};
        // Turns "1503" into "0315", so that days of a year compare in calendar order as plain
        // numbers.
        auto mmjj = [](const std::string& jjmm) { return jjmm.substr(2, 2) + jjmm.substr(0, 2); };
        int indice = entier(annee) - kPremiereAnneePrix;
        verifieIndice(indice, 0, kDerniereAnneePrix - kPremiereAnneePrix);
        // One entry is 4 + 4 characters of days and the price in 9, with no separator: "0101" to
        // "3006" begins "01010630". prixSectionDate cuts by kLongueurPeriodePrix, so the two
        // widths must change together.
        prixSection[std::size_t(indice)] += mmjj(debut) + mmjj(fin) + aDroite(prix, 9);
    }

    void chargerCaisses() {
        chemin_ = cheminTableAppli(connexion_, "newadr");
        // The new address table is used only when it holds something; an empty one falls back to
        // the old table.
        if (existe(chemin_) && longueurFichier(chemin_) > 0)
            chargerNouvellesAdresses();
        else
            chargerAdresses();
    }

    void chargerNouvellesAdresses() {
        Grid grille;
        chargerGrille(grille);
        // Row 0 of the grid is not an address, hence one less; a grid with no rows gives 0.
        int caisses = std::max(0, grille.rows() - 1);
        verifieIndice(caisses, 0, kMaxCaisses);
        for (int r = 1; r <= caisses; ++r) {
            AdresseCaisse caisse;
            // Columns 0 to 9 go to champ 1 to 10. Columns the grid lacks read as empty.
            for (int j = 0; j < 10; ++j)
                caisse.champ[std::size_t(j + 1)] = std::string(sansBlancs(cellule(grille, r, j)));
            t_.TableCaisses.push_back(std::move(caisse));
        }
        t_.NombreCaisses = caisses;
    }

    void chargerAdresses() {
        chemin_ = cheminTable(connexion_, "adresses.qbt");
        std::string contenu = lireTable();
        // No addresses is not a refusal: the load ends without any.
        if (contenu.empty()) return;
        TableLongueurs adresses = lireTableLongueurs(contenu, FormeTable::fixe(8), chemin_);
        verifieIndice(adresses.premierCompte, 0, kMaxCaisses);
        for (const auto& cellules : adresses.lignes) {
            AdresseCaisse caisse;
            // The old table has 8 cells, so champ 9 and 10 are not set. The values are kept with
            // their blanks, unlike those of the new table.
            for (std::size_t j = 0; j < 8; ++j) caisse.champ[j + 1] = cellules[j];
            t_.TableCaisses.push_back(std::move(caisse));
        }
        t_.NombreCaisses = adresses.premierCompte;
    }

    const ContexteConnexion& connexion_;
    const AvertissementVerrou& avertir_;
    ChargementTables c_;
    // Refers into c_ of this object; a copied Lecture would fill the tables of the one it was
    // copied from.
    TablesCentre& t_ = c_.tables;
    std::string chemin_; // the table being worked on, named in the fault message
};

} // namespace

ChargementTables lireTablesCentre(const ContexteConnexion& connexion,
                                  const AvertissementVerrou& avertir) {
    return Lecture(connexion, avertir).lire();
}

std::optional<PrixPeriode> prixSectionDate(const TablesCentre& tables, int section,
                                           const Date& date) {
    // Same base year as in ajouterPeriode: kPremiereAnneePrix is index 0. A section or year
    // outside the table gives no price rather than an error.
    int indice = date.annee - kPremiereAnneePrix;
    if (section < 1 || section > kMaxSectionsPrix || indice < 0 ||
        indice > kDerniereAnneePrix - kPremiereAnneePrix)
        return std::nullopt;
    std::string_view periodes = tables.TablePrix[std::size_t(section)][std::size_t(indice)];
    // 15 March gives 315, which compares with the stored "0315" read as a number.
    int mmjj = date.mois * 100 + date.jour;
    int periode = 0;
    for (std::size_t debut = 0; debut + kLongueurPeriodePrix <= periodes.size();
         debut += kLongueurPeriodePrix) {
        std::string_view entree = periodes.substr(debut, kLongueurPeriodePrix);
        ++periode;
        // Both end days belong to the period, and where periods overlap the first one stored wins.
        // A period must lie within one calendar year: one from 1101 to 0331 would match no day.
        if (valeurNumerique(entree.substr(0, 4)) <= mmjj &&
            mmjj <= valeurNumerique(entree.substr(4, 4)))
            return PrixPeriode{centimesMontant(entree.substr(8)), periode};
    }
    return std::nullopt;
}

} // namespace pyl
