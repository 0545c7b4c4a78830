// The printer as the documents drive it: a device with its fonts, one current font (name, size
// read back as the size obtained, bold, italic, underline), orientation, a page measured in twips
// and a current position with the old line behaviour: printing a text moves down one line height
// and back to the left margin 0, printing it "kept on the line" leaves the position after it.
// Text, lines, boxes and pictures are drawn on the current page.
// Pages and documents: a document starts with its first drawing, and a page exists only once
// something is drawn on it, so a new page on an empty page and the end of an empty document print
// nothing. Faults of the device throw PrinterError carrying the Windows error number (25, 27, 57,
// 482...) before anything changes, so a handler can try the same statement again.
#pragma once

#include "platform/text/colour.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/numbered_error.h"

namespace pyl {

inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

enum class Orientation : int { Portrait = 1, Landscape = 2 };

enum NumeroErreurImprimante : int {
    ErreurDelaiImprimante = 25,  // device timeout
    ErreurPapier = 27,           // out of paper
    ErreurPeripherique = 57,     // device input/output error
    ErreurObjetImprimante = 424, // no usable printer object
    ErreurImprimante = 482,      // printer error
};

// Lines of a text as the old Print broke them: at CR LF, and at a CR or LF alone.
std::vector<std::string_view> lignesImprimees(std::string_view texte);

// The text of a printer error as the messages show it after its number.
std::string texteErreurImprimante(int numero);

// A printer fault: no path; its detail is the error's text.
class PrinterError : public ErreurNumerotee {
  public:
    explicit PrinterError(int numero, const std::string& texte = {});
    const std::string& texte() const { return detail(); }
};

struct PrinterFont {
    std::string name;
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const PrinterFont&) const = default;
};

// The state and line behaviour are kept here; a device implements the protected primitives.
class Printer {
  public:
    virtual ~Printer() = default;

    virtual std::string deviceName() const = 0;
    // Font names in the device's order.
    virtual std::vector<std::string> fonts() const = 0;

    // A name the device lacks selects the device's substitute, which fontName() reads back.
    void setFontName(std::string_view name);
    const std::string& fontName() const { return font_.name; }
    // Reads back as the nearest size the device offers for the font; 0 or less asks nothing.
    void setFontSize(double points);
    double fontSize() const { return font_.size; }
    void setFontBold(bool on);
    bool fontBold() const { return font_.bold; }
    void setFontItalic(bool on);
    bool fontItalic() const { return font_.italic; }
    void setFontUnderline(bool on);
    bool fontUnderline() const { return font_.underline; }
    const PrinterFont& font() const { return font_; }
    // The five settings in the order above (a font read back is set again as it stands).
    void setFont(const PrinterFont& f);

    void setOrientation(Orientation o);
    Orientation orientation() const { return orientation_; }
    void setPrintQuality(int quality);
    int printQuality() const { return printQuality_; }
    // Colour of text, and of lines and boxes drawn without one.
    void setForeColour(Colour c) { foreColour_ = c; }
    Colour foreColour() const { return foreColour_; }
    // Width of lines and box outlines in device dots, as the old property.
    void setDrawWidth(int width);
    int drawWidth() const { return drawWidth_; }
    // Name of the next document in the print queue.
    void setDocumentName(std::string name) { documentName_ = std::move(name); }
    const std::string& documentName() const { return documentName_; }

    // Printable area of the page in the current orientation, in twips.
    int pageWidth() const;
    int pageHeight() const;

    int currentX() const { return currentX_; }
    int currentY() const { return currentY_; }
    void setCurrentX(int x) { currentX_ = x; }
    void setCurrentY(int y) { currentY_ = y; }

    // Width of the longest line, and height of all lines (CR LF, CR or LF break lines), in the
    // current font.
    int textWidth(std::string_view text) const;
    int textHeight(std::string_view text) const;

    // Text at the current position, then down one line height and back to x 0 (the old Print).
    void printLine(std::string_view text = {});
    // Text at the current position, which then stands just after it (the old Print with ";").
    void print(std::string_view text);

    // A line, a box outline, a box outlined and filled; the position moves to (x2, y2).
    void line(int x1, int y1, int x2, int y2);
    void line(int x1, int y1, int x2, int y2, Colour colour);
    void box(int x1, int y1, int x2, int y2, std::optional<Colour> outline = {},
             std::optional<Colour> fill = {});
    // Solid bar in one colour (the old Line ... BF).
    void filledBox(int x1, int y1, int x2, int y2, Colour colour);

    // A picture file (.wmf, .bmp, .jpg) at its natural size or stretched to width x height.
    void paintPicture(const std::string& path, int x, int y);
    void paintPicture(const std::string& path, int x, int y, int width, int height);

    // Asks whether to print (the desktop's print dialog); false when the person cancels.
    virtual bool printDialog() { return true; }

    void newPage();
    void endDoc();
    void killDoc();
    bool documentInProgress() const { return documentStarted_; }

  protected:
    Printer() = default;
    // Call at the end of the derived constructor: takes the device's default font and size.
    void initialiseFont(std::string_view name, double size);

    // Throws PrinterError when the device is at fault; called before every operation.
    virtual void check() {}
    // The device's own spelling of a font, or its substitute for a name it lacks.
    virtual std::string resolveFont(std::string_view name) const = 0;
    virtual double obtainableSize(const std::string& fontName, double asked) const = 0;
    virtual int lineWidth(std::string_view line, const PrinterFont& font) const = 0;
    virtual int lineHeight(const PrinterFont& font) const = 0;
    virtual int printableWidth(Orientation o) const = 0;
    virtual int printableHeight(Orientation o) const = 0;

    // Drawing primitives read the current font, fore colour and draw width through the getters.
    // beginPage comes before the first drawing of every page, the first one right after
    // beginDocument; the page takes the orientation() in effect then.
    virtual void beginDocument() = 0;
    virtual void beginPage() = 0;
    virtual void drawText(int x, int y, std::string_view text) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2, Colour colour) = 0;
    virtual void drawBox(int x1, int y1, int x2, int y2, Colour outline,
                         std::optional<Colour> fill) = 0;
    virtual void drawPicture(const std::string& path, int x, int y, std::optional<int> width,
                             std::optional<int> height) = 0;
    virtual void endDocument() = 0;
    virtual void abortDocument() = 0;

  private:
    void beforeDrawing();
    void printText(std::string_view text, bool keepLine);

    PrinterFont font_;
    double sizeAsked_ = 10;
    Orientation orientation_ = Orientation::Portrait;
    int printQuality_ = 0;
    Colour foreColour_ = kBlack;
    int drawWidth_ = 1;
    std::string documentName_;
    int currentX_ = 0;
    int currentY_ = 0;
    bool documentStarted_ = false;
    bool pageStarted_ = false;
};

} // namespace pyl
