// Saving the fund file newadr (<CheminDonnees>\tables\NEWADR.<ExtensionTables>: tab text of
// 10 columns, field k in column k - 1, one title row) once the pre-billing has added a fund to
// TableCaisses. Other workstations share the file: it is read again under its exclusive lock,
// the fund joins the rows it holds now unless one of them already has its régime and caisse
// (compared by numeric value), and the file is replaced atomically before the lock goes. A file
// without fund rows takes the table in memory instead (its funds then came from adresses.qbt)
// and an empty title row when it has none. Rows under the title are sorted on régime then caisse
// as text right-aligned in 3 and 4 characters, without regard to case; those two cells are
// written trimmed, the others as they stand. The file never holds more than kMaxCaisses funds,
// the most its loader accepts. Errors are FileError for the caller's handler (70 another
// workstation holds the file, 76 no folder tables, 52 an ExtensionTables that is not a plain
// name); the file is then as it was, or empty when it was missing (read as absent).
#pragma once

#include "records/centre_tables.h"
#include "records/login_context.h"

#include <string>

namespace pyl {

enum class EnregistrementCaisse {
    Ajoutee,      // the file rewritten with the fund
    DejaPresente, // another workstation saved it meanwhile: the file is left as it is
    TablePleine,  // the file holds kMaxCaisses funds without it: nothing written
};

std::string cheminNewadr(const ContexteConnexion& connexion);

// `caisse` is the row the pre-billing added to `tables`.
EnregistrementCaisse enregistreCaisseAjoutee(const ContexteConnexion& connexion,
                                             const TablesCentre& tables,
                                             const AdresseCaisse& caisse);

} // namespace pyl
