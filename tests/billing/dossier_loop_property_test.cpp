// The dossier loop driven directly on generated centres: the run's state built as Phase I and the
// history reading leave it, then BoucleDossiers, without the month walk of a whole run.
#include "billing/dossier_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "billing/pre_billing_run.h"
#include "billing/rules/history_reading.h"
#include "centre/centre_patients.h"
#include "platform/files/open_file.h"
#include "platform/print/recording_printer.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "platform/ui/headless_ui.h"
#include "records/b2_layouts.h"
#include "shell/programme.h"
#include "support/test_support.h"

using namespace pyl;
namespace fs = std::filesystem;

namespace {

// Every box answered at once; a key prompt answered OUI, then NON, in turn.
class UiLibre : public HeadlessUi {
  public:
    // Texts of the message boxes in the order they came up. Only the text is kept, so a test can
    // compare the whole list with an exact expected one.
    std::vector<std::string> boites;

  protected:
    MsgBoxResult answerMessage(const MessageBoxRequest& r) override {
        boites.push_back(r.text);
        return MsgBoxResult::OK;
    }
    std::optional<std::string> answerInput(const InputBoxRequest&) override {
        // The count starts at 0, so the first prompt gets OUI and the second NON. It lives in the
        // UI object and each Poste has its own, so two runs of one centre on two Postes receive
        // the same answers in the same order.
        return (saisies_++ % 2 == 0) ? "OUI" : "NON";
    }

  private:
    int saisies_ = 0;
};

// The fatal end of the run: nothing a generated centre should reach.
struct FinFatale {
    std::string texte;
};

// The services the loop asks of its run, cut down for a test: an instruction is executed on the
// spot and reported as done, with no retry, and both fatal ends become exceptions, since a
// [[noreturn]] function may not come back to its caller.
struct ServicesTest : ServicesRun {
    bool instruction(const std::function<void()>& f) override {
        f();
        return true;
    }
    // The second argument is dropped; the text alone is carried to the catch that prints it.
    // FinFatale has no standard exception base, so it must be caught by its own type.
    [[noreturn]] void fatale(const std::string& texte, const std::string&) override {
        throw FinFatale{texte};
    }
    [[noreturn]] void erreur(int numero) override {
        throw FinFatale{"erreur " + std::to_string(numero)};
    }
    const AvertissementVerrou& avertissement() const override { return avertir_; }

  private:
    // A lock warning rethrows the file error instead of waiting for someone to free the file. It
    // is not a FinFatale, so the catch in the generated test lets it pass and the framework
    // reports it.
    AvertissementVerrou avertir_ = [](const FileError& e) { throw e; };
};

struct Section {
    std::string finess = "750000001";
    double forfait = 0;              // ForfaitSection
    std::string montantForfait;      // MontantForfaitSection: two passes from 10.67 to 99
    // A period takes 17 characters: first day as mmdd, last day as mmdd, then the price
    // right-aligned on 9. "01011231    12.50" is 12.50 from 1 January to 31 December. A year
    // missing from the map has no price.
    std::map<int, std::string> prix; // year -> its periods
};

// One month of attendance. The same dossier may have several sheets in it, on the same section or
// on different ones.
struct MoisPresence {
    int annee = 0, mois = 0;
    std::vector<test::DescriptionFiche> fiches;
};

// A centre as the loop receives it.
struct CentreDecrit {
    // There is one default section from the start, which lets centreSimple write to sections[0]
    // without adding it.
    std::vector<Section> sections{Section{}}; // section k is element k - 1
    std::vector<std::pair<int, int>> caisses; // régime, caisse
    ParametresPrefacturation parametres;
    std::vector<test::DescriptionDossier> dossiers; // in increasing number
    std::vector<MoisPresence> mois;                 // from the oldest
};

// What a run leaves behind, copied out as plain values so that it outlives the file set and the
// run's state. A, C and S are the full contents of the cycle files of those letters; M is not a
// file but the act keys held in the state. The initialiser in facturer is positional, so it must
// follow the order of these members.
struct Sorties {
    std::string A, C, S, M;
    std::vector<std::string> boites;
    std::vector<std::string> ActesDossier;
};

// One workstation with its data drive, its tables loaded as the loop reads them.
struct Poste {
    // Declared first and therefore destroyed last: the directory has to outlast the Programme,
    // whose two drives point into it. The UI and the printers also come before the Programme built
    // on them.
    test::DossierTemporaire dossier;
    UiLibre ui;
    RecordingPrinters imprimantes;
    std::unique_ptr<Programme> p;

    // Drive C is the temporary directory and drive D its subdirectory D, so "D:\VBWPKQBT\factures"
    // lands in the directory created here. The paths given to the connection and to the file set
    // must keep matching it.
    explicit Poste(const CentreDecrit& c) {
        const fs::path donnees = dossier.chemin() / "D" / "VBWPKQBT";
        fs::create_directories(donnees / "factures");
        fs::create_directories(donnees / "tables");
        InstallationSettings reglages;
        reglages.lecteurs['C'] = dossier.chemin();
        reglages.lecteurs['D'] = dossier.chemin() / "D";
        reglages.dossierProgramme = dossier.chemin();
        p = std::make_unique<Programme>(ui, reglages, imprimantes);
        p->connexion = {.IndexCible = 1,
                        .CheminDonnees = "D:\\VBWPKQBT",
                        .ExtensionCible = "CMP",
                        .ExtensionTables = "QBT",
                        .TypeCible = "H"};
        // The record layouts are needed twice: by the loop that writes the records, and by the
        // checks, which read fields back by name through the same champsB2.
        ChargeModelesB2(p->champsB2);
        const auto lignes = test::lignesMasques(test::masquesStandard());
        p->masques = construireMasques({.premierCompte = int(lignes.size()), .lignes = lignes});
        Grid& g = p->form1.Grid2.grid();
        g.setCols(14);
        g.setRows(1);

        TablesCentre& t = p->tables;
        t.NombreSections = int(c.sections.size());
        // The tiers that genereCentre draws, 1 to 3, plus the 8 of the family. A coverage line
        // drawn with TPA1 at 0 falls outside this list.
        t.ListeTiersPayants = "<001><002><003><008>";
        for (std::size_t k = 0; k < c.sections.size(); ++k) {
            const Section& s = c.sections[k];
            // The tables count sections from 1 while the vector counts from 0; section 1 is
            // sections[0].
            const std::size_t n = k + 1;
            t.EnteteSections[2][n] = s.finess;
            t.ModeTraitementSection[n] = "19";
            t.DisciplineSection[n] = "100";
            t.CodeActeSection[n] = "AMS";
            t.ForfaitSection[n] = s.forfait;
            t.MontantForfaitSection[n] = s.montantForfait;
            // The column is the distance from kPremiereAnneePrix. A year before it would give a
            // negative number, which the cast to size_t turns into a huge index, so descriptions
            // must not go below that year.
            for (const auto& [annee, periodes] : s.prix)
                t.TablePrix[n][std::size_t(annee - kPremiereAnneePrix)] = periodes;
        }
        // The count is kept by hand beside the vector, so the two must grow together.
        for (auto [regime, caisse] : c.caisses) {
            AdresseCaisse a;
            a.champ[2] = std::to_string(regime);
            a.champ[3] = std::to_string(caisse);
            a.champ[4] = "CPAM";
            t.TableCaisses.push_back(a);
            ++t.NombreCaisses;
        }
    }
    // The destructor body runs before the members are destroyed, so the files are closed while the
    // Programme and the directory still exist.
    ~Poste() { fermerTousLesFichiers(); }

    // The state as Phase I and the history reading leave it, the loop, and its files.
    Sorties facturer(const CentreDecrit& c) {
        EtatPrefacturation e;
        e.parametres = c.parametres;
        // The highest number is read from the last dossier, and it sizes the arrays below. If the
        // dossiers were not in increasing order, a larger number earlier in the list would index
        // past their end.
        const int dernier = c.dossiers.empty() ? 0 : c.dossiers.back().numero;
        e.NombreDossiers = dernier;
        e.retenus = DossiersRetenus(dernier);
        // Arrays are indexed by the dossier number itself, hence the extra element; element 0
        // stays empty, and so do the numbers the centre skips. With no dossier at all, dernier is
        // 0 and that single element remains.
        e.SegmentIdentite.assign(std::size_t(dernier) + 1, {});
        e.SegmentCouverture.assign(std::size_t(dernier) + 1, {});
        e.ActesDossier.assign(std::size_t(dernier) + 1, {});
        for (const auto& d : c.dossiers) {
            const auto n = std::size_t(d.numero);
            e.retenus.DossierRetenu[n] = 1;
            e.retenus.ListeDossiers.push_back(numeroDossierListe(d.numero));
            e.SegmentIdentite[n] = test::segmentPage(kSegmentIdentite, d.identite);
            e.SegmentCouverture[n] = test::segmentTable(kSegmentCouverture, d.prisesEnCharge);
        }
        // The reading works on the retained dossiers and on ActesDossier, so it comes after the
        // loop that marks them and before BoucleDossiers, which bills those act lines. No date
        // limit applies, so age alone cuts off no month here.
        LectureHistoriques lecture(
            e.retenus, {.DateLimite = kSansDateLimite, .NombreSections = p->tables.NombreSections},
            e.ActesDossier);
        for (const MoisPresence& m : c.mois) {
            std::vector<FichePresence> fiches;
            for (const auto& f : m.fiches) fiches.push_back({test::fichePresence(f)});
            lecture.mois(m.annee, m.mois, fiches);
        }
        // The set is opened under the number 502, the same value genereCentre puts in NumeroCycle.
        e.jeu = std::make_unique<JeuFichiersCycle>("D:\\VBWPKQBT\\factures", "502", "CMP",
                                                   kLettresCycle);
        ServicesTest services;
        BoucleDossiers(*p, e, services);
        // The contents are read while the set is still open; the annuler below gives the set up,
        // so it must stay after this.
        Sorties s{e.jeu->membre('A').lireTout(),
                  e.jeu->membre('C').lireTout(),
                  e.jeu->membre('S').lireTout(),
                  e.ClesActesFactures,
                  ui.boites,
                  e.ActesDossier};
        e.jeu->annuler();
        return s;
    }
};

// R3: 97 - NIR mod 97 on the 13 characters, 2A read as 19 and 2B as 18.
int cleNir(std::string nir) {
    // In a NIR, sex, year and month take the first five characters, so the department starts at
    // index 5. The Corsican letters have to go before the conversion: stoll stops at the first
    // non-digit and would quietly return a shorter number.
    if (nir.substr(5, 2) == "2A") nir.replace(5, 2, "19");
    if (nir.substr(5, 2) == "2B") nir.replace(5, 2, "18");
    // Thirteen digits do not fit in 32 bits, hence the 64-bit remainder.
    const std::int64_t reste = std::stoll(nir) % 97;
    // The result runs from 1 to 97 and is never 0. For 2160275123456, the number used by
    // centreSimple, the remainder is 39 and the key 58.
    return int(97 - reste);
}

std::string ddmmyyyy(int annee, int mois, int jour) {
    return deuxChiffres(jour) + deuxChiffres(mois) + std::to_string(annee);
}

// A centre from its seed: sections with one or two passes, price periods with a point or a
// comma, some years without prices, now and then a fund the table lacks, NIRs good, wrong,
// Corsican, absent or short, coverage lines with and without an end, rights refused, every day
// code.
CentreDecrit genereCentre(std::uint32_t graine) {
    // The whole centre follows from the order of the draws: adding, removing or moving one changes
    // what the later draws of that seed give. The standard fixes the mt19937 sequence but not how
    // distributions and shuffle use it, so a seed may describe another centre under another
    // standard library.
    std::mt19937 alea(graine);
    // Both bounds are included: tirage(0, 9) == 0 is true one time in ten.
    auto tirage = [&](int min, int max) {
        return std::uniform_int_distribution<int>(min, max)(alea);
    };
    // Each entry has an equal chance, so a value repeated in a list is a way to give it more
    // weight. The list must not be empty, as the range would then be 0 to -1.
    auto parmi = [&](const auto& liste) {
        return liste[std::size_t(tirage(0, int(std::size(liste)) - 1))];
    };

    CentreDecrit c;
    c.sections.assign(std::size_t(tirage(1, 3)), Section{});
    for (std::size_t k = 0; k < c.sections.size(); ++k) {
        Section& s = c.sections[k];
        s.finess = "75000000" + std::to_string(k + 1);
        s.forfait = tirage(0, 2) == 0 ? 0 : 1;
        // 20.00 lies inside the range that gives two passes and 10.67 on its lower edge, while 5
        // is below it. Two entries of five leave the amount empty.
        s.montantForfait = parmi(std::array{"", "", "5", "20.00", "10.67"});
        // These years cover any month the generator can reach: the latest start, December 2025,
        // followed by three more months ends in March 2026.
        for (int annee = 2020; annee <= 2026; ++annee) {
            auto prixTexte = [&] {
                // Drawn in centimes, from 1.00 to 150.00, to avoid rounding: 1205 gives "12", a
                // separator and "05". The comma comes one time in four.
                const int centimes = tirage(100, 15000);
                std::string texte = std::to_string(centimes / 100) + (tirage(0, 3) ? "." : ",") +
                                    deuxChiffres(centimes % 100);
                return aDroite(texte, 9);
            };
            switch (tirage(0, 7)) {
            case 0:
                break; // no price this year
            case 1:
                // The price changes between 15 and 16 June, inside a month, so one month's
                // attendance can meet two prices.
                s.prix[annee] = "01010615" + prixTexte() + "06161231" + prixTexte();
                break;
            default:
                s.prix[annee] = "01011231" + prixTexte();
            }
        }
    }
    // The coverage lines below draw their fund from this same list. Each pair of régime and fund
    // is left out one time in 41, which is how a line comes to name a fund the table does not
    // hold.
    const int caisses[] = {751, 752, 381, 911, 12};
    for (int regime = 1; regime <= 3; ++regime)
        for (int caisse : caisses)
            if (tirage(0, 40)) c.caisses.push_back({regime, caisse});
    // The family's funds of pass 2: the dossier number as caisse.
    for (int dossier = 1; dossier <= 18; ++dossier)
        if (tirage(0, 40)) c.caisses.push_back({8, dossier});

    c.parametres.NumeroCycle = "502";
    c.parametres.DateSaisie = "15032026";
    c.parametres.RuptureLotSection = tirage(0, 1) ? "OUI" : "NON";
    c.parametres.DateLimite = kSansDateLimite;
    c.parametres.TiersPayantAssure = 8;
    c.parametres.SeulementFJ = tirage(0, 9) == 0 ? "OUI" : "";
    c.parametres.FacturesGratuites = tirage(0, 9) == 0;
    if (tirage(0, 9) == 0) c.parametres.CoupleExclu = CoupleTpCaisse{1, 751};

    // The attendance: one to four months in a row from here, now and then across a year's end;
    // the coverage lines mostly start before it.
    const int anneeDebut = tirage(0, 5) == 0 ? 2020 : tirage(2021, 2025), moisDebut = tirage(1, 12);
    // The empty name and the accented letters are deliberate cases; the texts are converted from
    // UTF-8 before they enter a record field.
    const char* noms[] = {"MARTIN", "PETIT", "ROUX", "", "LEFÈVRE"};
    const char* prenoms[] = {"Léa", "Tom", "Inès", "Noé"};
    const int nombreDossiers = tirage(1, 6);
    int numero = 0;
    for (int i = 0; i < nombreDossiers; ++i) {
        // Steps of 1 to 3 leave gaps in the numbering while keeping it increasing. Six dossiers
        // reach number 18 at most, the upper bound of the family funds added above.
        numero += tirage(1, 3);
        test::DescriptionDossier d{.numero = numero};
        d.identite = {{"NOM1", depuisUtf8(parmi(noms))},
                      {"PRE1", depuisUtf8(parmi(prenoms))},
                      {"DAT3", ddmmyyyy(tirage(2005, 2020), tirage(1, 12), tirage(1, 28))},
                      {"RAN1", "1"}};
        const int section = tirage(0, int(c.sections.size()));
        // When the draw gives 0, half of the dossiers carry an explicit "0" and the other half
        // lack the field, so both forms of "no section" are met.
        if (section > 0 || tirage(0, 1)) d.identite.push_back({"ANN1", std::to_string(section)});
        if (tirage(0, 4) == 0) d.identite.push_back({"DAT2", ddmmyyyy(2025, tirage(1, 12), 15)});
        const int lignes = tirage(1, 3);
        for (int l = 0; l < lignes; ++l) {
            // Sex 1, year 2, month 2, department 2, then two groups of 3: thirteen characters, as
            // cleNir expects.
            std::string nir = std::to_string(tirage(1, 2)) + deuxChiffres(tirage(0, 99)) +
                              deuxChiffres(tirage(1, 12)) + deuxChiffres(tirage(1, 95)) +
                              zeros(tirage(1, 999), 3) + zeros(tirage(1, 999), 3);
            std::string cle;
            switch (tirage(0, 7)) {
            case 0:
                nir.clear(); // absent: the placeholder
                break;
            case 1:
                // The department is replaced before the key is computed, so the Corsican number
                // still has its right key.
                nir.replace(5, 2, tirage(0, 1) ? "2A" : "2B");
                cle = deuxChiffres(cleNir(nir));
                break;
            case 2:
                // Never equal to the right key: 58 becomes 59, 96 becomes 00, and 97 becomes 01.
                cle = deuxChiffres((cleNir(nir) + 1) % 97); // a wrong key
                break;
            case 3:
                if (tirage(0, 3) == 0) nir.pop_back(); // 12 characters: the dossier is refused
                // A right key is at least 1, so 00 does not match even when the number keeps its
                // thirteen characters, as it does three times in four.
                cle = "00";
                break;
            default:
                cle = deuxChiffres(cleNir(nir));
            }
            // A line begins in the year attendance starts or the year before, and lasts to the end
            // of that year or of one of the next two. It can therefore be over before the first
            // sheet.
            const int debut = anneeDebut - tirage(0, 1), fin = debut + tirage(0, 2);
            // Elements of a braced list are evaluated from left to right, so these draws happen in
            // the order of the fields; reordering the fields changes the centres. In DAT4, a line
            // beginning in the first attendance year starts no later than the first attendance
            // month.
            test::LigneTable ligne{
                {"NSS1", nir},
                {"CLE1", cle},
                {"OVD1", parmi(std::array{"O", "O", "O", "O", "O", "", "", "N", "n"})},
                {"REG1", parmi(std::array{"", "", "CMU", "AME"})},
                {"CAI1", std::to_string(tirage(0, 12) == 0 ? 0 : parmi(caisses))},
                {"CEN1", std::to_string(tirage(0, 30))},
                {"DAT4",
                 ddmmyyyy(debut, debut < anneeDebut ? tirage(1, 12) : tirage(1, moisDebut), 1)},
                {"DAT5", tirage(0, 9) == 0 ? std::string(" ") : ddmmyyyy(fin, 12, 31)},
                {"TPA1", std::to_string(tirage(0, 12) == 0 ? 0 : tirage(1, 3))},
                {"TAU1", parmi(std::array{"100", "100", "80", "20", ""})},
                {"MAX1", std::to_string(tirage(0, 999))}};
            if (tirage(0, 7) == 0)
                ligne.push_back({"DAT6", ddmmyyyy(anneeDebut, tirage(1, 12), 10)});
            if (tirage(0, 2) == 0) ligne.push_back({"DAT7", ddmmyyyy(debut, 1, tirage(1, 28))});
            d.prisesEnCharge.push_back(std::move(ligne));
        }
        c.dossiers.push_back(std::move(d));
    }

    // P fills 6 of the 19 places, so ordinary presence dominates. The array also holds the closing
    // null, which is why the draw stops at size - 2: 20 - 2 = 18, the index of the final p.
    const char codes[] = "PPPPPPXGRNWSE..  Fp";
    int annee = anneeDebut, mois = moisDebut;
    for (int k = tirage(1, 4); k > 0; --k) {
        MoisPresence m{annee, mois, {}};
        for (const auto& d : c.dossiers)
            for (int fiche = tirage(0, 2); fiche > 0; --fiche) {
                // Always 31 codes, even for a short month. Codes thus fall on dates such as 30
                // February, and the checks require that nothing be billed for them.
                std::string jours;
                for (int jour = 1; jour <= 31; ++jour)
                    jours += codes[tirage(0, int(std::size(codes)) - 2)];
                m.fiches.push_back({.dossier = d.numero,
                                    .section = tirage(1, int(c.sections.size())),
                                    .jours = jours});
            }
        // The sheets were made dossier by dossier; shuffling stops the reading from depending on
        // that grouping.
        std::shuffle(m.fiches.begin(), m.fiches.end(), alea);
        c.mois.push_back(std::move(m));
        if (++mois > 12) mois = 1, ++annee;
    }
    return c;
}

// Fields of a B2 record by name.
class Champs {
  public:
    // Only a reference is kept, so the layouts, and the Poste that owns them, must outlive this
    // object.
    explicit Champs(const ChampsB2& champs) : champs_(champs) {}
    // Fields count from 1, and the name must match to the character, spaces included: "FIN " and "
    // MONTANT MUTUELLE". An unknown name records a failure and returns an empty text instead of
    // ending the test.
    std::string operator()(int slot, std::string_view record, std::string_view nom) const {
        const auto s = std::size_t(slot);
        for (int f = 1; f <= champs_.NombreChampsB2[s]; ++f)
            if (champs_.NomsChampsB2[s][std::size_t(f)] == nom)
                return DecoupeEnregistrementB2(champs_, slot, record)[f];
        ADD_FAILURE() << "no field " << nom;
        return {};
    }
    std::int64_t montant(int slot, std::string_view record, std::string_view nom) const {
        return montantSigne((*this)(slot, record, nom));
    }

  private:
    const ChampsB2& champs_;
};

// A yymmdd of the records as a day count (R25).
std::chrono::sys_days jour(std::string_view aammjj) {
    // Two-digit years below 80 belong to 2000 and the others to 1900: "240304" is 4 March 2024.
    // Day counts make lengths a subtraction and let a loop step across dates.
    const int aa = std::stoi(std::string(aammjj.substr(0, 2)));
    return std::chrono::year(aa < 80 ? 2000 + aa : 1900 + aa) /
           std::stoi(std::string(aammjj.substr(2, 2))) /
           std::stoi(std::string(aammjj.substr(4, 2)));
}
std::string aaaammjj(std::chrono::sys_days d) {
    // Back to the eight-digit form with the full year, the one used in act lines and act keys, so
    // that days read from C lines can be compared with them.
    const std::chrono::year_month_day ymd(d);
    return zeros(int(ymd.year()), 4) + deuxChiffres(unsigned(ymd.month())) +
           deuxChiffres(unsigned(ymd.day()));
}

// An act of a dossier: its date yyyymmdd and its slot.
std::string acte(std::string_view dossier, std::string_view date, std::string_view slot) {
    // The slot goes through a number because the sources pad it differently; "1   " and a
    // zero-filled 1 must give the same key, or the matching of C lines, keys and act lines would
    // fail.
    return std::string(dossier) + " " + std::string(date) + " " +
           nombreTexte(std::int64_t(valeurNumerique(slot)));
}

// The invariants of one run of the loop; failures name the seed.
void verifieInvariants(const ChampsB2& champsB2, const Sorties& s) {
    const Champs champ(champsB2);
    // The slices below rely on whole records, as one short record would shift those after it.
    // ASSERT leaves this function alone, not the test; the caller goes on and must look at
    // HasFailure itself.
    ASSERT_EQ(s.A.size() % kLongueurEnteteFacture, 0u);
    ASSERT_EQ(s.C.size() % kLongueurEnregistrementB2, 0u);
    ASSERT_EQ(s.M.size() % kLongueurCleActeFacture, 0u);
    EXPECT_EQ(s.S, "");
    const std::size_t lignesC = s.C.size() / kLongueurEnregistrementB2;

    // (act, pass) -> the C lines covering it
    std::map<std::pair<std::string, char>, int> couvert;
    // Lines are numbered from 1. Invoices must follow one another without gap or overlap, so each
    // one moves this to the line after its last.
    std::size_t attendue = 1; // the next C line an invoice starts at
    for (std::size_t k = 0; k < s.A.size(); k += kLongueurEnteteFacture) {
        // An invoice in A is three blocks of 128 characters: the header, the type 2 record, which
        // is not read here, and the type 5 record at 256. In the header, the dossier is at 40, the
        // first and last C lines at 64 and 69, and the pass at 123.
        const std::string entete = s.A.substr(k, 128), type5 = s.A.substr(k + 256, 128);
        const std::string dossier = entete.substr(40, 5);
        const char passe = entete[123];
        const auto premiere = std::size_t(valeurNumerique(entete.substr(64, 5)));
        const auto derniere = std::size_t(valeurNumerique(entete.substr(69, 5)));
        SCOPED_TRACE("invoice of dossier " + dossier + " lines " + std::to_string(premiere) + "-" +
                     std::to_string(derniere));
        // These three stop the check at once, since the loop below would otherwise read lines that
        // belong to another invoice or lie past the end of C.
        ASSERT_EQ(premiere, attendue);
        ASSERT_GE(derniere, premiere);
        ASSERT_LE(derniere, lignesC);
        attendue = derniere + 1;

        std::int64_t montant = 0, rembourse = 0, mutuelle = 0, depense = 0, actes = 0;
        for (std::size_t l = premiere; l <= derniere; ++l) {
            const std::string ligne = s.C.substr((l - 1) * 128, 128);
            const std::string debut = champ(kModeleB2Type3, ligne, "DEBUT");
            const std::string fin = champ(kModeleB2Type3, ligne, "FIN ");
            const std::int64_t qte = champ.montant(kModeleB2Type3, ligne, "qte ");
            const std::int64_t m = champ.montant(kModeleB2Type3, ligne, "MONTANT ");
            const std::int64_t mut = champ.montant(kModeleB2Type3, ligne, " MONTANT MUTUELLE");
            const std::int64_t dep = champ.montant(kModeleB2Type3, ligne, "DEPENSE");
            EXPECT_EQ(dep, m + mut) << "line " << l;
            // Both ends count: from 240304 to 240305 is a difference of 1 and a quantity of 2.
            EXPECT_EQ(qte, (jour(fin) - jour(debut)).count() + 1) << "line " << l;
            EXPECT_LE(qte, 31) << "line " << l;
            EXPECT_EQ(debut.substr(0, 4), fin.substr(0, 4)) << "line " << l << " spans two months";
            EXPECT_EQ(debut.substr(2, 2), entete.substr(47, 2)) << "line " << l;
            // The value of this field serves as the section slot, the same number that act lines
            // and keys carry. Each day the line spans is then counted once for that act and pass.
            const std::string slot = champ(kModeleB2Type3, ligne, "NO FINESS ");
            for (auto d = jour(debut); d <= jour(fin); d += std::chrono::days(1))
                ++couvert[{acte(dossier, aaaammjj(d), slot), passe}];
            montant += m;
            rembourse += champ.montant(kModeleB2Type3, ligne, "REMBOUR ");
            mutuelle += mut;
            depense += dep;
            actes += qte;
        }
        // The limit applies to the lines taken together, not just to each one: an invoice split
        // over several lines still holds no more days than a month.
        EXPECT_LE(actes, 31);
        // The line count is filled in the first pass and zero in the second, whatever the number
        // of lines. The other totals must equal the sums over the lines in both passes.
        EXPECT_EQ(champ.montant(kModeleB2Type5, type5, "NBRE LIGN "),
                  passe == '1' ? std::int64_t(derniere - premiere + 1) : 0);
        EXPECT_EQ(champ.montant(kModeleB2Type5, type5, "TOT BASES PH "), montant);
        EXPECT_EQ(champ.montant(kModeleB2Type5, type5, "TOT REMB/sej PH "), rembourse);
        EXPECT_EQ(champ.montant(kModeleB2Type5, type5, "TOT PART ASS "), montant - rembourse);
        EXPECT_EQ(champ.montant(kModeleB2Type5, type5, "TROC-1"), mutuelle);
        EXPECT_EQ(champ.montant(kModeleB2Type5, type5, "MTFPH"), depense);
        // The header repeats the reimbursed total in its characters 115 to 122. Eight digits are
        // exact in a double, so plain equality works.
        EXPECT_EQ(valeurNumerique(entete.substr(115, 8)), double(rembourse));
    }
    // Without any invoice the expected line is still 1, so C must then be empty.
    EXPECT_EQ(attendue, lignesC + 1) << "C lines no invoice holds";

    std::map<std::string, int> cles;
    for (std::size_t k = 0; k < s.M.size(); k += kLongueurCleActeFacture) {
        // In a key the dossier takes the first 5 characters, the date starts at 8 and the slot at
        // 20. In an act line, which has no dossier in front, they start at 2 and 21.
        const std::string cle = s.M.substr(k, kLongueurCleActeFacture);
        ++cles[acte(cle.substr(0, 5), cle.substr(8, 8), cle.substr(20, 4))];
    }

    // Every act line handed over: in one C line of its slot per pass that billed it, or in none.
    std::map<std::string, bool> actes;
    for (std::size_t d = 1; d < s.ActesDossier.size(); ++d) {
        const std::string& texte = s.ActesDossier[d];
        for (std::size_t k = 0; k + kLongueurActeHistorique <= texte.size();
             k += kLongueurActeHistorique) {
            const std::string r = texte.substr(k, kLongueurActeHistorique);
            const std::string a = acte(zeros(std::int64_t(d), 5), r.substr(2, 8), r.substr(21, 4));
            // Looking up a new act inserts false, so the first meeting passes and a second one,
            // which finds true, fails.
            EXPECT_FALSE(actes[a]) << a << " handed over twice";
            actes[a] = true;
            // These lookups insert a zero for an act no line covers. That does not disturb the
            // closing loop, because the act is already in actes.
            const int p1 = couvert[{a, '1'}], p2 = couvert[{a, '2'}];
            EXPECT_LE(p1, 1) << a;
            EXPECT_LE(p2, 1) << a;
            // An act billed in both passes needs two keys, one billed once needs one, and a
            // refused act none.
            EXPECT_EQ(cles[a], p1 + p2) << a << ": its keys and its C lines";
            const int annee = std::stoi(r.substr(2, 4)), mois = std::stoi(r.substr(6, 2)),
                      j = std::stoi(r.substr(8, 2));
            // False for a day the month does not have, which comes from the 31 codes given to
            // short months.
            const bool possible =
                std::chrono::year_month_day(std::chrono::year(annee) / mois / j).ok();
            if (annee < 2021 || !possible) {
                EXPECT_EQ(cles[a], 0) << a << " billed";
            }
        }
    }
    // The opposite direction: the loop above starts from act lines, so a C line covering a day or
    // slot with no act line would show up only here.
    for (const auto& [cle, n] : couvert)
        EXPECT_TRUE(actes.count(cle.first)) << cle.first << " billed without an act line";
}

// Each seed is run on two separate Postes. The first result must keep the invariants and the
// second must equal it, which shows that the loop depends on its input alone and not on something
// left by the run before.
TEST(BoucleDossiers, generatedCentresKeepTheirInvariants) {
    constexpr std::uint32_t kCentres = 300;
    std::int64_t factures = 0, actesFactures = 0;
    for (std::uint32_t graine = 1; graine <= kCentres; ++graine) {
        SCOPED_TRACE("seed " + std::to_string(graine));
        const CentreDecrit centre = genereCentre(graine);
        Sorties premiere, seconde;
        try {
            Poste a(centre);
            premiere = a.facturer(centre);
            // Checked before the second run, with the layouts of the Poste that produced the
            // output.
            verifieInvariants(a.p->champsB2, premiere);
            Poste b(centre);
            seconde = b.facturer(centre);
        } catch (const FinFatale& f) {
            FAIL() << "fatal end: " << versUtf8(f.texte);
        }
        EXPECT_EQ(premiere.A, seconde.A);
        EXPECT_EQ(premiere.C, seconde.C);
        EXPECT_EQ(premiere.M, seconde.M);
        // Stops at the first failing seed, so the log shows one centre and not hundreds. It also
        // sees failures recorded inside verifieInvariants, which cannot end the test from there.
        if (HasFailure()) return;
        factures += std::int64_t(premiere.A.size() / kLongueurEnteteFacture);
        actesFactures += std::int64_t(premiere.M.size() / kLongueurCleActeFacture);
    }
    // The generator must reach the invoices, not only the refusals.
    EXPECT_GT(factures, std::int64_t(kCentres));
    // Over 300 seeds this asks for more than 300 invoices and more than 3,000 act keys, so a
    // change that makes the generator produce mostly refusals fails here even though the
    // invariants hold.
    EXPECT_GT(actesFactures, 10 * std::int64_t(kCentres));
}

// One section billing 12.50 a day from 2021, dossiers on tiers-payant 1, fund 751, rate 100.
CentreDecrit centreSimple(int nombreDossiers) {
    // The smallest centre that bills: coverage runs from 2021 to the end of 2024, as do the
    // prices, so attendance outside those years would not suit it. Fund 8/1 is the family fund of
    // dossier 1 alone; a test wanting a second pass for other dossiers must add theirs.
    CentreDecrit c;
    for (int annee = 2021; annee <= 2024; ++annee) c.sections[0].prix[annee] = "01011231    12.50";
    c.caisses = {{1, 751}, {8, 1}};
    c.parametres.RuptureLotSection = "NON";
    c.parametres.DateLimite = kSansDateLimite;
    c.parametres.TiersPayantAssure = 8;
    for (int n = 1; n <= nombreDossiers; ++n)
        c.dossiers.push_back({.numero = n,
                              .identite = {{"NOM1", "MARTIN"}, {"DAT3", "14022016"}, {"ANN1", "1"}},
                              .prisesEnCharge = {{{"NSS1", "2160275123456"},
                                                  {"CLE1", "58"},
                                                  {"OVD1", "O"},
                                                  {"CAI1", "751"},
                                                  {"DAT4", "01012021"},
                                                  {"DAT5", "31122024"},
                                                  {"TPA1", "1"},
                                                  {"TAU1", "100"}}}});
    return c;
}

// Holds the limit on both sides: 962 acts go through in full, and one more refuses the whole
// dossier with a single message box.
TEST(BoucleDossiers, billsADossierOf962ActsAndRefusesOneOf963) {
    // Dossier 1 comes every day from 1 January 2021 for 962 days, dossier 2 for 963.
    CentreDecrit c = centreSimple(2);
    int restant1 = 962, restant2 = 963;
    for (int annee = 2021; restant2 > 0; ++annee)
        for (int mois = 1; mois <= 12 && restant2 > 0; ++mois) {
            const int jours = int(unsigned(std::chrono::year_month_day_last(
                                               std::chrono::year(annee) / mois / std::chrono::last)
                                               .day()));
            // Takes the month's days, or what is left if fewer, and lowers the counter it is
            // given. In August 2023, 20 days remain for dossier 1 and 21 for dossier 2.
            auto presence = [&](int& restant) {
                const int n = std::min(jours, restant);
                restant -= n;
                return std::string(std::size_t(n), 'P');
            };
            const std::string jours1 = presence(restant1), jours2 = presence(restant2);
            c.mois.push_back(
                {annee, mois, {{.dossier = 1, .jours = jours1}, {.dossier = 2, .jours = jours2}}});
        }
    Poste poste(c);
    const Sorties s = poste.facturer(c);

    EXPECT_EQ(s.boites, std::vector<std::string>{" Trop d'actes à facturer maxi = 962    Voir le "
                                                 "dossier N° 00002\r\nnombres d'actes =  963"_w});
    // 962 days from January 2021 to 20 August 2023: one invoice a month, all of dossier 1.
    ASSERT_EQ(s.M.size(), 962 * kLongueurCleActeFacture);
    for (std::size_t k = 0; k < s.M.size(); k += kLongueurCleActeFacture)
        ASSERT_EQ(s.M.substr(k, 5), "00001") << k;
    ASSERT_EQ(s.A.size(), 32 * kLongueurEnteteFacture);
    ASSERT_EQ(s.C.size(), 32 * kLongueurEnregistrementB2);
    const Champs champ(poste.p->champsB2);
    // The first month, a short month and the cut-off last one. Amounts are in centimes: 31 x 12.50
    // = 387.50 gives 00038750, 28 days give 350.00 and 20 days give 250.00.
    struct Cas {
        std::size_t ligne;
        std::string debut, fin, qte, montant;
    } cas[] = {{0, "210101", "210131", "031", "00038750"},
               {1, "210201", "210228", "028", "00035000"},
               {31, "230801", "230820", "020", "00025000"}};
    for (const auto& [ligne, debut, fin, qte, montant] : cas) {
        const std::string l = s.C.substr(ligne * 128, 128);
        EXPECT_EQ(champ(kModeleB2Type3, l, "DEBUT"), debut);
        EXPECT_EQ(champ(kModeleB2Type3, l, "FIN "), fin);
        EXPECT_EQ(champ(kModeleB2Type3, l, "qte "), qte);
        EXPECT_EQ(champ(kModeleB2Type3, l, "MONTANT "), montant);
    }
    // This covers the refused dossier too: its act lines are still in ActesDossier, and must have
    // neither keys nor C lines.
    verifieInvariants(poste.p->champsB2, s);
}

TEST(BoucleDossiers, aSectionWithADailyFeeOf20BillsTheFamilyInASecondPass) {
    CentreDecrit c = centreSimple(1);
    c.sections[0].forfait = 1;
    c.sections[0].montantForfait = "20.00";
    // A character stands for a day counted from the 1st, so "...PP" is presence on 4 and 5 March.
    c.mois.push_back({2024, 3, {{.dossier = 1, .jours = "...PP"}}});
    Poste poste(c);
    const Sorties s = poste.facturer(c);

    ASSERT_EQ(s.A.size(), 2 * kLongueurEnteteFacture);
    ASSERT_EQ(s.C.size(), 2 * kLongueurEnregistrementB2);
    const Champs champ(poste.p->champsB2);
    // The two invoices follow each other in A, 384 characters each, the fund's before the
    // family's.
    const std::string pass1 = s.A.substr(0, 384), pass2 = s.A.substr(384, 384);
    // Pass 1: the fund, the price with the daily fee of 2024 (12.50 + 20.00), flag R.
    EXPECT_EQ(pass1.substr(0, 5), "01751");
    EXPECT_EQ(pass1[10], '2');
    EXPECT_EQ(pass1[123], '1');
    // Pass 2: the family (tiers 8, the dossier as caisse), category 3, the daily fee as price.
    EXPECT_EQ(pass2.substr(0, 5), "08001");
    EXPECT_EQ(pass2[10], '3');
    EXPECT_EQ(pass2[123], '2');
    EXPECT_EQ(champ(kModeleB2Type2, pass2.substr(128, 128), "ORG GEST "), "001");
    // Two days at 32.50 make 65.00 in the first pass, and two at 20.00 make 40.00 in the second.
    // Prices and amounts are in centimes, and both passes cover the same days.
    struct Cas {
        std::string champ, passe1, passe2;
    } cas[] = {{"DEBUT", "240304", "240304"},
               {"FIN ", "240305", "240305"},
               {"qte ", "002", "002"},
               {"PRIX UNI ", "0003250", "0002000"},
               {"MONTANT ", "00006500", "00004000"},
               {"REMBOUR ", "00006500", "00004000"},
               {"DEPENSE", "00006500", "00004000"}};
    for (const auto& [nom, passe1, passe2] : cas) {
        EXPECT_EQ(champ(kModeleB2Type3, s.C.substr(0, 128), nom), passe1) << nom;
        EXPECT_EQ(champ(kModeleB2Type3, s.C.substr(128, 128), nom), passe2) << nom;
    }
    EXPECT_EQ(s.C[69], 'R');
    EXPECT_EQ(s.C[128 + 69], ' ');
    EXPECT_EQ(champ(kModeleB2Type5, pass1.substr(256, 128), "NBRE LIGN "), "001");
    EXPECT_EQ(champ(kModeleB2Type5, pass2.substr(256, 128), "NBRE LIGN "), "000");
    // Each act keyed once a pass; the opening act with the invoice's own codes.
    // The act lines: section 01, category 2, the date, "T", the day-after flag, slot 1.
    const std::string ligne4 = "01220240304T1  1       ", ligne5 = "01220240305T2  1       ";
    // Keys come pass by pass, with the acts in date order inside each. Only the opening act
    // changes its ending between passes, from "01 751" to "08 001"; the next one keeps "1  751"
    // even in the family's invoice.
    EXPECT_EQ(s.M, "00001" + ligne4 + "01 751" + "00001" + ligne5 + "1  751" + "00001" + ligne4 +
                       "08 001" + "00001" + ligne5 + "1  751");
    verifieInvariants(poste.p->champsB2, s);
}

} // namespace
