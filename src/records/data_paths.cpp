/*
 * Joins the data root, fixed folder names and values from the login context or the caller into
 * full paths; no file is opened here. The builders that take a ContexteConnexion go through
 * cheminDonnees, the others receive the root and extension as arguments. Components handed to
 * avecNomsSimples must pass estNomSimple, or the builder throws instead of returning a path. In
 * the other direction, prefixeEtSite takes a root apart into prefix and site code.
 */
#include "records/data_paths.h"

#include "platform/files/file_error.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

namespace pyl {

namespace {

// A component that would change the folder or the name is refused before the path is used.
std::string avecNomsSimples(std::string chemin, std::initializer_list<std::string_view> noms) {
    // The components are checked apart because the finished path holds backslashes and a dot,
    // which estNomSimple refuses.
    for (std::string_view nom : noms)
        if (!estNomSimple(nom)) throw FileError(ErreurNomIncorrect, chemin);
    return chemin;
}

} // namespace

// Letters are compared as plain ranges, so accented ones are refused whatever the locale, as are
// the dot, colon and backslash that could form "..", a drive or a subfolder.
bool estNomSimple(std::string_view valeur) {
    for (char c : valeur) {
        bool lettre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        bool chiffre = c >= '0' && c <= '9';
        if (!lettre && !chiffre && c != '-' && c != '_') return false;
    }
    return true;
}

std::string messageNomIncorrect(std::string_view champ, std::string_view valeur) {
    return "Valeur refusée pour "_w + std::string(champ) + " : \"" + std::string(valeur) +
           "\"\r\nSeuls les lettres, les chiffres, - et _ sont admis ; rien n'a été créé."_w;
}

std::string racineCible(std::string_view lieu, std::string_view site,
                        std::string_view suffixeAppli) {
    // Length alone decides: "C" with site "123" gives C:\vb123, while a longer place such as
    // D:\data gets no added colon and gives D:\data\vb123.
    return std::string(lieu) + (lieu.size() == 1 ? ":\\vb" : "\\vb") + std::string(site) +
           std::string(suffixeAppli);
}

std::string cheminDonnees(const ContexteConnexion& connexion, std::string_view relatif) {
    return connexion.CheminDonnees + "\\" + std::string(relatif);
}

std::string cheminFichierDonnees(const ContexteConnexion& connexion, std::string_view nom) {
    return avecNomsSimples(
        cheminDonnees(connexion, std::string(nom) + "." + connexion.ExtensionCible),
        {nom, connexion.ExtensionCible});
}

std::string cheminGuideCycles(const ContexteConnexion& connexion) {
    return cheminFichierDonnees(connexion, "guidefac");
}

std::string dossierFactures(const ContexteConnexion& connexion) {
    return cheminDonnees(connexion, "factures");
}

std::string cheminFactures(const ContexteConnexion& connexion, std::string_view cycle,
                           char lettre) {
    // The whole name is checked below, so the letter is covered as well as the cycle: "512" and A
    // give FAC512-A.
    std::string nom = "FAC" + std::string(cycle) + "-" + lettre;
    return avecNomsSimples(dossierFactures(connexion) + "\\" + nom + "." + connexion.ExtensionCible,
                           {nom, connexion.ExtensionCible});
}

std::string dossierTables(const ContexteConnexion& connexion) {
    return cheminDonnees(connexion, "tables");
}

std::string cheminTable(const ContexteConnexion& connexion, std::string_view nom) {
    // The name brings its own extension, as NEWTRANS.qbt does, and that dot would fail
    // estNomSimple; cheminTableAppli has the two parts separately and checks them itself.
    return dossierTables(connexion) + "\\" + std::string(nom);
}

std::string cheminTableAppli(const ContexteConnexion& connexion, std::string_view nom) {
    return avecNomsSimples(
        cheminTable(connexion, std::string(nom) + "." + connexion.ExtensionTables),
        {nom, connexion.ExtensionTables});
}

std::string cheminDossier(std::string_view CheminDonnees, std::string_view ExtensionCible,
                          std::string_view NumeroDossier) {
    // The end of the number picks the folder: 12345 goes to dossier0\R45\ZDO12345, beside the
    // other numbers ending in 45.
    return std::string(CheminDonnees) + "\\dossier0\\R" + std::string(derniers(NumeroDossier, 2)) +
           "\\ZDO" + std::string(NumeroDossier) + "." + std::string(ExtensionCible);
}

std::string cheminFixe(std::string_view CheminDonnees, std::string_view ExtensionCible) {
    return std::string(CheminDonnees) + "\\dossier0\\fixe." + std::string(ExtensionCible);
}

std::string cheminAuxil(std::string_view CheminDonnees, std::string_view ExtensionCible) {
    return std::string(CheminDonnees) + "\\dossier0\\AUXIL." + std::string(ExtensionCible);
}

namespace {

std::string cheminSecondStore(std::string_view CheminDonnees, std::string_view ExtensionCible,
                              std::string_view NumeroDossier, std::string_view prefixe) {
    // The R folder needs no check of its own, since its characters come from NumeroDossier, which
    // is checked whole.
    return avecNomsSimples(std::string(CheminDonnees) + "\\ultimat0\\R" +
                               std::string(derniers(NumeroDossier, 2)) + "\\" +
                               std::string(prefixe) + std::string(NumeroDossier) + "." +
                               std::string(ExtensionCible),
                           {NumeroDossier, ExtensionCible});
}

} // namespace

std::string cheminZoe(std::string_view CheminDonnees, std::string_view ExtensionCible,
                      std::string_view NumeroDossier) {
    return cheminSecondStore(CheminDonnees, ExtensionCible, NumeroDossier, "zoe");
}

std::string cheminZul(std::string_view CheminDonnees, std::string_view ExtensionCible,
                      std::string_view NumeroDossier) {
    return cheminSecondStore(CheminDonnees, ExtensionCible, NumeroDossier, "zul");
}

std::string cheminOld(std::string_view CheminDonnees, std::string_view ExtensionCible,
                      std::string_view NumeroDossier) {
    return avecNomsSimples(std::string(CheminDonnees) + "\\old" + std::string(NumeroDossier) + "." +
                               std::string(ExtensionCible),
                           {NumeroDossier, ExtensionCible});
}

std::string cheminFichierPresence(std::string_view CheminDonnees, std::string_view ExtensionCible,
                                  int annee, int mois) {
    // Ten years share a folder: March 2024 gives base202\AD202403, and 2020 to 2029 all go to
    // base202.
    std::string an = derniersChiffres(annee, 4);
    return std::string(CheminDonnees) + "\\base" + an.substr(0, 3) + "\\AD" + an +
           deuxChiffres(mois) + "." + std::string(ExtensionCible);
}

PrefixeSite prefixeEtSite(std::string_view CheminDonnees) {
    const std::string racine = majuscules(CheminDonnees);
    const std::size_t vb = racine.find("VB");
    // The default result leaves trouve false, which tells a root without VB from one that starts
    // with it, where the prefix is empty too.
    if (vb == std::string::npos) return {};
    return {racine.substr(0, vb), racine.substr(vb + 2, 3), true};
}

std::string prefixeDonnees(const ContexteConnexion& connexion) {
    return prefixeEtSite(connexion.CheminDonnees).prefixe;
}

std::string codeSiteDonnees(const ContexteConnexion& connexion) {
    return prefixeEtSite(connexion.CheminDonnees).site;
}

} // namespace pyl
