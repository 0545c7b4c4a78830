/*
 * Plans, composes and checks B2 files as values in memory, leaving the writing to its caller.
 * controleLignesB2 validates the run, groups the invoice indexes by table row and yields one
 * FichierB2Ligne per usable row, or a refusal with no file plans. composeFichierB2 then turns one
 * such plan, with the same invoice vector, into a chain of fixed-length records: file header, lots
 * of invoices with their acts and totals, file trailer. controleFichierB2 rereads the composed
 * bytes and compares the type 5 amounts with the type 6 totals, independently of the counters kept
 * while composing. The remaining functions format list cells, the entry of a file and report
 * lines.
 */
#include "teletransmission/rules/b2_file.h"

#include <utility>

#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "records/login_context.h"
#include "teletransmission/rules/lot_preparation.h"

namespace pyl {

namespace {

constexpr std::size_t kB2 = kLongueurEnregistrementB2;

// The values are slots passed to ComposeEnregistrementB2 and row indexes into LongueursChampsB2,
// so their order must match the tables in ChampsB2. The digit ending each name is the record type,
// not the slot: Totaux5 is slot 4.
enum Modele {
    Entete000 = 0,
    EnteteLot = 1,
    Facture2 = 2,
    Acte3 = 3,
    Totaux5 = 4,
    FinLot6 = 5,
    Fin999 = 6
};

// Position n (1-based) for l bytes; what lies past the end comes out short.
std::string_view zone(std::string_view texte, std::size_t debut, std::size_t longueur) {
    // substr throws when its start lies beyond the text, so short records are caught here and give
    // an empty zone. A start of 0 wraps round to a huge value and is empty too. With "ABCDE",
    // position 4 and length 3 give "DE".
    if (debut - 1 >= texte.size()) return {};
    return texte.substr(debut - 1, longueur);
}

std::string zoneTexte(std::string_view texte, std::size_t debut, std::size_t longueur) {
    return std::string(zone(texte, debut, longueur));
}

// Drops whatever is not a decimal digit, so "12 345-6" becomes "123456". controleRun also compares
// the result with its input to test that a text is made of digits alone.
std::string chiffres(std::string_view texte) {
    std::string resultat;
    for (char c : texte)
        if (c >= '0' && c <= '9') resultat += c;
    return resultat;
}

// nombreTexte is used directly after words in the messages; list cells and the rank in the file
// entry need the number without surrounding blanks. The string is built before the temporary
// behind the view is destroyed.
std::string texteNombre(std::int64_t valeur) {
    return std::string(sansBlancs(nombreTexte(valeur)));
}

// Column 1 holds the extension a row belongs to. Both sides are upper-cased, so case differences
// don't exclude a row.
bool estEtablissement(const DestinataireTeletransmission& ligne, std::string_view ExtensionCible) {
    return majuscules(ligne[1]) == majuscules(ExtensionCible);
}

// --- the check of the rows ---

bool nomUtilisable(std::string_view valeur) {
    // Emptiness is tested separately because an empty name would leave a path with a missing
    // folder level.
    return !valeur.empty() && estNomSimple(valeur);
}

// Six zeros, up to five characters of column 15 and the trimmed column 9. controleLigne wants 14
// characters, so with five from column 15, column 9 must supply three: 6 + 5 + 3.
std::string numeroDestinataire(const DestinataireTeletransmission& ligne) {
    return "000000" + std::string(premiers(ligne[15], 5)) + std::string(sansBlancs(ligne[9]));
}

// Records the refusal but doesn't stop anything: the caller must return false straight after,
// otherwise a later check could overwrite the first reason.
void refuser(ControleLignesB2& controle, RefusB2 refus, int rang, std::string message) {
    controle.refus = refus;
    controle.rang = rang;
    controle.message = std::move(message);
}

// Builds the names and paths of a row before they are checked, so the result may be used only
// after controleLigne has accepted it.
FichierB2Ligne planFichier(const DestinataireTeletransmission& ligne, int rang,
                           const SiteDonneesB2& site, const ParametresFichiersB2& parametres) {
    FichierB2Ligne f;
    f.rang = rang;
    // Ranks start at 1 and the letter table at 0. The bound keeps the lookup inside the table; a
    // higher rank gets character 0, which controleLigne turns into a refusal.
    f.lettre = rang <= kLignesFichiersB2 ? kLettresFichiersB2[std::size_t(rang - 1)] : 0;
    f.finess = chiffres(ligne[0]);
    f.numeroDestinataire = numeroDestinataire(ligne);
    f.nomFichier = parametres.ExtensionCible + parametres.NumeroCycle + "-" + f.lettre;
    const std::string programme(sansBlancs(ligne[16]));
    // The relative path leaves out the site prefix. It is the part whose length is limited, and
    // the form entreeFichierB2 takes.
    f.cheminRelatif = programme + "\\" + site.site + "\\" + f.nomFichier;
    f.chemin = site.prefixe + f.cheminRelatif;
    // Parent first, so that folders created in list order have somewhere to go.
    f.dossiers = {site.prefixe + programme, site.prefixe + programme + "\\" + site.site};
    f.cheminCopie =
        site.prefixe + "ZANTREK\\" + std::string(sansBlancs(ligne[0])) + "\\" + f.nomFichier;
    // Comes back empty when the sender in column 0 isn't a usable name; controleLigne refuses such
    // a row afterwards.
    f.dossiersCopie = dossiersCopieB2(site, ligne);
    return f;
}

// The row's own faults, in the order of the ruling's list.
bool controleLigne(ControleLignesB2& controle, const DestinataireTeletransmission& ligne,
                   const FichierB2Ligne& f) {
    // Later steps count on exactly nine digits: ligneActe overwrites nine bytes of the
    // supplementary record with them, and another length would change the record size.
    if (f.finess.size() != 9) {
        refuser(controle, RefusB2::Finess, f.rang,
                "Erreur numéro finess dans fiche signalétique-télétransmission "_w);
        return false;
    }
    if (f.numeroDestinataire.size() != 14) {
        refuser(controle, RefusB2::NumeroDestinataire, f.rang,
                "Erreur dans n° de destinataire\r\nNewNumDest = "_w + f.numeroDestinataire);
        controle.titre = "flot_cmd78";
        controle.avertissement = true;
        return false;
    }
    // Must stay ahead of any use of the file name, since planFichier put character 0 in place of
    // the letter for these ranks.
    if (f.rang > kLignesFichiersB2) {
        refuser(controle, RefusB2::LettreAbsente, f.rang,
                "Ligne de télétransmission"_w + nombreTexte(f.rang) +
                    " : pas de lettre de fichier B2 au-delà de 36 lignes"_w);
        return false;
    }
    // The path goes into a fixed-width zone of the file entry, so a longer one is refused here.
    if (f.cheminRelatif.size() > kLongueurCheminFacF) {
        refuser(controle, RefusB2::CheminTropLong, f.rang,
                "Chemin du fichier B2 trop long (30 caractères au plus) : "_w + f.cheminRelatif);
        return false;
    }
    // The trimmed value is checked because planFichier builds the folder from the same trimmed
    // value.
    const std::string_view programme = sansBlancs(ligne[16]);
    if (!nomUtilisable(programme)) {
        refuser(controle, RefusB2::NomIncorrect, f.rang,
                messageNomIncorrect("le dossier du programme de transmission", programme));
        return false;
    }
    const std::string_view emetteur = sansBlancs(ligne[0]);
    if (!nomUtilisable(emetteur)) {
        refuser(controle, RefusB2::NomIncorrect, f.rang,
                messageNomIncorrect("l'émetteur"_w, emetteur));
        return false;
    }
    return true;
}

// Checks what concerns the whole run, before any row is planned. Order matters: the ranks are
// proved to lie within the table and the site is resolved here, and controleLignesB2 relies on
// both. The first fault ends the check.
bool controleRun(ControleLignesB2& controle, const TableTeletrans& table,
                 const std::vector<std::string>& factures, const ParametresFichiersB2& p) {
    if (table.NombreTeletrans() > kTeletransEcrites) {
        refuser(controle, RefusB2::TropDeLignes, 0, "PAS PLUS DE 99 TELETRANSMISSIONS !!!!!!!!!!");
        return false;
    }
    // A single invoice with a group below 1 refuses the whole run, even if its row would produce
    // no file.
    for (const std::string& facture : factures)
        if (lireNumerosFacture(facture).groupe < 1) {
            refuser(controle, RefusB2::SansGroupe, 0, "Edition impossible (version nouvelle)");
            return false;
        }
    for (const std::string& facture : factures) {
        const int rang = lireNumerosFacture(facture).rang;
        // Rank 0 means no row and passes; such an invoice later joins no file. Another rank must
        // exist in the table and belong to the target extension. The bounds are tested first,
        // which keeps the index rang - 1 valid.
        if (rang != 0 &&
            (rang < 0 || rang > table.NombreTeletrans() ||
             !estEtablissement(table.lignes[std::size_t(rang - 1)], p.ExtensionCible))) {
            refuser(controle, RefusB2::LigneInconnue, rang,
                    "Facture " + zoneTexte(facture, 56, 9) + " : ligne de télétransmission"_w +
                        nombreTexte(rang) + " absente de la table"_w);
            return false;
        }
    }
    // Exactly three digits: "12a" has the right length but reduces to "12" and is refused. The
    // cycle becomes part of the file names and of header field 9.
    if (p.NumeroCycle.size() != 3 || chiffres(p.NumeroCycle) != p.NumeroCycle) {
        refuser(controle, RefusB2::CycleIncorrect, 0, "Saisie incorrecte !");
        return false;
    }
    if (p.date.size() != 8 || !estJjmmaaaaValide(p.date)) {
        refuser(controle, RefusB2::DateIncorrecte, 0, "Date incorrecte : \"" + p.date + "\"");
        return false;
    }
    // Stored in the result because planFichier takes its prefix and site code from there.
    controle.site = prefixeEtSite(p.CheminDonnees);
    if (!controle.site.trouve) {
        refuser(controle, RefusB2::RacineSansVB, 0,
                "Dossier des données sans \"VB\" : "_w + majuscules(p.CheminDonnees));
        return false;
    }
    if (!nomUtilisable(controle.site.site)) {
        refuser(controle, RefusB2::SiteIncorrect, 0,
                messageNomIncorrect("le code site", controle.site.site));
        return false;
    }
    return true;
}

// --- the records ---

std::string compose(const ChampsB2& champs, int slot, ValeursChampsB2& v, std::string_view type) {
    // The length is checked on every composed record, because readers find record n by
    // multiplying; one wrong length would shift everything behind it. The exception isn't caught
    // here, so composeFichierB2 then returns no file.
    std::string enregistrement = ComposeEnregistrementB2(champs, slot, v);
    if (enregistrement.size() != kB2)
        throw ErreurEnregistrementB2("Erreur de longueur type " + std::string(type) + " ");
    return enregistrement;
}

// Turns day, month, four-digit year into two-digit year, month, day: "15032024" becomes "240315".
// The date must already have its eight characters, as controleRun requires.
std::string aammjjDeJjmmaaaa(std::string_view date) {
    return zoneTexte(date, 7, 2) + zoneTexte(date, 3, 2) + zoneTexte(date, 1, 2);
}

// Running counts and sums of the open lot, reset by enteteLot and written out by finLot. lignes
// counts type 3 records, supplementary ones included, so it can exceed the number of acts.
struct Lot {
    int numero = 0;
    int factures = 0;
    int lignes = 0;
    int totaux = 0;
    std::int64_t facture = 0;      // MTFPH
    std::int64_t remboursable = 0; // TOT REMB/sej PH
    std::int64_t mutuelle = 0;     // TROC-1
};

// Composes one file in one pass. It keeps references to its arguments, which must outlive it, and
// ecrire moves the result out, so an object serves for a single call.
class Redaction {
  public:
    Redaction(const ChampsB2& champs, const DestinataireTeletransmission& ligne,
              const FichierB2Ligne& fichier, const LignesFichierB2& lignes,
              const ParametresFichiersB2& parametres)
        : champs_(champs), ligne_(ligne), fichier_(fichier), lignes_(lignes), p_(parametres) {}

    // A lot closes when the lot number changes between neighbouring invoices. Numbers 1, 1, 2 give
    // two lots, but 1, 2, 1 give three, so the invoices must arrive grouped by lot.
    FichierB2 ecrire(const std::vector<std::string>& factures) {
        enteteFichier();
        // Needed besides the number comparison: a first invoice with lot number 0 equals the
        // initial lot_.numero and would otherwise get no header.
        bool lotOuvert = false;
        for (std::size_t k : fichier_.factures) {
            // The plan holds indexes, so this must be the vector given to controleLignesB2. at()
            // throws on an index outside it.
            const std::string& facture = factures.at(k);
            const int numeroLot = lireNumerosFacture(facture).lot;
            if (!lotOuvert || numeroLot != lot_.numero) {
                if (lotOuvert) finLot();
                enteteLot(facture, numeroLot);
                lotOuvert = true;
            }
            ecrireFacture(facture);
            // Overwritten at each invoice, so the file keeps the code of its last one.
            resultat_.codeDestination = zoneTexte(facture, 1, 5);
        }
        if (lotOuvert) finLot();
        finFichier();
        return std::move(resultat_);
    }

  private:
    // The single place where records join the content, which keeps the record count used by
    // finFichier in step with the bytes.
    void ajouter(std::string enregistrement) {
        resultat_.contenu += enregistrement;
        ++resultat_.enregistrements;
    }

    void enteteFichier() {
        ValeursChampsB2 v;
        v[1] = "000";
        v[2] = "TE";
        v[3] = "00000" + fichier_.finess;
        v[4] = "      ";
        v[5] = lettresTypeDestinataire(int(valeurNumerique(ligne_[20])));
        v[6] = fichier_.numeroDestinataire;
        v[7] = "      ";
        v[8] = "TR";
        // Two-digit year, a blank, then the cycle: date "15032024" with cycle "123" gives "24
        // 123".
        v[9] = zoneTexte(p_.date, 7, 2) + " " + p_.NumeroCycle;
        v[10] = aammjjDeJjmmaaaa(p_.date);
        v[11] = "CP  ";
        v[12] = "B2";
        v[16] = "128";
        v[17] = "      ";
        v[18] = "VONDI ZAZIROZIVAZO 0639981357";
        ajouter(compose(champs_, Entete000, v, "0"));
        // Kept for finFichier, whose trailer repeats header fields 2 to 9.
        entete_ = v;
    }

    void enteteLot(std::string_view facture, int numero) {
        lot_ = Lot{};
        lot_.numero = numero;
        ++resultat_.lots;
        ValeursChampsB2 v;
        v[1] = "1";
        v[2] = fichier_.finess;
        v[3] = ligne_[10];
        v[4] = std::string(sansBlancs(zone(facture, 3, 3)));
        v.nombre(5, numero);
        v[6] = ligne_[11];
        v[7] = ligne_[12];
        v[8] = ligne_[13];
        v[9] = ligne_[14];
        v[10] = "B2";
        v[11] = aammjjDeJjmmaaaa(p_.date);
        v[13] = "CP";
        v[15] = "062005";
        // Both conditions are needed for the empty value: 2001 without "O" at position 23 gives
        // "", while 2001 with "O", or 2002, gives "U".
        const bool francs =
            valeurNumerique(zone(facture, 12, 4)) <= 2001 && zone(facture, 23, 1) != "O";
        v[16] = francs ? "" : "U";
        ajouter(compose(champs_, EnteteLot, v, "1"));
    }

    void ecrireFacture(std::string_view facture) {
        // The invoice record carries its own type 2 and type 5 models behind its data, from
        // positions 129 and 257. Fields are picked out of these rather than copying the record
        // whole, so identity and fixed values can be replaced.
        const std::string_view type2 = zone(facture, 129, kB2);
        const std::string_view type5 = zone(facture, 257, kB2);
        const std::string numero = zoneTexte(facture, 56, 9);

        ValeursChampsB2 v;
        v[1] = "2";
        v[2] = fichier_.finess;
        v[3] = zoneTexte(type2, 11, 14);
        v[4] = zoneTexte(type2, 25, 2);
        v[5] = "000";
        v[6] = numero;
        // Pairs of field number and 1-based start position in the model. The length comes from the
        // field table, so a length changed there also changes how much is read here.
        const std::pair<int, std::size_t> copies[] = {
            {7, 39},   {8, 40},   {9, 49},   {10, 51},  {11, 54},  {12, 58},
            {13, 59},  {14, 65},  {15, 71},  {18, 79},  {19, 80},  {22, 96},
            {23, 102}, {24, 103}, {25, 109}, {26, 115}, {27, 117}, {28, 119}};
        for (auto [champ, position] : copies)
            v[champ] =
                zoneTexte(type2, position, std::size_t(champs_.LongueursChampsB2[Facture2][champ]));
        v[16] = "000";
        v[17] = "10";
        ajouter(compose(champs_, Facture2, v, "2"));
        ++lot_.factures;

        const long premiere = long(valeurNumerique(zone(facture, 65, 5)));
        const long derniere = long(valeurNumerique(zone(facture, 70, 5)));
        // Both bounds are included and numbered from 1: 5 to 7 writes acts 5, 6 and 7. A last
        // number below the first writes none.
        for (long n = premiere; n <= derniere; ++n) ligneActe(n, numero);

        // Follows the acts, so that the type 5 record closes its invoice, and passes the type 2
        // values on for the shared identity fields.
        totaux(type5, v);
    }

    std::string_view enregistrementNumero(std::string_view fichier, long n, std::string_view quoi) {
        // Refuses numbers below 1 and records that aren't complete in the file. Testing n first
        // matters, since a negative value converted to size_t would become huge. Record 3 starts
        // at offset 2 * kB2.
        if (n < 1 || std::size_t(n) * kB2 > fichier.size())
            throw ErreurEnregistrementB2("Ligne"_w + std::string(quoi) + nombreTexte(n) +
                                         " absente : fichier B2 non écrit"_w);
        return fichier.substr(std::size_t(n - 1) * kB2, kB2);
    }

    void ligneActe(long n, const std::string& numero) {
        const std::string_view acte = enregistrementNumero(lignes_.lignesC, n, " d'acte");
        ValeursChampsB2 v;
        v[1] = "3";
        v[2] = fichier_.finess;
        v[3] = zoneTexte(acte, 11, 14);
        v[4] = zoneTexte(acte, 25, 2);
        v[5] = "000";
        v[6] = numero;
        const std::pair<int, std::size_t> copies[] = {
            {7, 39},  {8, 41},  {9, 44},  {10, 50}, {11, 56},  {12, 61},  {15, 70},
            {17, 76}, {18, 83}, {19, 91}, {20, 94}, {21, 102}, {24, 120}, {26, 122}};
        for (auto [champ, position] : copies)
            v[champ] =
                zoneTexte(acte, position, std::size_t(champs_.LongueursChampsB2[Acte3][champ]));
        v[13] = " ";
        v[14] = "100";
        v[16] = "00000";
        // Must come after the copy loop, because it replaces the values just copied into fields 11
        // and 17.
        if (p_.SeulementFJ) {
            v[11] = "FJC  ";
            v[17] = "0002000";
        }
        std::string enregistrement = compose(champs_, Acte3, v, "3");
        ++lot_.lignes;
        // An empty lignesS means no supplementary records. Otherwise it runs parallel to lignesC:
        // act n needs a record n there too, or composing fails with an exception.
        if (!lignes_.lignesS.empty()) {
            std::string supplementaire(
                enregistrementNumero(lignes_.lignesS, n, " complémentaire"_w));
            // The first 38 bytes are fields 1 to 6 (1 + 9 + 14 + 2 + 3 + 9), so both records carry
            // the same identity. This has to happen before enregistrement is moved away below.
            supplementaire.replace(0, 38, enregistrement, 0, 38);
            // Offset 41 is counted from 0, so the nine digits land on positions 42 to 50 and the
            // length stays the same.
            supplementaire.replace(41, 9, fichier_.finess);
            ajouter(std::move(enregistrement));
            ajouter(std::move(supplementaire));
            ++lot_.lignes; // it is a type 3 record of the lot too
        } else {
            ajouter(std::move(enregistrement));
        }
    }

    void totaux(std::string_view type5, const ValeursChampsB2& type2) {
        ValeursChampsB2 v;
        v[1] = "5";
        // Fields 2 to 6 repeat the invoice's type 2 record, which ties the totals to it.
        for (int champ = 2; champ <= 6; ++champ) v[champ] = type2[champ];
        v[7] = zoneTexte(type5, 39, 3);
        v[8] = zoneTexte(type5, 42, 8);
        v[9] = zoneTexte(type5, 50, 8);
        // Field 13 is filled before field 12 because the SeulementFJ case copies it there.
        v[13] = zoneTexte(type5, 82, 8);
        v[12] = p_.SeulementFJ ? v[13] : zoneTexte(type5, 74, 8);
        v[14] = "00000000";
        v[15] = std::string(17, ' ');
        v[16] = zoneTexte(type5, 115, 8);
        std::string enregistrement = compose(champs_, Totaux5, v, "5");
        ++lot_.totaux;
        // The lot sums use the very values put into the record, read as signed amounts.
        // controleFichierB2 adds up the same three zones, at positions 50, 82 and 115, from the
        // finished file.
        lot_.remboursable += montantSigne(v[9]);
        lot_.mutuelle += montantSigne(v[13]);
        lot_.facture += montantSigne(v[16]);
        ajouter(std::move(enregistrement));
    }

    // Writes the counters as they stand, so it must run before enteteLot resets them for the next
    // lot.
    void finLot() {
        ValeursChampsB2 v;
        v[1] = "6";
        v[2] = fichier_.finess;
        v.nombre(3, lot_.factures);
        v.nombre(4, lot_.lignes);
        v.nombre(5, lot_.factures);
        v.nombre(6, lot_.totaux);
        v.nombre(7, lot_.facture);
        v.nombre(8, lot_.remboursable);
        v.nombre(9, lot_.mutuelle);
        v.nombre(10, lot_.numero);
        ajouter(compose(champs_, FinLot6, v, "6"));
    }

    void finFichier() {
        ValeursChampsB2 v;
        for (int champ = 1; champ <= 9; ++champ) v[champ] = entete_[champ];
        v[1] = "999";
        // The trailer counts itself, and it hasn't been added yet, hence the + 1: after 9 records
        // it writes 10.
        v.nombre(10, resultat_.enregistrements + 1);
        v.nombre(12, resultat_.lots);
        ajouter(compose(champs_, Fin999, v, "9"));
    }

    const ChampsB2& champs_;
    const DestinataireTeletransmission& ligne_;
    const FichierB2Ligne& fichier_;
    const LignesFichierB2& lignes_;
    const ParametresFichiersB2& p_;
    ValeursChampsB2 entete_;
    Lot lot_;
    FichierB2 resultat_;
};

} // namespace

// Codes without a case of their own fall to the default: 95 gives "SM", while 7, 9 and 100 give
// "ZZ". The views point to string literals and stay valid.
std::string_view lettresTypeDestinataire(int code) {
    switch (code) {
    case 1:
        return "CT";
    case 2:
        return "MA";
    case 3:
        return "SR";
    case 4:
        return "CF";
    case 5:
        return "RP";
    case 6:
        return "EN";
    case 8:
        return "CM";
    case 10:
        return "CE";
    default:
        return code >= 91 && code <= 99 ? "SM" : "ZZ";
    }
}

// The cells have a fixed order that the reader of the list depends on. The seventh is the complete
// invoice record, so it can be recovered from the row.
std::vector<std::string> ligneListeB2(std::string_view facture, std::string_view LettresSections) {
    const NumerosFacture numeros = lireNumerosFacture(facture);
    // A rank or lot of 0 means not assigned and shows as an empty cell rather than "0".
    auto nombreOuVide = [](int valeur) {
        return valeur == 0 ? std::string() : texteNombre(valeur);
    };
    int section = int(valeurNumerique(zone(facture, 9, 2)));
    // Without a section number, the letter at position 128 is looked up instead: "B" in "ABC"
    // gives 2. A letter not found leaves 0.
    if (section == 0) {
        const std::size_t rang = LettresSections.find(zone(facture, 128, 1));
        section = rang == std::string_view::npos ? 0 : int(rang) + 1;
    }
    return {
        texteNombre(numeros.groupe),
        zoneTexte(facture, 1, 2) + "-" + zoneTexte(facture, 3, 3),
        nombreOuVide(numeros.rang),
        nombreOuVide(numeros.lot),
        texteNombre(std::int64_t(valeurNumerique(zone(facture, 56, 9)))),
        texteNombre(std::int64_t(valeurNumerique(zone(facture, 41, 5)))),
        std::string(facture),
        std::string(sansBlancs(zone(facture, 75, 12))) + " " +
            std::string(sansBlancs(zone(facture, 87, 12))),
        texteNombre(section),
        std::string(sansBlancs(zone(facture, 11, 1))),
        std::string(sansBlancs(zone(facture, 17, 3))),
        std::string(sansBlancs(zone(facture, 12, 5))),
    };
}

std::vector<std::string> dossiersCopieB2(const SiteDonneesB2& site,
                                         const DestinataireTeletransmission& ligne) {
    const std::string emetteur(sansBlancs(ligne[0]));
    // An empty list tells the caller there is no folder to prepare, either for want of a site or
    // because the sender can't serve as a folder name.
    if (!site.trouve || !nomUtilisable(emetteur)) return {};
    const std::string zantrek = site.prefixe + "ZANTREK";
    const std::string dossier = zantrek + "\\" + emetteur;
    // Ordered from parent to child, so each folder's parent precedes it.
    return {zantrek, dossier, dossier + "\\RSP", dossier + "\\RSP\\MSG"};
}

ControleLignesB2 controleLignesB2(const TableTeletrans& table,
                                  const std::vector<std::string>& factures,
                                  const ParametresFichiersB2& parametres) {
    ControleLignesB2 controle;
    if (!controleRun(controle, table, factures, parametres)) return controle;
    // One slot more than there are rows, so a rank serves directly as index; slot 0 stays empty.
    std::vector<std::vector<std::size_t>> parRang(std::size_t(table.NombreTeletrans()) + 1);
    for (std::size_t k = 0; k < factures.size(); ++k) {
        const int rang = lireNumerosFacture(factures[k]).rang;
        // controleRun has refused ranks outside the table, so what this leaves out is rank 0.
        // Indexes keep the input order: ranks 2, 0, 2, 1 put 0 and 2 in row 2, and 3 in row 1.
        if (rang >= 1 && rang <= table.NombreTeletrans()) parRang[std::size_t(rang)].push_back(k);
    }
    for (int rang = 1; rang <= table.NombreTeletrans(); ++rang) {
        const DestinataireTeletransmission& ligne = table.lignes[std::size_t(rang - 1)];
        if (!estEtablissement(ligne, parametres.ExtensionCible)) continue;
        // A row of the establishment without invoices is no fault; it is listed for the report,
        // and its own data isn't checked.
        if (parRang[std::size_t(rang)].empty()) {
            controle.rangsSansFacture.push_back(rang);
            continue;
        }
        FichierB2Ligne fichier = planFichier(ligne, rang, controle.site, parametres);
        if (!controleLigne(controle, ligne, fichier)) {
            // Plans already accepted are dropped as well, so a refusal can't lead to part of the
            // set being written.
            controle.fichiers.clear();
            controle.rangsSansFacture.clear();
            return controle;
        }
        fichier.factures = std::move(parRang[std::size_t(rang)]);
        controle.fichiers.push_back(std::move(fichier));
    }
    return controle;
}

FichierB2 composeFichierB2(const ChampsB2& champs, const DestinataireTeletransmission& ligne,
                           const FichierB2Ligne& fichier, const std::vector<std::string>& factures,
                           const LignesFichierB2& lignes, const ParametresFichiersB2& parametres) {
    return Redaction(champs, ligne, fichier, lignes, parametres).ecrire(factures);
}

ControleFichierB2 controleFichierB2(std::string_view contenu, std::string_view chemin) {
    ControleFichierB2 controle;
    // A bad size sets the flag but doesn't stop the check; the loop below reads the complete
    // records and leaves an incomplete tail aside.
    if (contenu.size() % kB2 != 0) {
        controle.nonConforme = true;
        controle.messageNonConforme =
            "Erreur très grave fichier "_w + std::string(chemin) +
            "  non conforme appuyer sur ok et signaler à 01 99 00 47 26"_w;
    }
    controle.lignes.push_back("Contrôle "_w + std::string(chemin));
    std::int64_t facture = 0, remboursable = 0, mutuelle = 0;
    for (std::size_t debut = 0; debut + kB2 <= contenu.size(); debut += kB2) {
        const std::string_view e = contenu.substr(debut, kB2);
        switch (e[0]) {
        case '1':
            // Totals belong to one lot, so each type 1 record starts them again from zero.
            facture = remboursable = mutuelle = 0;
            break;
        case '5':
            facture += montantSigne(zone(e, 115, 8));
            remboursable += montantSigne(zone(e, 50, 8));
            mutuelle += montantSigne(zone(e, 82, 8));
            break;
        // The braces are required: without them the declarations below would be in scope at the
        // default label, and a jump past their initialisation doesn't compile.
        case '6': {
            auto& l = controle.lignes;
            l.push_back("Lot numéro "_w +
                        nombreTexte(std::int64_t(valeurNumerique(zone(e, 52, 3)))));
            l.push_back("Montant total facturé "_w + nombreTexte(facture));
            l.push_back("Montant remboursable caisse " + nombreTexte(remboursable));
            l.push_back("Montant mutuelle " + nombreTexte(mutuelle));
            l.emplace_back();
            const struct {
                std::int64_t somme;
                std::size_t position;
                const char* ligne;
            } ecarts[] = {
                {facture, 25, "Ecart grave type 5 zone 115 et type 6 zone 25"},
                {remboursable, 34, "Ecart grave type 5 zone 50 et type 6 zone 34"},
                {mutuelle, 43, "Ecart grave type 5 zone 82 et type 6 zone 43"},
            };
            // Each sum must equal the nine-character total of the type 6 record: type 5 amounts of
            // 1200 and 800 at position 115 need 2000 at position 25. Every difference adds its
            // line, and ecart then stays set for the whole file.
            for (const auto& ecart : ecarts)
                if (ecart.somme != montantSigne(zone(e, ecart.position, 9))) {
                    l.emplace_back(ecart.ligne);
                    controle.ecart = true;
                }
            break;
        }
        default:
            break;
        }
    }
    return controle;
}

// Fixed layout: code on 5, 3 blanks, path, 24 blanks, rank on 2. With a path zone of 30 that makes
// 64 characters. controleLigne has already limited the path.
std::string entreeFichierB2(std::string_view codeDestination, std::string_view cheminRelatif,
                            int rang) {
    return aGauche(codeDestination, 5) + std::string(3, ' ') +
           aGauche(cheminRelatif, kLongueurCheminFacF) + std::string(24, ' ') +
           aGauche(texteNombre(rang), 2);
}

std::string ligneSansFactureB2(int rang) {
    return "Ligne de télétransmission"_w + nombreTexte(rang) +
           " : aucune facture, aucun fichier B2"_w;
}

// The first line gives the number of files, then the paths follow in the order received; with
// none, the count line stands alone.
std::vector<std::string> finRapportB2(const std::vector<std::string>& chemins) {
    std::vector<std::string> lignes{nombreTexte(std::int64_t(chemins.size())) +
                                    "  Fichiers de télétransmissions "_w};
    lignes.insert(lignes.end(), chemins.begin(), chemins.end());
    return lignes;
}

} // namespace pyl
