/*
 * Keeps the printer's state and turns text, lines, boxes and pictures into calls on the device's
 * primitives. Each drawing operation checks the device first, then opens the document and page if
 * they are not open yet, then draws, and moves the position last where it moves it. Ending a page
 * or document closes what was opened, so the next drawing opens it again.
 */
#include "platform/print/printer.h"

#include "platform/text/windows1252.h"

#include <algorithm>

namespace pyl {

std::string texteErreurImprimante(int numero) {
    switch (numero) {
    case ErreurDelaiImprimante:
        return "Délai d'attente du périphérique dépassé"_w;
    case ErreurPapier:
        return "Plus de papier dans l'imprimante";
    case ErreurPeripherique:
        return "Erreur d'entrée/sortie du périphérique"_w;
    case ErreurObjetImprimante:
        return "Objet requis";
    case ErreurImprimante:
        return "Erreur d'imprimante";
    default:
        return "Erreur d'impression";
    }
}

// An empty text takes the standard message for the number, so 482 alone gives "Erreur
// d'imprimante".
PrinterError::PrinterError(int numero, const std::string& texte)
    : ErreurNumerotee("erreur imprimante " + std::to_string(numero), numero, {},
                      texte.empty() ? texteErreurImprimante(numero) : texte) {}

// The pieces are views into texte, which must outlive them. There is at least one, even for an
// empty text, and a final line break adds an empty last piece: "A", CR LF, "B", LF gives "A", "B"
// and "".
std::vector<std::string_view> lignesImprimees(std::string_view texte) {
    std::vector<std::string_view> resultat;
    std::size_t debut = 0;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] != '\r' && texte[i] != '\n') continue;
        resultat.push_back(texte.substr(debut, i - debut));
        if (texte[i] == '\r' && i + 1 < texte.size() && texte[i + 1] == '\n') ++i;
        debut = i + 1;
    }
    resultat.push_back(texte.substr(debut));
    return resultat;
}

// Calls the device's own overrides, which is why it belongs in the derived constructor and not in
// this class's.
void Printer::initialiseFont(std::string_view name, double size) {
    font_.name = resolveFont(name);
    sizeAsked_ = size;
    font_.size = obtainableSize(font_.name, size);
}

void Printer::setFontName(std::string_view name) {
    check();
    font_.name = resolveFont(name);
    // Starts from the size asked for, not the one obtained: if 11 was asked and the old font gave
    // 10, a new font that offers 11 gives 11.
    font_.size = obtainableSize(font_.name, sizeAsked_);
}

void Printer::setFontSize(double points) {
    check();
    if (points <= 0) return;
    sizeAsked_ = points;
    font_.size = obtainableSize(font_.name, points);
}

void Printer::setFontBold(bool on) {
    check();
    font_.bold = on;
}

void Printer::setFontItalic(bool on) {
    check();
    font_.italic = on;
}

void Printer::setFontUnderline(bool on) {
    check();
    font_.underline = on;
}

// The name goes first, since the size obtained depends on the font. Each setter checks the device,
// so a fault can leave the earlier settings changed; a size of 0 or less keeps the one asked
// before.
void Printer::setFont(const PrinterFont& f) {
    setFontName(f.name);
    setFontSize(f.size);
    setFontBold(f.bold);
    setFontItalic(f.italic);
    setFontUnderline(f.underline);
}

// The page measures follow at once, but a page already begun keeps the orientation it started
// with.
void Printer::setOrientation(Orientation o) {
    check();
    orientation_ = o;
}

void Printer::setPrintQuality(int quality) {
    check();
    printQuality_ = quality;
}

void Printer::setDrawWidth(int width) {
    check();
    drawWidth_ = std::max(1, width);
}

int Printer::pageWidth() const {
    return printableWidth(orientation_);
}
int Printer::pageHeight() const {
    return printableHeight(orientation_);
}

int Printer::textWidth(std::string_view text) const {
    int largeur = 0;
    for (auto l : lignesImprimees(text)) largeur = std::max(largeur, lineWidth(l, font_));
    return largeur;
}

// An empty text counts as one line, so textHeight("") gives the line height.
int Printer::textHeight(std::string_view text) const {
    return int(lignesImprimees(text).size()) * lineHeight(font_);
}

void Printer::printLine(std::string_view text) {
    printText(text, false);
}
void Printer::print(std::string_view text) {
    printText(text, true);
}

void Printer::printText(std::string_view text, bool keepLine) {
    check();
    auto morceaux = lignesImprimees(text);
    for (std::size_t i = 0; i < morceaux.size(); ++i) {
        // Empty pieces move the position without drawing, so blank lines alone start no document
        // or page.
        if (!morceaux[i].empty()) {
            beforeDrawing();
            drawText(currentX_, currentY_, morceaux[i]);
        }
        // Only the last piece can stay on its line. Printing "A", CR LF, "B" from x 300 puts A at
        // 300 and B at 0 one line lower, leaving x just after B.
        if (i + 1 == morceaux.size() && keepLine) {
            currentX_ += lineWidth(morceaux[i], font_);
        } else {
            currentX_ = 0;
            currentY_ += lineHeight(font_);
        }
    }
}

// Each flag is set once its call has returned. If beginPage throws, a retry begins the page again
// but not the document.
void Printer::beforeDrawing() {
    if (!documentStarted_) {
        beginDocument();
        documentStarted_ = true;
    }
    if (!pageStarted_) {
        beginPage();
        pageStarted_ = true;
    }
}

void Printer::line(int x1, int y1, int x2, int y2) {
    line(x1, y1, x2, y2, foreColour_);
}

void Printer::line(int x1, int y1, int x2, int y2, Colour colour) {
    check();
    beforeDrawing();
    drawLine(x1, y1, x2, y2, colour);
    // Moved after the drawing, so a drawing that throws leaves the position as it was.
    currentX_ = x2;
    currentY_ = y2;
}

void Printer::box(int x1, int y1, int x2, int y2, std::optional<Colour> outline,
                  std::optional<Colour> fill) {
    check();
    beforeDrawing();
    drawBox(x1, y1, x2, y2, outline.value_or(foreColour_), fill);
    currentX_ = x2;
    currentY_ = y2;
}

void Printer::filledBox(int x1, int y1, int x2, int y2, Colour colour) {
    box(x1, y1, x2, y2, colour, colour);
}

// No size given means the natural size. Unlike lines and boxes, a picture leaves the position
// alone.
void Printer::paintPicture(const std::string& path, int x, int y) {
    check();
    beforeDrawing();
    drawPicture(path, x, y, std::nullopt, std::nullopt);
}

void Printer::paintPicture(const std::string& path, int x, int y, int width, int height) {
    check();
    beforeDrawing();
    drawPicture(path, x, y, width, height);
}

// Only marks the page as finished; the next drawing begins the new one, so two calls in a row give
// no blank page.
void Printer::newPage() {
    check();
    pageStarted_ = false;
    currentX_ = 0;
    currentY_ = 0;
}

void Printer::endDoc() {
    check();
    // If endDocument throws, the flags stay set and the document can be ended again or killed.
    if (documentStarted_) endDocument();
    documentStarted_ = false;
    pageStarted_ = false;
    currentX_ = 0;
    currentY_ = 0;
}

// Makes no device check, so a fault that check() would report does not stop the document from
// being abandoned.
void Printer::killDoc() {
    if (documentStarted_) abortDocument();
    documentStarted_ = false;
    pageStarted_ = false;
    currentX_ = 0;
    currentY_ = 0;
}

} // namespace pyl
