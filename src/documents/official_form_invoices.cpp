/*
 * Prints the invoices of the list on a landscape form, one page each, on the current printer. cal6
 * builds an ImpressionFormulaire and calls lancer: preparer gathers the dialog's answers, the form
 * image and the fonts, then imprimerFactures walks the grid rows. For each row kept, lireFacture
 * reads and checks all the data before Cal6ter draws, so a refused invoice leaves no half-drawn
 * page and the pages before it still come out. formulaire_ holds what all the pages share,
 * FactureFormulaire what belongs to one invoice. lancer turns the exceptions that reach it into
 * messages, and some of them end the programme.
 */
#include "documents/official_form_invoices.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "billing/rules/daily_fee.h"
#include "documents/rules/invoice_list_summary.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/clock.h"
#include "platform/files/file_system.h"
#include "platform/files/open_file.h"
#include "platform/files/record_file.h"
#include "platform/print/wmf_player.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "platform/ui/picture.h"
#include "records/data_paths.h"
#include "records/patient_file.h"
#include "shell/error_routine.h"
#include "shell/programme.h"

namespace pyl {

namespace {

// Grid columns counted from 0, in the order in which the invoice list fills them; a column moved
// there has to be moved here too.
constexpr int kColonneDestinataire = 1;
constexpr int kColonneLot = 3;
constexpr int kColonneDossier = 5;
constexpr int kColonneTaux = 10;
constexpr std::size_t kLongueurLigneActe = 128;
constexpr int kLignesParColonne = 10;
// The form has two blocks of act lines side by side, so 20 lines is the most one invoice can have.
constexpr int kLignesFormulaire = 2 * kLignesParColonne;
constexpr std::string_view kTitre = "FACTURATION";

// Characters debut..debut + longueur - 1 (from 1) of a record; shorter past its end.
std::string_view zone(std::string_view texte, std::size_t debut, std::size_t longueur) {
    // debut must be at least 1, since 0 would make substr throw. For "ABCDEF", a debut of 3 and a
    // longueur of 2 give "CD".
    if (debut > texte.size()) return {};
    return texte.substr(debut - 1, longueur);
}
// Any decimals are dropped by the conversion to an integer.
std::int64_t valeur(std::string_view texte, std::size_t debut, std::size_t longueur) {
    return std::int64_t(valeurNumerique(zone(texte, debut, longueur)));
}

std::string reponse(const Programme& p, int k) {
    return std::string(sansBlancs(p.ReponsesParametres[std::size_t(k)][2]));
}
std::string reponseMajuscules(const Programme& p, int k) {
    return majuscules(reponse(p, k));
}

// yymmdd as ddmmyyyy, two-digit years as every module reads them (R25).
std::string dateImprimee(std::string_view aammjj) {
    return jjmmaaaaDepuisAammjj(aammjj, kSiecleDates);
}

// Right-aligned in 9 characters so that amounts line up in the fixed-pitch face: 123450 centimes
// take 7 characters after 2 blanks.
std::string montant(std::int64_t centimes) {
    return aDroite(formatCentimes(centimes, "######0.00"), 9);
}

// An invoice stopped before its page: the message says which and why.
struct FactureRefusee {
    std::string message;
};

// One act line of the invoice, as the form prints it.
struct LigneImprimee {
    std::string mt, dmt, code, debut, fin, unitaire, jours, total;
    bool codeMarque = false; // size 8 at 1400, else size 10 at 1500
    // Kept beside the printed text because Cal6ter adds up the column totals from it.
    std::int64_t centimes = 0;
};

// Everything Cal6ter prints for one invoice, read and checked before the page starts.
struct FactureFormulaire {
    std::string CodeDestinataire, NumeroFacture, NumeroDossier, EnregFacture;
    std::int64_t NumeroLot = 0;
    int section = 0;
    std::string rappel;
    DossierLu dossier;
    int ligneCouverture = 0;
    std::vector<LigneImprimee> lignes;
    // Set again by each act line, so the last line decides; the same holds for finDerniereLigne.
    bool mutuelleSeule = false;
    std::string finDerniereLigne;
};

struct Formulaire {
    std::optional<Metafile> image; // ImprimeFormulaire "OUI"
    // Shift of the text against the form, in the printer's units, taken from answers 10 and 11.
    int dx = 0, dy = 0;
    std::string date, signataire, Siret, NumeroArrete, DateSignature, DateApplication;
    std::string police; // the Courier face the text is drawn in
};

class ImpressionFormulaire {
  public:
    ImpressionFormulaire(Programme& p, const EntreesCal6& entrees)
        : p_(p), entrees_(entrees), w_(p.form1), g_(p.form1.grille5.grid()) {}

    void lancer();

  private:
    bool preparer(Printer& imp);
    bool choisirFormulaire();
    bool choisirPolices(Printer& imp);
    bool tauxValides();
    bool retenue(int ligne, std::int64_t de, std::int64_t a) const;
    void imprimerFactures(Printer& imp);
    FactureFormulaire lireFacture(int ligne, RecordFile& actes);
    void lireLignes(FactureFormulaire& f, RecordFile& actes);
    std::int64_t forfait(const FactureFormulaire& f);
    void Cal6ter(Printer& imp, const FactureFormulaire& f);
    void ecrirePreFac();
    void faute(Printer* imp, bool imprimante, const std::string& message);
    void finir(Printer& imp);
    void refuser(const std::string& message);
    [[noreturn]] void erreurGrave(int numero);

    Programme& p_;
    // Only a reference: the caller's object must live until lancer returns, which the single call
    // in cal6 ensures.
    const EntreesCal6& entrees_;
    Form1& w_;
    Grid& g_;
    Formulaire formulaire_;
    // Makes ecrirePreFac write its file once per run.
    bool preFacEcrit_ = false;
    AvertissementForfait avertissementForfait_;
};

void ImpressionFormulaire::refuser(const std::string& message) {
    p_.ui.setHourglass(false);
    p_.ui.msgBox(message, {.icon = MsgBoxIcon::Exclamation, .title = std::string(kTitre)});
}

// Answers 7, 8 and 9 each stand for one form, and the first "OUI" wins. Returns false after
// telling the user why; true with no image is a valid result.
bool ImpressionFormulaire::choisirFormulaire() {
    const char* images[] = {"11495.wmf", "11495a.wmf", nullptr};
    int choix = 0;
    for (int k = 7; k <= 9 && choix == 0; ++k)
        if (reponseMajuscules(p_, k) == "OUI") choix = k;
    if (choix == 0) {
        p_.ui.msgBox("Voir choix du formulaire ");
        return false;
    }
    w_.Picture2.setPicture({});
    const char* nom = images[choix - 7];
    // Choice 9 has no image: the page then carries only the text, and Picture2 stays empty.
    if (!nom) return true;
    std::filesystem::path fichier = p_.reglages.dossierProgramme / nom;
    std::string chemin = depuisUtf8(fichier.string());
    std::error_code err;
    // The overloads with an error code do not throw. A file of zero length is treated like a
    // missing one.
    if (!std::filesystem::is_regular_file(fichier, err) ||
        std::filesystem::file_size(fichier, err) == 0) {
        refuser("Fichier " + chemin + "  absent contacter 01 99 00 47 26 ");
        return false;
    }
    try {
        formulaire_.image = loadMetafile(fichier);
        w_.Picture2.setPicture(loadPicture(fichier));
    } catch (const FileError& e) {
        // Only an unreadable image is explained here; other file errors go on to lancer.
        if (e.numero() != kErreurImageIncorrecte) throw;
        refuser("Fichier " + chemin + "  illisible");
        return false;
    }
    return true;
}

// The Courier face must be a fixed-pitch one: every column of the form relies on it.
bool ImpressionFormulaire::choisirPolices(Printer& imp) {
    std::vector<std::string> polices = imp.fonts();
    const std::string* courier = nullptr;
    const std::string* courierNew = nullptr;
    for (const std::string& f : polices) {
        std::string m = majuscules(f);
        if (m.find("COURIER") == std::string::npos) continue;
        // courier is the first Courier face without "NEW" in its name, courierNew the face with
        // exactly that name. Both point into polices, which must not change while they are used.
        if (!courier && m.find("NEW") == std::string::npos) courier = &f;
        if (!courierNew && m == "COURIER NEW") courierNew = &f;
    }
    // When no such face exists, any name containing "COURIER" will do, Courier New included.
    if (!courier)
        for (const std::string& f : polices)
            if (majuscules(f).find("COURIER") != std::string::npos) {
                courier = &f;
                break;
            }
    bool fixe = false;
    if (courier) {
        imp.setFontName(*courier);
        // Ten narrow letters must be as wide as ten wide ones, which holds for a fixed-pitch face.
        fixe = imp.textWidth("iiiiiiiiii") == imp.textWidth("WWWWWWWWWW");
    }
    if (!fixe) {
        refuser("Police courier absente");
        return false;
    }
    // courier is not null here, because fixe becomes true only after one was found.
    formulaire_.police = courierNew ? *courierNew : *courier;
    for (const std::string& f : polices)
        if (majuscules(f).find("ARIAL") != std::string::npos) {
            imp.setFontName(f);
            return true;
        }
    // A missing Arial is only reported; the print goes on, as Cal6ter draws in the Courier face.
    p_.ui.msgBox("Arial n'existe pas");
    return true;
}

// Checks all the rows, even those the range or the filter would leave out, so one rate below 20
// stops the whole print before its first page.
bool ImpressionFormulaire::tauxValides() {
    for (int r = 1; r < g_.rows(); ++r)
        if (valeurNumerique(g_.textMatrix(r, kColonneTaux)) < 20) {
            w_.grille5.setVisible(true);
            p_.ui.setHourglass(false);
            p_.ui.msgBox("Impression impossible (taux non valide (colonne taux))");
            return false;
        }
    return true;
}

// A row has to pass both the filter, if there is one, and the range. An upper limit of 0 means no
// limit: 5 to 0 keeps numbers from 5 upwards, 5 to 10 keeps 5 to 10 inclusive.
bool ImpressionFormulaire::retenue(int ligne, std::int64_t de, std::int64_t a) const {
    std::int64_t numero = std::int64_t(valeurNumerique(g_.textMatrix(ligne, kColonneNumero)));
    const std::string& liste = p_.ListeFactures;
    if (!liste.empty()) {
        bool trouve = false;
        // Entries are 7 characters long and compared as numbers; an incomplete entry at the end is
        // ignored.
        for (std::size_t k = 0; k + 7 <= liste.size() && !trouve; k += 7)
            trouve = std::int64_t(valeurNumerique(liste.substr(k, 7))) == numero;
        if (!trouve) return false;
    }
    return numero >= de && (a == 0 || numero <= a);
}

bool ImpressionFormulaire::preparer(Printer& imp) {
    imp.setOrientation(Orientation::Landscape);
    formulaire_.Siret = reponseMajuscules(p_, 13);
    formulaire_.NumeroArrete = reponseMajuscules(p_, 14);
    formulaire_.DateSignature = reponseMajuscules(p_, 15);
    formulaire_.DateApplication = reponseMajuscules(p_, 16);
    formulaire_.date = p_.ReponsesParametres[6][2];
    formulaire_.dx = int(valeurNumerique(p_.ReponsesParametres[10][2]));
    formulaire_.dy = int(valeurNumerique(p_.ReponsesParametres[11][2]));
    formulaire_.signataire = reponseMajuscules(p_, 12);
    // The fonts are looked at only once a form has been chosen. On false the user has already been
    // told.
    return choisirFormulaire() && choisirPolices(imp);
}

void ImpressionFormulaire::lancer() {
    // Declared outside the try so that the handlers can end the document; it is still null if
    // current() itself throws.
    Printer* imp = nullptr;
    try {
        imp = &p_.imprimantes.current();
        if (!preparer(*imp)) return;
        p_.ui.setHourglass(true);
        imprimerFactures(*imp);
    } catch (const PrinterError&) {
        faute(imp, true, {});
    } catch (const FactureRefusee& r) {
        faute(imp, false, r.message);
    } catch (const ErreurNumerotee& e) {
        // The order of the handlers counts: std::out_of_range and std::bad_alloc derive from
        // std::exception, so the general one must come last.
        erreurGrave(e.numero());
    } catch (const std::out_of_range&) {
        erreurGrave(ErreurIndice);
    } catch (const std::bad_alloc&) {
        erreurGrave(ErreurMemoire);
    } catch (const std::exception&) {
        erreurGrave(ErreurAppel);
    }
}

void ImpressionFormulaire::imprimerFactures(Printer& imp) {
    std::int64_t de = std::int64_t(valeurNumerique(w_.Text8.text()));
    std::int64_t a = std::int64_t(valeurNumerique(w_.Text9.text()));
    RecordFile actes(cheminFactures(p_.connexion, p_.NumeroCycle, 'C'), kLongueurLigneActe,
                     Acces::Lecture);
    w_.grille5.setVisible(false);
    if (!tauxValides()) return;
    bool premiere = true;
    for (int r = 1; r < g_.rows(); ++r) {
        if (!retenue(r, de, a)) continue;
        // Read before newPage, so a refused invoice does not add an empty page.
        FactureFormulaire f = lireFacture(r, actes);
        // Called between invoices only, which leaves no blank page at the start or the end.
        if (!premiere) imp.newPage();
        Cal6ter(imp, f);
        premiere = false;
        // Comes after a page has been drawn, so a run that keeps no invoice does not write the
        // file here.
        ecrirePreFac();
    }
    finir(imp);
}

void ImpressionFormulaire::finir(Printer& imp) {
    p_.ui.setHourglass(false);
    imp.endDoc();
    w_.grille5.setVisible(true);
    fermerTousLesFichiers();
}

// What was printed before the stop comes out; the list is shown again.
void ImpressionFormulaire::faute(Printer* imp, bool imprimante, const std::string& message) {
    p_.ui.setHourglass(false);
    if (imprimante) {
        // A page begun before the printer failed also counts as a print.
        if (imp && imp->documentInProgress()) ecrirePreFac();
        p_.ui.msgBox("Erreur imprimante ! Veuillez vérifier vos connexions."_w + "\r\n\r\n" +
                         "- Programme : pyl.exe" + "\r\n" + "- Procedure : cal6",
                     {.icon = MsgBoxIcon::Exclamation, .title = std::string(kTitre)});
    } else {
        refuser(message);
    }
    // endDoc can fail again on the same printer. killDoc then drops the document, so that this
    // PrinterError does not leave the handler.
    if (imp) try {
            imp->endDoc();
        } catch (const PrinterError&) {
            imp->killDoc();
        }
    w_.grille5.setVisible(true);
    fermerTousLesFichiers();
}

// Does not return: endProgram closes the programme, so the files are closed just before it.
void ImpressionFormulaire::erreurGrave(int numero) {
    p_.ui.setHourglass(false);
    p_.ui.msgBox("erreur grave " + std::to_string(numero));
    fermerTousLesFichiers();
    p_.ui.endProgram();
}

void ImpressionFormulaire::ecrirePreFac() {
    // The file keeps the date and time of the first page of the run, since later calls leave here.
    if (preFacEcrit_) return;
    Horodatage maintenant = horloge().maintenant();
    remplacerFichier(cheminFichierDonnees(p_.connexion, "PreFac"),
                     dateSysteme(maintenant.date) + " " + heureSysteme(maintenant));
    preFacEcrit_ = true;
}

FactureFormulaire ImpressionFormulaire::lireFacture(int ligne, RecordFile& actes) {
    FactureFormulaire f;
    f.CodeDestinataire = g_.textMatrix(ligne, kColonneDestinataire);
    f.NumeroLot = std::int64_t(valeurNumerique(g_.textMatrix(ligne, kColonneLot)));
    f.NumeroFacture = g_.textMatrix(ligne, kColonneNumero);
    // The grid's number is brought to five digits, so "123" becomes "00123", the form used for the
    // file path and the messages.
    f.NumeroDossier =
        zeros(std::int64_t(valeurNumerique(g_.textMatrix(ligne, kColonneDossier))), 5);
    f.EnregFacture = g_.textMatrix(ligne, kColonneEnregFacture);
    const std::string& e = f.EnregFacture;
    // Builds the refusal without throwing it; the throw stands at each check, where the reader
    // sees the exit.
    auto refus = [&](const std::string& motif) {
        return FactureRefusee{"Facture " + f.NumeroFacture + " : " + motif + "\r\n" +
                              "Impression arrêtée"_w};
    };
    // Comes first because what follows reads fixed places of the record, among them e[10] and
    // e.back(), without checking the length again.
    if (e.size() < kLongueurEnregFacture) throw refus("enregistrement incomplet");

    // An "R" at position 384 marks a recall, and a "5" at position 167 makes it a negative one.
    // Cal6ter later compares with this exact text to choose the sign of the totals.
    if (zone(e, 384, 1) == "R")
        f.rappel = zone(e, 167, 1) == "5" ? "RAPPEL NEGATIF" : "RAPPEL POSITIF";
    f.section = int(valeur(e, 9, 2));
    // Without a section number at positions 9 and 10, the letter at position 128 is looked up
    // among the section letters; its index from 1 to 26 is the section.
    if (f.section == 0)
        for (int i = 1; i <= 26; ++i)
            if (p_.LettresSections[std::size_t(i)] == zone(e, 128, 1)) {
                f.section = i;
                break;
            }
    // A one-section centre's invoice may carry no section: it is section 1 (R29).
    if (f.section == 0 && p_.tables.NombreSections <= 1) f.section = 1;
    // The section indexes the centre's tables from here on, so a value outside them must stop the
    // invoice now.
    if (f.section < 1 || f.section > kMaxSectionsFiche)
        throw refus("section " + std::to_string(f.section) + " hors de la table des sections");

    std::string chemin =
        cheminDossier(p_.connexion.CheminDonnees, p_.connexion.ExtensionCible, f.NumeroDossier);
    // Tested before lecture so that a missing dossier is refused under the invoice's name.
    if (!existe(chemin)) throw refus("dossier " + f.NumeroDossier + " absent");
    f.dossier = lecture(p_.connexion, p_.masques, f.NumeroDossier, kSegmentCouverture,
                        avertissementVerrou(p_.ui, "cal6"));
    // The invoice names its coverage line at positions 46 and 47, counted from 1. Cal6ter uses it
    // as an index, hence the check against the number of lines in the dossier.
    f.ligneCouverture = int(valeur(e, 46, 2));
    if (f.ligneCouverture < 1 || f.ligneCouverture > f.dossier.prises.NombrePrisesEnCharge())
        throw refus("prise en charge " + std::to_string(f.ligneCouverture) +
                    " absente du dossier " + f.NumeroDossier);
    // This step is optional and runs only when the caller supplied it, once the dossier has been
    // read and checked.
    if (entrees_.ListeActesDossier) entrees_.ListeActesDossier(p_, f.NumeroDossier);
    lireLignes(f, actes);
    return f;
}

// The daily fee depends on the section and on the date at position 237. The warning state is a
// member, so it carries over from one invoice to the next, and the amount found is used even after
// the warning.
std::int64_t ImpressionFormulaire::forfait(const FactureFormulaire& f) {
    Date sortie = lireAammjj(zone(f.EnregFacture, 237, 6), kSiecleDates);
    ForfaitActe fj = forfaitJournalierActe(p_.tables, f.section, sortie);
    if (avertissementForfait_.aMontrer(fj.horsTable))
        p_.ui.msgBox("Erreur pour le forfait journalier !!!",
                     {.icon = MsgBoxIcon::Exclamation, .title = "Sub Cal6ter"});
    return fj.centimes;
}

void ImpressionFormulaire::lireLignes(FactureFormulaire& f, RecordFile& actes) {
    const std::string& e = f.EnregFacture;
    auto refus = [&](const std::string& motif) {
        return FactureRefusee{"Facture " + f.NumeroFacture + " : " + motif + "\r\n" +
                              "Impression arrêtée"_w};
    };
    std::int64_t premiere = valeur(e, 65, 5), derniere = valeur(e, 70, 5);
    if (derniere >= premiere && derniere - premiere + 1 > kLignesFormulaire)
        throw refus(std::to_string(derniere - premiere + 1) + " lignes d'actes, le formulaire " +
                    "n'en contient que " + std::to_string(kLignesFormulaire));
    std::int64_t F = forfait(f);
    char categorie = zone(e, 11, 1).empty() ? ' ' : e[10];
    bool refacturation = e.back() == 'R';
    // One FINESS number has its own rule: its lines that are not marked below are coded "FJ ".
    bool finessFj = sansBlancs(p_.tables.EnteteSections[2][std::size_t(f.section)]) == "990836142";
    // Line numbers start at 1, so an invoice whose first line is 0 gets no act line.
    for (std::int64_t n = premiere; n <= derniere && n >= 1; ++n) {
        std::string l = actes.lire(std::uint64_t(n));
        // A record shorter than 128 characters means that the line is not in the file.
        if (l.size() < kLongueurLigneActe)
            throw refus("ligne d'acte " + std::to_string(n) + " absente de " +
                        actes.fichier().chemin());
        std::int64_t qte = valeur(l, 61, 3);
        // Must precede the unit price, which divides by the quantity.
        if (qte == 0) throw refus("ligne d'acte " + std::to_string(n) + " de quantité nulle"_w);
        std::int64_t rembour = montantSigne(zone(l, 94, 8));
        std::int64_t mutuelle = montantSigne(zone(l, 122, 7));
        LigneImprimee li;
        li.centimes = rembour + mutuelle;
        li.mt = std::string(zone(l, 39, 2));
        li.dmt = std::string(zone(l, 41, 3));
        li.debut = dateImprimee(zone(l, 44, 6));
        li.fin = dateImprimee(zone(l, 50, 6));
        // Unit price in currency units: 12345 centimes for a quantity of 5 give 123.45 / 5 =
        // 24.69.
        li.unitaire = formatMasque(double(li.centimes) / 100.0 / double(qte), "###0.00");
        // Uses only the day part of the two dates, both days included: from the 3rd to the 12th
        // makes 10. This needs the line to begin and end in the same month.
        li.jours = aDroite(std::to_string(valeur(l, 54, 2) - valeur(l, 48, 2) + 1), 2);
        li.total = montant(li.centimes);
        std::string_view codeActe = zone(l, 56, 5);
        li.code = std::string(sansBlancs(codeActe));
        if (categorie == '3') li.code = "FJ";
        std::string debutCode = majuscules(sansBlancs(premiers(codeActe, 3)));
        // Marks the lines whose code must also show the daily fee: the invoice is not a
        // re-billing, the fee is above 0, the category is neither "6" nor "3", and the act code's
        // first three characters, without blanks, are not "PA" or "GA".
        li.codeMarque = !refacturation && F > 0 && categorie != '6' && categorie != '3' &&
                        debutCode != "PA" && debutCode != "GA";
        if (li.codeMarque)
            li.code = entrees_.FactureFJ ? "FJ" : li.code + "+FJ";
        else if (finessFj)
            li.code = "FJ ";
        f.mutuelleSeule = rembour == 0 && mutuelle > 0;
        f.finDerniereLigne = li.fin;
        f.lignes.push_back(std::move(li));
    }
}

// An unlisted category gives an empty text, and the "Destinataire" field then simply has nothing
// after its last dash.
std::string libelleCategorie(char categorie) {
    switch (categorie) {
    case '2':
    case '7':
    case '8':
    case '9':
        return "Frais de séjour"_w;
    case '3':
        return "Forfait journalier";
    case '5':
        return "Frais de séjour (R)"_w;
    case '6':
        return "Frais de séjour SFJ"_w;
    default:
        return {};
    }
}

// The printer as the form's drawing uses it: a field at its place shifted by dx and dy, the
// next one a line below.
class Trace {
  public:
    Trace(Printer& imp, const Formulaire& f) : imp_(imp), dx_(f.dx), dy_(f.dy) {}
    void champ(int x, int y, std::string_view texte) {
        imp_.setCurrentX(x + dx_);
        imp_.setCurrentY(y + dy_);
        imp_.printLine(texte);
    }
    // Sets only X and relies on the previous printLine having moved Y down, so it must directly
    // follow the field it belongs under.
    void dessous(int x, std::string_view texte) {
        imp_.setCurrentX(x + dx_);
        imp_.printLine(texte);
    }
    // Follows the vertical shift but not the horizontal one.
    void fixeEnX(int x, int y, std::string_view texte) {
        imp_.setCurrentX(x);
        imp_.setCurrentY(y + dy_);
        imp_.printLine(texte);
    }
    void taille(double points) { imp_.setFontSize(points); }

  private:
    Printer& imp_;
    int dx_, dy_;
};

void ImpressionFormulaire::Cal6ter(Printer& imp, const FactureFormulaire& f) {
    const std::string& e = f.EnregFacture;
    const TablesCentre& t = p_.tables;
    const std::size_t s = std::size_t(f.section);
    const Formulaire& fo = formulaire_;
    // Drawn first, so that the text lies over the form.
    if (fo.image) playMetafile(imp, *fo.image, 100, 200);
    // Set for each page, since choisirPolices may have left Arial selected on the printer.
    imp.setFontName(fo.police);
    imp.setFontBold(true);
    Trace d(imp, fo);
    d.taille(10);

    d.champ(14100, 450, f.rappel);
    d.champ(13600, 750, fo.date + " ");
    d.champ(300, 1200, t.EnteteSections[1][s]);
    d.champ(4500, 1200, "NO FINESS " + t.EnteteSections[2][s]);
    if (!fo.Siret.empty()) d.dessous(4500, "SIRET : " + fo.Siret);
    d.champ(300, 1400, t.EnteteSections[3][s] + "  ");
    d.champ(300, 1600, t.EnteteSections[4][s] + "  ");
    d.champ(300, 1800, t.EnteteSections[5][s] + "  ");
    const std::string& rib = t.TableSignaletique[7][s];
    if (!rib.empty()) d.champ(4500, 1800, "RIB : " + rib + " ");
    d.taille(8);
    // Falls under the line at 1800 with or without a RIB, because the section's field before it is
    // at the same height.
    d.dessous(2500, "N° d'Arret: "_w + fo.NumeroArrete + " - Date Signat: " + fo.DateSignature +
                        " - Date Appli: " + fo.DateApplication);
    d.taille(10);
    d.champ(11500, 1200, std::to_string(f.NumeroLot) + " ");
    d.champ(11500, 1430, f.NumeroFacture);
    // Printed without leading zeros: "00123" becomes "123".
    d.champ(11500, 1670, std::to_string(std::int64_t(valeurNumerique(f.NumeroDossier))) + " ");
    d.champ(13000, 1900, "X");
    d.champ(11500, 1900, "1 ");

    const FicheDossier& fiche = f.dossier.fiche;
    const PrisesEnCharge& pc = f.dossier.prises;
    const int L = f.ligneCouverture;
    d.champ(2700, 2500, fiche[1] + " " + fiche[2]);
    // A missing birth date prints as 8 blanks, which keeps the rank after it in its place.
    std::string naissance =
        valeur(e, 224, 6) == 0 ? std::string(8, ' ') : dateImprimee(zone(e, 224, 6));
    // A rank of 0 prints as 1.
    std::string rang = valeur(e, 230, 1) == 0 ? "1" : std::string(zone(e, 230, 1));
    d.champ(6800, 2900, naissance + " " + rang);
    d.champ(3000, 3150,
            formatMasque(valeurNumerique(pc(L, 17)), "00") + "-" + pc(L, 13) + "-" +
                formatMasque(valeurNumerique(pc(L, 11)), "000"));
    d.champ(10500, 2500, pc(L, 1) + " " + pc(L, 2));
    std::string nir = std::string(zone(e, 140, 13)) + " " + std::string(zone(e, 153, 2));
    d.champ(10500, 2900, nir);
    d.taille(8);
    d.champ(2200, 2900, nir);
    d.taille(10);
    // The coverage line's address is used as soon as one of its three parts is filled; only when
    // all are blank does the dossier's own address replace it.
    bool adresseVide = sansBlancs(pc(L, 3)).empty() && sansBlancs(pc(L, 4)).empty() &&
                       sansBlancs(pc(L, 5)).empty();
    d.champ(8300, 3500,
            adresseVide ? fiche[7] + " " + fiche[8] + " " + fiche[9]
                        : pc(L, 3) + " " + pc(L, 4) + " " + pc(L, 5));
    d.champ(6900, 4300, "X");

    std::int64_t totaux[2] = {0, 0};
    for (std::size_t k = 0; k < f.lignes.size(); ++k) {
        const LigneImprimee& li = f.lignes[k];
        int colonne = k < std::size_t(kLignesParColonne) ? 0 : 1;
        int c = colonne * 7900;
        int y = 6000 + 250 * int(k % std::size_t(kLignesParColonne));
        d.champ(c + 400, y, li.mt);
        d.champ(c + 950, y, li.dmt);
        if (li.codeMarque) {
            d.taille(8);
            d.champ(c + 1400, y, li.code);
            d.taille(10);
        } else {
            d.champ(c + 1500, y, li.code);
        }
        d.champ(c + 2000, y, li.debut);
        d.champ(c + 3150, y, li.fin);
        d.champ(c + 4600, y, li.unitaire);
        d.champ(c + 5700, y, li.jours);
        d.champ(c + 6500, y, li.total);
        totaux[colonne] += li.centimes;
    }
    std::string signe = f.rappel == "RAPPEL NEGATIF" ? "-" : "";
    d.champ(6500, 9000, signe + montant(totaux[0]));
    // The right block's total is printed only when above 0, so its place stays empty on an invoice
    // of ten lines or fewer.
    if (totaux[1] > 0) d.champ(14400, 9000, signe + montant(totaux[1]));
    d.champ(6000, 9500, signe + montant(totaux[0] + totaux[1]));
    d.champ(9500, 9500, "X");
    d.champ(12200, 9500, "X");

    // The recipient code is split at its first dash: "1-751" gives regime 1 and caisse 751.
    // Without a dash the whole code is the regime and the caisse is 0.
    std::string_view code = f.CodeDestinataire;
    std::size_t tiret = code.find('-');
    std::int64_t regime = std::int64_t(valeurNumerique(code.substr(0, tiret)));
    std::int64_t caisse =
        tiret == std::string_view::npos ? 0 : std::int64_t(valeurNumerique(code.substr(tiret + 1)));
    std::array<std::string, 5> morceaux;
    // The table is used from index 1 and bounded by both the count and its real size. The first
    // entry with the same regime and caisse wins, and its fields 4 to 8 form the address.
    for (int k = 1; k <= t.NombreCaisses && k < int(t.TableCaisses.size()); ++k) {
        const AdresseCaisse& a = t.TableCaisses[std::size_t(k)];
        if (valeurNumerique(a.champ[2]) != double(regime) ||
            valeurNumerique(a.champ[3]) != double(caisse))
            continue;
        for (std::size_t m = 0; m < 5; ++m) morceaux[m] = a.champ[4 + m];
        break;
    }
    // With no matching entry, or one whose first part is blank, the regime's label takes that
    // place, provided the regime is a valid index.
    if (sansBlancs(morceaux[0]).empty() && regime >= 0 &&
        regime < std::int64_t(t.LibellesTiersPayants.size()))
        morceaux[0] = t.LibellesTiersPayants[std::size_t(regime)];
    std::string adresse;
    for (const std::string& m : morceaux) adresse += m + " ";
    d.champ(3400, 10400, adresse);

    char categorie = e[10];
    // The three stars mark an invoice whose last act line has only a mutuelle amount.
    d.champ(6000, 750,
            "Destinataire <" + std::to_string(regime) + "-" + std::to_string(caisse) + "-" +
                libelleCategorie(categorie) + ">" + (f.mutuelleSeule ? " ***" : "") + " Centre " +
                std::string(zone(e, 182, 3)));

    d.taille(7);
    d.champ(12700, 9550, fo.signataire);
    d.fixeEnX(11500, 10625, "XXXXXXXXXXXXXXXXXXXXXXXXXXX");
    d.fixeEnX(11500, 10925, "Imprimé officiel agréé"_w);
    d.taille(10);
    d.champ(1300, 3350, fiche[3]);
    // Stays empty when the invoice has no act line.
    d.champ(3500, 3350, f.finDerniereLigne);
}

} // namespace

// The object serves one call only, so the form settings and the write-once mark start afresh with
// each print.
void cal6(Programme& p, const EntreesCal6& entrees) {
    ImpressionFormulaire(p, entrees).lancer();
}

} // namespace pyl
