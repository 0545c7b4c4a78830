// The paths under the data root, built in one place from the login context: the root's own
// files (`CheminDonnees`\<name>.<ExtensionCible>: guidefac, filemarq, PreFac, refactur,
// verrou77, pyl--pi1, test199), the cycle's invoice files (factures\FAC<cycle>-<L>), the tables
// (tables\...), the patient files (dossier0\..., ultimat0\...), the attendance months
// (base<yyy>\AD...), and
// the prefix and site code of the outside folders.
// A value from a table or a typed field that becomes one component of a path must be a plain
// name (estNomSimple): a builder that joins such a component (a cycle, an extension, a table
// name) refuses any other as error 52 naming the path, before anything is opened. The data root
// itself (a Lieu) is a path by design and is taken as given.
#pragma once

#include <string>
#include <string_view>

#include "records/login_context.h"

namespace pyl {

// Letters, digits, "-" and "_"; an empty text holds nothing unsafe and passes.
bool estNomSimple(std::string_view valeur);
// The refusal of a value that is not a plain name, naming the field and the value.
std::string messageNomIncorrect(std::string_view champ, std::string_view valeur);

// The data root of a target: "<Lieu>:\vb<Site><suffix>" for a drive letter, else
// "<Lieu>\vb<Site><suffix>", as written (the login upper-cases it).
std::string racineCible(std::string_view lieu, std::string_view site,
                        std::string_view suffixeAppli);

// `CheminDonnees`\<relatif>: a folder or file the data root always holds (factures, base198,
// fact197\F00...).
std::string cheminDonnees(const ContexteConnexion& connexion, std::string_view relatif);
// `CheminDonnees`\<nom>.<ExtensionCible>
std::string cheminFichierDonnees(const ContexteConnexion& connexion, std::string_view nom);
// `CheminDonnees`\guidefac.<ExtensionCible>
std::string cheminGuideCycles(const ContexteConnexion& connexion);

// `CheminDonnees`\factures, and FAC<cycle>-<lettre>.<ExtensionCible> in it.
std::string dossierFactures(const ContexteConnexion& connexion);
std::string cheminFactures(const ContexteConnexion& connexion, std::string_view cycle, char lettre);

// `CheminDonnees`\tables\<nom> (nom with its own extension), and the tables named
// <nom>.<ExtensionTables>.
std::string dossierTables(const ContexteConnexion& connexion);
std::string cheminTable(const ContexteConnexion& connexion, std::string_view nom);
std::string cheminTableAppli(const ContexteConnexion& connexion, std::string_view nom);

// `CheminDonnees`\dossier0\R<last 2 digits>\ZDO<NumeroDossier>.<ExtensionCible>, and the
// dossier index files fixe and AUXIL beside the R folders.
std::string cheminDossier(std::string_view CheminDonnees, std::string_view ExtensionCible,
                          std::string_view NumeroDossier);
std::string cheminFixe(std::string_view CheminDonnees, std::string_view ExtensionCible);
std::string cheminAuxil(std::string_view CheminDonnees, std::string_view ExtensionCible);

// The second store: `CheminDonnees`\ultimat0\R<last 2 digits>\zoe<NumeroDossier>.<ExtensionCible>
// and zul<NumeroDossier>, and the copy of an unreadable zoe, `CheminDonnees`\old<NumeroDossier>.
// <ExtensionCible>. The number and the extension must be plain names (error 52).
std::string cheminZoe(std::string_view CheminDonnees, std::string_view ExtensionCible,
                      std::string_view NumeroDossier);
std::string cheminZul(std::string_view CheminDonnees, std::string_view ExtensionCible,
                      std::string_view NumeroDossier);
std::string cheminOld(std::string_view CheminDonnees, std::string_view ExtensionCible,
                      std::string_view NumeroDossier);

// `CheminDonnees`\base<first 3 digits of the year>\AD<yyyy><mm>.<ExtensionCible>
std::string cheminFichierPresence(std::string_view CheminDonnees, std::string_view ExtensionCible,
                                  int annee, int mois);

// The outside folders' prefix and the site code: in the upper-cased `CheminDonnees`, everything
// before the first "VB", and the three characters after it (fewer when the root ends sooner).
// Both empty without a "VB". The site code becomes a path component: callers check it with
// estNomSimple (a Lieu holding "VB" could put a separator there).
std::string prefixeDonnees(const ContexteConnexion& connexion);
std::string codeSiteDonnees(const ContexteConnexion& connexion);
// Both at once, and whether the root holds a "VB" at all.
struct PrefixeSite {
    std::string prefixe;
    std::string site;
    bool trouve = false;
};
PrefixeSite prefixeEtSite(std::string_view CheminDonnees);

} // namespace pyl
