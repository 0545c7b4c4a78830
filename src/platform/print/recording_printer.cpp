/*
 * Stands in for a real printer by turning drawing calls into data that can be read back as text.
 * beginDocument() opens inProgress_, beginPage() adds a page to it, and the draw methods funnel
 * through record(), which appends to the last page, so the calls must come in that order.
 * endDocument() moves the result into documents_, while abortDocument() throws it away and counts
 * it. Text metrics come from simple arithmetic on the font list, and dump() renders the stored
 * documents one line per drawing. RecordingPrinters owns a set of such printers and keeps a
 * pointer to the current one.
 */
#include "platform/print/recording_printer.h"

#include "platform/text/windows1252.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace pyl {

FontFace fontFace(std::string name, std::vector<double> sizes) {
    // Worked out before the return statement, because name is moved from there.
    bool fixe = majuscules(name).find("COURIER") != std::string::npos;
    return FontFace{std::move(name), std::move(sizes), fixe};
}

std::vector<FontFace> RecordingPrinter::standardFonts() {
    return {fontFace("Courier", {10, 12, 15}), fontFace("Courier New"), fontFace("Arial")};
}

RecordingPrinter::RecordingPrinter(std::string deviceName, std::vector<FontFace> fonts)
    : deviceName_(std::move(deviceName)), faces_(std::move(fonts)) {
    // Reads the name from faces_ because the fonts parameter has already been moved into it.
    // front() needs a non-empty list, hence the test.
    initialiseFont(faces_.empty() ? std::string_view{} : std::string_view(faces_.front().name), 10);
}

std::vector<std::string> RecordingPrinter::fonts() const {
    std::vector<std::string> noms;
    for (const auto& f : faces_) noms.push_back(f.name);
    return noms;
}

bool RecordingPrinter::printDialog() {
    ++dialogsShown_;
    return dialogAnswer_;
}

void RecordingPrinter::setPrintableArea(int width, int height) {
    width_ = width;
    height_ = height;
}

void RecordingPrinter::failNext(int numero, int times, int after) {
    failNumero_ = numero;
    failTimes_ = times;
    failAfter_ = after;
}

void RecordingPrinter::check() {
    // With no failure armed nothing is counted down. After failNext(n, 2, 3), three calls return,
    // the next two throw n, and later ones pass again.
    if (failTimes_ <= 0) return;
    if (failAfter_ > 0) {
        --failAfter_;
        return;
    }
    --failTimes_;
    throw PrinterError(failNumero_);
}

// The returned pointer aims into faces_, and null means that no face has this name.
const FontFace* RecordingPrinter::face(std::string_view name) const {
    auto cherche = majuscules(name);
    for (const auto& f : faces_)
        if (majuscules(f.name) == cherche) return &f;
    return nullptr;
}

std::string RecordingPrinter::resolveFont(std::string_view name) const {
    // Gives the spelling held in the list, so "COURIER NEW" becomes "Courier New". With no fonts
    // at all, the asked name comes back unchanged.
    if (const auto* f = face(name)) return f->name;
    return faces_.empty() ? std::string(name) : faces_.front().name;
}

double RecordingPrinter::obtainableSize(const std::string& fontName, double asked) const {
    const auto* f = face(fontName);
    if (!f || f->sizes.empty()) return asked;
    double meilleure = f->sizes.front();
    for (double s : f->sizes) {
        double ecart = std::abs(s - asked), ecartMeilleure = std::abs(meilleure - asked);
        // The second condition settles ties whatever the order of the list. For 10, 12 and 15 with
        // 13.5 asked, 12 and 15 are both 1.5 away and 12 is kept.
        if (ecart < ecartMeilleure || (ecart == ecartMeilleure && s < meilleure)) meilleure = s;
    }
    return meilleure;
}

int RecordingPrinter::lineWidth(std::string_view line, const PrinterFont& font) const {
    const auto* f = face(font.name);
    // Five bytes at 10 points give 5 x 120 = 600 twips in a fixed pitch font and 5 x 100 = 500 in
    // another. A font missing from the list counts as not fixed pitch.
    double parOctet = (f && f->fixedPitch ? 12.0 : 10.0) * font.size;
    return int(std::lround(double(line.size()) * parOctet));
}

int RecordingPrinter::lineHeight(const PrinterFont& font) const {
    return int(std::lround(font.size * 20.0));
}

int RecordingPrinter::printableWidth(Orientation o) const {
    // Landscape swaps the two stored portrait measures, and printableHeight() must mirror this
    // choice.
    return o == Orientation::Portrait ? width_ : height_;
}

int RecordingPrinter::printableHeight(Orientation o) const {
    return o == Orientation::Portrait ? height_ : width_;
}

void RecordingPrinter::beginDocument() {
    // Name and quality are taken once, at the start. Assigning also replaces a document still in
    // progress.
    inProgress_ = PrintedDocument{documentName(), printQuality(), {}};
}

void RecordingPrinter::beginPage() {
    // Needs an open document. The orientation is stored per page, so pages of one document can
    // differ.
    inProgress_->pages.push_back(PrintedPage{orientation(), {}});
}

void RecordingPrinter::record(Drawing d) {
    // Stamps the draw width in force at this moment, so a later change leaves earlier drawings
    // alone. A page must already have been begun, since back() is undefined on an empty list.
    d.drawWidth = drawWidth();
    inProgress_->pages.back().drawings.push_back(std::move(d));
}

void RecordingPrinter::drawText(int x, int y, std::string_view text) {
    Drawing d;
    d.kind = Drawing::Kind::Text;
    d.x1 = x;
    d.y1 = y;
    d.text = std::string(text);
    // Font and colour come from the printer's current state, whereas lines and boxes receive their
    // colour as an argument.
    d.font = font();
    d.colour = foreColour();
    record(std::move(d));
}

void RecordingPrinter::drawLine(int x1, int y1, int x2, int y2, Colour colour) {
    recordShape(Drawing::Kind::Line, x1, y1, x2, y2, colour, std::nullopt);
}

void RecordingPrinter::drawBox(int x1, int y1, int x2, int y2, Colour outline,
                               std::optional<Colour> fill) {
    recordShape(Drawing::Kind::Box, x1, y1, x2, y2, outline, fill);
}

void RecordingPrinter::recordShape(Drawing::Kind kind, int x1, int y1, int x2, int y2,
                                   Colour colour, std::optional<Colour> fill) {
    Drawing d;
    d.kind = kind;
    d.x1 = x1;
    d.y1 = y1;
    d.x2 = x2;
    d.y2 = y2;
    d.colour = colour;
    d.fill = fill;
    record(std::move(d));
}

void RecordingPrinter::drawPicture(const std::string& path, int x, int y, std::optional<int> width,
                                   std::optional<int> height) {
    Drawing d;
    d.kind = Drawing::Kind::Picture;
    d.x1 = x;
    d.y1 = y;
    // One missing measure is enough to make the picture natural size. With a width of 300 and no
    // height, x2 holds 300 but dump() writes "natural".
    d.naturalSize = !width || !height;
    d.x2 = width.value_or(0);
    d.y2 = height.value_or(0);
    d.text = path;
    record(std::move(d));
}

void RecordingPrinter::endDocument() {
    if (inProgress_ && !inProgress_->pages.empty()) documents_.push_back(std::move(*inProgress_));
    // Moving the document out leaves the optional engaged, so it has to be reset explicitly.
    inProgress_.reset();
}

void RecordingPrinter::abortDocument() {
    inProgress_.reset();
    // Goes up on each call, whether or not a document was open.
    ++killed_;
}

namespace {

std::string taille(double points) {
    char tampon[32];
    // Two fixed decimals guarantee a separator, which stops the zero stripping before the whole
    // part: "10.00" ends as "10" and "12.50" as "12.5".
    std::snprintf(tampon, sizeof tampon, "%.2f", points);
    std::string s = tampon;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string couleur(Colour c) {
    char tampon[16];
    // Hexadecimal without padding, so 255 gives "&HFF". The buffer has room for the prefix, eight
    // digits and the terminator.
    std::snprintf(tampon, sizeof tampon, "&H%X", unsigned(c));
    return tampon;
}

// Attributes at their default (black, width 1, no fill, plain style) are left out, so a line names
// only what differs. Any change of wording or order here changes every expected dump that holds
// such a drawing.
void ecrire(std::ostringstream& out, std::size_t page, const Drawing& d) {
    out << page << ' ';
    switch (d.kind) {
    case Drawing::Kind::Text:
        out << "text " << d.x1 << ' ' << d.y1 << " \"" << d.font.name << "\" "
            << taille(d.font.size);
        if (d.font.bold) out << " bold";
        if (d.font.italic) out << " italic";
        if (d.font.underline) out << " underline";
        if (d.colour != kBlack) out << " colour " << couleur(d.colour);
        out << " \"" << d.text << '"';
        break;
    case Drawing::Kind::Line:
    case Drawing::Kind::Box:
        out << (d.kind == Drawing::Kind::Line ? "line " : "box ") << d.x1 << ' ' << d.y1 << ' '
            << d.x2 << ' ' << d.y2;
        if (d.drawWidth != 1) out << " width " << d.drawWidth;
        if (d.colour != kBlack)
            out << (d.kind == Drawing::Kind::Line ? " colour " : " outline ") << couleur(d.colour);
        if (d.fill) out << " fill " << couleur(*d.fill);
        break;
    case Drawing::Kind::Picture:
        out << "picture " << d.x1 << ' ' << d.y1;
        if (d.naturalSize)
            out << " natural";
        else
            out << ' ' << d.x2 << 'x' << d.y2;
        out << " \"" << d.text << '"';
        break;
    }
    out << '\n';
}

} // namespace

std::string RecordingPrinter::dump(const PrintedDocument& document) {
    std::ostringstream out;
    out << "document \"" << document.name << '"';
    // A quality of 0 is treated as unset and not written.
    if (document.printQuality != 0) out << " quality " << document.printQuality;
    out << '\n';
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        const auto& page = document.pages[p];
        out << "page " << p + 1
            << (page.orientation == Orientation::Portrait ? " portrait" : " landscape") << '\n';
        for (const auto& d : page.drawings) ecrire(out, p + 1, d);
    }
    return out.str();
}

std::string RecordingPrinter::dump() const {
    std::string tout;
    for (const auto& d : documents_) tout += dump(d);
    return tout;
}

RecordingPrinter& RecordingPrinters::add(std::string deviceName, std::vector<FontFace> fonts) {
    // Each printer lives in its own allocation, so the returned reference and current_ stay valid
    // when the vector grows.
    printers_.push_back(
        std::make_unique<RecordingPrinter>(std::move(deviceName), std::move(fonts)));
    // Holds only for the first printer added; later ones leave the current choice alone.
    if (!current_) current_ = printers_.front().get();
    return *printers_.back();
}

RecordingPrinter& RecordingPrinters::printer(std::string_view deviceName) {
    for (auto& p : printers_)
        if (p->deviceName() == deviceName) return *p;
    // Names are compared exactly, case included, and the first match wins when two printers share
    // a name.
    throw std::out_of_range("no printer " + std::string(deviceName));
}

RecordingPrinter& RecordingPrinters::currentRecording() {
    // Reached when no printer has been added, since add() sets current_ and nothing clears it.
    if (!current_) throw PrinterError(ErreurImprimante);
    return *current_;
}

std::vector<std::string> RecordingPrinters::deviceNames() const {
    std::vector<std::string> noms;
    for (const auto& p : printers_) noms.push_back(p->deviceName());
    return noms;
}

std::string RecordingPrinters::defaultDeviceName() const {
    return printers_.empty() ? std::string{} : printers_.front()->deviceName();
}

bool RecordingPrinters::select(std::string_view deviceName) {
    for (auto& p : printers_)
        if (p->deviceName() == deviceName) {
            current_ = p.get();
            return true;
        }
    // An unknown name leaves the current printer as it was.
    return false;
}

} // namespace pyl
