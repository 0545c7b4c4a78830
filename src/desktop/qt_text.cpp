/*
 * Converts line breaks between the program's text and a multi-line widget's, and translates
 * positions to match.
 */
#include "desktop/qt_text.h"

namespace pyl {

QString versQtLignes(std::string_view texte) {
    std::string s;
    s.reserve(texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] == '\r') {
            s += '\n';
            // The LF of a pair is skipped, or CR LF would show as two breaks.
            if (i + 1 < texte.size() && texte[i + 1] == '\n') ++i;
        } else {
            s += texte[i];
        }
    }
    return versQt(s);
}

std::string depuisQtLignes(const QString& texte) {
    std::string s;
    for (char c : depuisQt(texte)) {
        if (c == '\n')
            s += "\r\n";
        else
            s += c;
    }
    return s;
}

// In "a\r\nb" position 3, before the b, gives 2. Position 2, inside the pair, also gives 2; a
// position past the end stops at the end.
int positionQt(std::string_view texte, int position) {
    int qt = 0;
    for (int i = 0; i < position && std::size_t(i) < texte.size(); ++i, ++qt)
        if (texte[std::size_t(i)] == '\r' && std::size_t(i) + 1 < texte.size() &&
            texte[std::size_t(i) + 1] == '\n')
            ++i;
    return qt;
}

// The inverse walk: for the same text 2 gives 3, so the result never falls between a CR and its
// LF.
int positionModele(std::string_view texte, int positionQt) {
    int i = 0;
    for (int qt = 0; qt < positionQt && std::size_t(i) < texte.size(); ++qt, ++i)
        if (texte[std::size_t(i)] == '\r' && std::size_t(i) + 1 < texte.size() &&
            texte[std::size_t(i) + 1] == '\n')
            ++i;
    return i;
}

} // namespace pyl
