// A printer that records what is drawn, page by page, for tests. Its metrics are fixed so that
// positions are predictable:
//   - a font whose upper-cased name holds "COURIER" is fixed pitch, every byte size x 12 twips
//     wide; any other font gives every byte size x 10 twips;
//   - a line is size x 20 twips high (a 10-point line is 200 twips);
//   - widths and heights are rounded to the nearest twip over the whole line;
//   - a font offering a list of sizes gives the nearest one (the smaller on a tie), a font without
//     a list gives the size asked;
//   - a name the device lacks (compared ignoring case) selects the device's first font;
//   - the page is A4, 11906 x 16838 twips in portrait, unless set otherwise.
// The standard fonts are "Courier" (10, 12 and 15 points only), "Courier New" and "Arial"; the
// default font is the first of the list at the size nearest 10.
// A document ended with at least one drawn page is kept; dump() writes one line per operation.
#pragma once

#include "platform/print/printers.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pyl {

struct FontFace {
    std::string name;
    std::vector<double> sizes; // empty: any size
    bool fixedPitch = false;
};

// A face named so, fixed pitch when the name holds "COURIER".
FontFace fontFace(std::string name, std::vector<double> sizes = {});

struct Drawing {
    enum class Kind { Text, Line, Box, Picture };
    Kind kind = Kind::Text;
    int x1 = 0, y1 = 0;     // text and picture: the position
    int x2 = 0, y2 = 0;     // picture: the width and height asked, unless natural size
    std::string text;       // the text, or the picture's path
    PrinterFont font;       // text only
    Colour colour = kBlack; // text, line or outline colour
    std::optional<Colour> fill;
    int drawWidth = 1;
    bool naturalSize = false;
};

struct PrintedPage {
    Orientation orientation = Orientation::Portrait;
    std::vector<Drawing> drawings;
};

struct PrintedDocument {
    std::string name;
    int printQuality = 0;
    std::vector<PrintedPage> pages;
};

class RecordingPrinter : public Printer {
  public:
    static std::vector<FontFace> standardFonts();

    explicit RecordingPrinter(std::string deviceName = "Imprimante d'essai",
                              std::vector<FontFace> fonts = standardFonts());

    std::string deviceName() const override { return deviceName_; }
    std::vector<std::string> fonts() const override;
    bool printDialog() override;

    // Portrait width and height of the printable area, in twips.
    void setPrintableArea(int width, int height);
    // After `after` operations that go through, the next `times` throw PrinterError(numero), as
    // a device fault would.
    void failNext(int numero, int times = 1, int after = 0);
    void answerPrintDialog(bool print) { dialogAnswer_ = print; }
    int printDialogsShown() const { return dialogsShown_; }

    // Ended documents in order; a killed document is not kept.
    const std::vector<PrintedDocument>& documents() const { return documents_; }
    int killedDocuments() const { return killed_; }
    void forgetDocuments() { documents_.clear(); }

    // Every ended document: a "document" line, a "page" line per page, one line per drawing.
    std::string dump() const;
    static std::string dump(const PrintedDocument& document);

  protected:
    void check() override;
    std::string resolveFont(std::string_view name) const override;
    double obtainableSize(const std::string& fontName, double asked) const override;
    int lineWidth(std::string_view line, const PrinterFont& font) const override;
    int lineHeight(const PrinterFont& font) const override;
    int printableWidth(Orientation o) const override;
    int printableHeight(Orientation o) const override;
    void beginDocument() override;
    void beginPage() override;
    void drawText(int x, int y, std::string_view text) override;
    void drawLine(int x1, int y1, int x2, int y2, Colour colour) override;
    void drawBox(int x1, int y1, int x2, int y2, Colour outline,
                 std::optional<Colour> fill) override;
    void drawPicture(const std::string& path, int x, int y, std::optional<int> width,
                     std::optional<int> height) override;
    void endDocument() override;
    void abortDocument() override;

  private:
    const FontFace* face(std::string_view name) const;
    void record(Drawing d);
    void recordShape(Drawing::Kind kind, int x1, int y1, int x2, int y2, Colour colour,
                     std::optional<Colour> fill);

    std::string deviceName_;
    std::vector<FontFace> faces_;
    int width_ = 11906;
    int height_ = 16838;
    int failNumero_ = 0;
    int failTimes_ = 0;
    int failAfter_ = 0;
    bool dialogAnswer_ = true;
    int dialogsShown_ = 0;
    std::optional<PrintedDocument> inProgress_;
    std::vector<PrintedDocument> documents_;
    int killed_ = 0;
};

// Printers installed for a test; the first added is the system default and current.
class RecordingPrinters : public Printers {
  public:
    RecordingPrinter& add(std::string deviceName,
                          std::vector<FontFace> fonts = RecordingPrinter::standardFonts());
    RecordingPrinter& printer(std::string_view deviceName);
    RecordingPrinter& currentRecording();

    std::vector<std::string> deviceNames() const override;
    std::string defaultDeviceName() const override;
    Printer& current() override { return currentRecording(); }
    bool select(std::string_view deviceName) override;

  private:
    std::vector<std::unique_ptr<RecordingPrinter>> printers_;
    RecordingPrinter* current_ = nullptr;
};

} // namespace pyl
