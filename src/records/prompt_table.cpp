/*
 * Describes the dialog's jobs and judges their answers. Two lookups keyed by the job code do the
 * work: one gives the row count and labels, the other the tests, flags and message tail that
 * verifierReponses walks until the first failure. Both rest on function-local statics built on
 * first use and only read afterwards, so calls share no changing state and need no order. The
 * lookups are independent: a job may have rows but no tests, and its answers then pass as they
 * are.
 */
#include "records/prompt_table.h"

#include <cctype>

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/cycle_guide.h"

namespace pyl {

namespace {

// Labels start at dialog row 4, so libelles holds nombreLignes - 4 texts: file95-7 has 6 rows and
// 2 labels. An empty label still holds its place; dropping it would shift the later labels away
// from their answer numbers.
struct Entree {
    std::string_view code;
    int nombreLignes;
    std::vector<std::string> libelles;
};

// The entries are added one statement at a time: clang 14 fails on the literals of the
// labels inside one braced list of the whole table.
std::vector<Entree> entrees() {
    std::vector<Entree> t;
    auto ajouter = [&t](std::string_view code, int lignes,
                        std::initializer_list<std::string_view> libelles) {
        // The labels are copied into strings of their own because those built by _w are
        // temporaries that end with the call to ajouter. The code stays a view, which is sound
        // only for string literals.
        t.push_back({code, lignes, std::vector<std::string>(libelles.begin(), libelles.end())});
    };
    ajouter("file95-1", 11,
            {"", "Date", "Titre du premier signataire", "Nom", "Titre du second signataire", "Nom",
             "Définitif (D)  Provisoire (P)"_w});
    ajouter("file95-2", 12,
            {"", "Date", "Titre du premier signataire", "Nom", "Titre du second signataire", "Nom",
             "Texte 1 ", "Texte 2"});
    ajouter("file95-3", 23,
            {"Repère cycle de facturation"_w, "Date", "A partir de quel dossier (facultatif)",
             "Jusqu'à quel dossier (f)"_w, "Rupture lot par section OUI NON",
             "Délai (mois) pour signaler fin de pc"_w, "Date limite ex 31061998",
             "SI FACTURES NEGATIVES OUI", "SAUF !!!! TP-CAISSE ex 1-381 ",
             "Sélection section (ex 1,2) "_w, "No section sans forfait journalier (ex 3)",
             "Numéro tiers-payant <-> Assuré (ex 8)"_w, "Sélection TP-CAISSE ex 2-911"_w,
             "Seuil alerte fin pc exemple 15", "Orientation des bordereaux V-H",
             "Seulement FJ OUI  (pj à zéro)"_w, "Facturation appareils (OUI)",
             "SI VERROUILLAGE  INDIQUER  OUI", "SI FACTURES GRATUITE OUI"});
    ajouter("file95-4", 7,
            {"Repère cycle de facturation"_w, "Date", "Modification code exo OUI NON"});
    ajouter("file95-6", 13,
            {"Numéro ASE exemple 8"_w, "Catégorie ex 189"_w, "Service juridique ex 60",
             "DMT ex 320", "Mode fixation tarif ex 05", "Divers (MT)", "Commentaire",
             "Trimeste 1/2/3/4", "Année ex 2001"_w});
    ajouter("file95-7", 6, {"Repère cycle de facturation"_w, "Date"});
    ajouter("file95-8", 7, {"Repère cycle de facturation"_w, "Date", ""});
    ajouter("file95-H", 7,
            {"Repère cycle de facturation"_w, "Date", "TOUT SAUF TIERS-PAYANT No (ex 2)"});
    ajouter("file95-L", 5, {"Impression OUI NON"});
    ajouter("file95-O", 4, {});
    ajouter("file95-Q", 6, {"Date facture ex 29032024", "Modéle ( 4 = QUIRVEL )"_w});
    ajouter("file95-U", 16,
            {"", "Date", "Formulaire interne standard OUI", "Formulaire interne allégé OUI"_w,
             "Formulaire externe OUI", "Si F.E. Réglage horizontal (+ - ) ex -100"_w,
             "Si F.E. Réglage vertical (+ - ) ex +200"_w, "Nom du signataire", "SIRET",
             "N° d'Arret"_w, "Date Signat Arret", "Date Appli Arret"});
    ajouter(
        "pyl-75", 8,
        {"Date d'édition"_w, "Nombre d'exemplaire", "Couleur O/N", "Saut de page par lot  O/N"});
    ajouter("pyl-77", 9,
            {"Année (>= 2021)"_w, "", "", "Dossier (facultatif)", "Cycle (facultatif)"});
    return t;
}

const std::vector<Entree>& table() {
    // Built once, on the first call, and never changed, so the pointer questionnaire takes into it
    // stays valid.
    static const std::vector<Entree> t = entrees();
    return t;
}

// Kept apart from the table: questionnaire starts from this entry and replaces it only when a code
// matches.
const Entree& entreeParDefaut() {
    static const Entree e = {"",
                             11,
                             {"Département (91,93,94)"_w, "Caisse (911,931...) ",
                              "Nombre maxi de factures / page (ex 50)", "",
                              "Date Edition Bordereaux en clair ", "", ""}};
    return e;
}

// Dialog row of the "Rupture lot par section" label, printer rows included. Its index in libelles
// is 8 - 4 = 4, the fifth label; inserting a label before it in file95-3 means changing this
// number.
constexpr int kLigneSectionsPrefacturation = 8;

// One test of the table of tests: which answer, and the message before the tail.
enum class Test {
    Port,
    Imprimante,
    Orientation,
    Taille,
    Cycle,
    Date,
    DossierDe,
    DossierA,
    Delai,
    Rappel,
    Definitif
};

// Filled by position below, so the four flags must keep this order: two swapped flags would still
// compile.
struct Verification {
    std::vector<Test> tests;
    std::string queue;     // the message tail
    bool sansBlancs;       // tested on trimmed values
    bool marquerLibelle;   // the label of the row in error turns yellow
    bool curseurLigneZero; // the cursor goes to row 0, else to the row in error
    bool portLocal;        // the port message names the local printer
};

// The tests in each list stand in increasing answer number, which decides the failure reported
// first. The returned pointers lead to statics and stay valid after the call.
const Verification* verification(std::string_view code) {
    static const std::string corrigez = "\r\n\r\nVeuillez corrigez.";
    static const Verification v1{{Test::Port, Test::Imprimante, Test::Orientation, Test::Taille,
                                  Test::Date, Test::Definitif},
                                 corrigez,
                                 false,
                                 false,
                                 false,
                                 false};
    static const Verification v2{
        {Test::Port, Test::Imprimante, Test::Orientation, Test::Taille, Test::Date},
        "\r\n\r\nRe-Cliquez sur ' factures individuelles puis impression ' et corrigez.",
        false,
        false,
        false,
        false};
    // Trimming makes an answer of blanks count as none: it passes for the optional dossier bounds
    // and is refused for the printer or the delay.
    static const Verification v3{{Test::Port, Test::Imprimante, Test::Orientation, Test::Taille,
                                  Test::Cycle, Test::Date, Test::DossierDe, Test::DossierA,
                                  Test::Delai, Test::Rappel},
                                 "",
                                 true,
                                 true,
                                 false,
                                 true};
    static const Verification vCycle{
        {Test::Port, Test::Imprimante, Test::Orientation, Test::Taille, Test::Cycle, Test::Date},
        corrigez,
        false,
        false,
        true,
        false};
    // The unmarking has no test of its own, but its cycle names files like any other.
    static const Verification vDemarquage{{Test::Cycle}, corrigez, false, false, true, false};
    if (code == "file95-1") return &v1;
    if (code == "file95-2") return &v2;
    if (code == "file95-3") return &v3;
    if (code == "file95-4" || code == "file95-7" || code == "file95-8") return &vCycle;
    if (code == "file95-H") return &vDemarquage;
    return nullptr;
}

// Gives the row of ReponsesParametres, one more than the dialog row: the delay is the sixth label
// of file95-3, on dialog row 9, hence answer 10. The numbers don't follow the enum's order, as
// Rappel is 12 and Definitif 11.
int numeroReponse(Test t) {
    switch (t) {
    case Test::Port:
        return 1;
    case Test::Imprimante:
        return 2;
    case Test::Orientation:
        return 3;
    case Test::Taille:
        return 4;
    case Test::Cycle:
        return 5;
    case Test::Date:
        return 6;
    case Test::DossierDe:
        return 7;
    case Test::DossierA:
        return 8;
    case Test::Delai:
        return 10;
    case Test::Rappel:
        return 12;
    case Test::Definitif:
        return 11;
    }
    return 0;
}

bool passe(Test t, std::string_view v) {
    switch (t) {
    case Test::Port: {
        double port = valeurNumerique(v);
        return port >= 1 && port <= 3;
    }
    case Test::Imprimante:
    case Test::Orientation:
    case Test::Taille:
    case Test::Delai:
        return !v.empty();
    case Test::Cycle:
        return cycleSaisi(v).has_value();
    case Test::Date:
        // Only the length is tested here, in the form 29032024; a date typed with separators,
        // 29/03/2024, has 10 characters and is refused.
        return v.size() == 8;
    case Test::DossierDe:
    case Test::DossierA:
        return v.empty() || estNumerique(v);
    case Test::Rappel:
        return v.empty() || majuscules(v) == "OUI";
    case Test::Definitif: {
        // Either case is accepted, but the whole answer must be that one letter: "d" passes and
        // "DP" fails.
        std::string m = majuscules(v);
        return m == "D" || m == "P";
    }
    }
    return true;
}

// Returns the text without its tail, which verifierReponses appends because it depends on the job
// and not on the test.
std::string message(Test t, bool portLocal) {
    switch (t) {
    case Test::Port:
        return "Veuillez vérifier le port imprimante ! \r\nEn général, ce doit être : 1 "_w +
               (portLocal ? "pour l'imprimante en local" : "");
    case Test::Imprimante:
        return "Aucune imprimante n'a été sélectionnée ! "_w;
    case Test::Orientation:
        return "Aucune orientation d'impression n'a été saisie ! "_w;
    case Test::Taille:
        return "Aucune taille de police d'impression n'a été saisie ! "_w;
    case Test::Cycle:
        return "Veuillez saisir le cycle de facturation";
    case Test::Date:
        return "Veuillez vérifier la date ! "_w;
    case Test::DossierDe:
        return "Veuillez vérifier la zone ' A partir de quel dossier : '"_w;
    case Test::DossierA:
        return "Veuillez vérifier la zone ' Jusqu'à quel dossier : '"_w;
    case Test::Delai:
        return "Veuillez saisir la zone : ' Délai fin de pc\r\nEn général : 1"_w;
    case Test::Rappel:
        return "Veuillez vérifier rappel (OUI ou rien)"_w;
    case Test::Definitif:
        return "Veuillez vérifier la zone ' Définitif(D) Provisoire(P) ' ! "_w;
    }
    return {};
}

} // namespace

Questionnaire questionnaire(std::string_view code, int nombreSections) {
    const Entree* e = &entreeParDefaut();
    for (const Entree& t : table())
        if (t.code == code) e = &t;
    Questionnaire q{e->nombreLignes, e->libelles};
    // q holds a copy of the labels, so clearing one leaves the shared table intact. The row itself
    // remains, and the answers after it keep their numbers.
    if (code == "file95-3" && nombreSections == 1)
        q.libelles[std::size_t(kLigneSectionsPrefacturation - kLignesImprimante)].clear();
    return q;
}

std::string libelleImprimante(std::string_view code, int ligne) {
    switch (ligne) {
    case 0:
        return "Port Imprimante (1/2...)";
    case 1:
        return "Imprimante par défaut "_w;
    case 2:
        return code == "file95-4" || code == "file95-1" ? "Orientation des Bordereaux (V/H)"
                                                        : "Orientation (V/H)";
    case 3:
        return "Taille 7/8...";
    }
    return {};
}

// Row 1 and rows outside 0 to 3 give an empty string.
std::string valeurImprimanteParDefaut(std::string_view code, int ligne) {
    switch (ligne) {
    case 0:
        return "1";
    case 2:
        return "V";
    case 3:
        return code == "file95-1" ? "7.5" : "9";
    }
    return {};
}

// These five codes are also the ones whose verification includes Test::Cycle and whose first
// label, on row 4, is the cycle's. A new cycle job has to be added in all three places.
bool estTravailCycle(std::string_view code) {
    return code == "file95-3" || code == "file95-4" || code == "file95-7" || code == "file95-8" ||
           code == "file95-H";
}

std::optional<ErreurSaisie> verifierReponses(std::string_view code, const TableReponses& reponses) {
    const Verification* v = verification(code);
    if (!v) return std::nullopt;
    for (Test t : v->tests) {
        int k = numeroReponse(t);
        std::string_view valeur = reponses[std::size_t(k)][2];
        if (v->sansBlancs) valeur = sansBlancs(valeur);
        if (passe(t, valeur)) continue;
        // With file95-1, a 7-character date after four good printer answers gives answer 6 and
        // cursor row 5. For file95-4 the same mistake is still answer 6, but the cursor goes to
        // row 0.
        return ErreurSaisie{k, message(t, v->portLocal) + v->queue, v->marquerLibelle,
                            v->curseurLigneZero ? 0 : k - 1};
    }
    return std::nullopt;
}

bool estNumerique(std::string_view texte) {
    // Blanks are dropped before the sign is looked for, and one sign at most is removed: " -12.5 "
    // passes, while "--5" and "- 5" stop at the character left after the first sign.
    std::string_view t = sansBlancs(texte);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    bool chiffre = false, point = false;
    for (char c : t) {
        if (c >= '0' && c <= '9')
            chiffre = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    // At least one digit is required, so an empty text, "+" and "." are refused, while "12." and
    // ".5" pass. A comma or a second point has already returned false in the loop.
    return chiffre;
}

} // namespace pyl
