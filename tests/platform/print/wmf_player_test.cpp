/*
 * Builds small Windows metafiles in memory, has readMetafile turn them into shapes measured in
 * twips, and has playMetafile draw those shapes on a RecordingPrinter whose dump is compared. Wmf
 * collects records in call order, and octets() wraps them in the headers and the end record, so it
 * is called last. The tests cover drawing at an offset, scaling from a window to the placeable
 * bounds, and the error raised for bytes that cannot be read.
 */
#include "platform/print/wmf_player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/files/file_error.h"
#include "platform/print/recording_printer.h"

using namespace pyl;

namespace {

// A metafile spelled out record by record, in the standard layout: the placeable header, the
// 18-byte metafile header, then records of size (in 16-bit words), function and parameters.
struct Wmf {
    std::string corps;

    // Appends the low byte first, as the format requires. Negative values come out in two's
    // complement: -200 is written as 38 FF.
    static void mot(std::string& s, int v) {
        s += char(v & 0xFF);
        s += char((v >> 8) & 0xFF);
    }
    static void mot32(std::string& s, std::uint32_t v) {
        mot(s, int(v & 0xFFFF));
        mot(s, int(v >> 16));
    }
    Wmf& enregistrement(int fonction, std::initializer_list<int> mots, std::string octets = {}) {
        // Record sizes are counted in words, so an odd byte string gets a zero byte; without it
        // the next record would start one byte off.
        if (octets.size() % 2) octets += '\0';
        std::string r;
        // The 3 stands for the record's own head: two words of size and one of function. A LineTo
        // with two parameters therefore has size 5.
        mot32(r, std::uint32_t(3 + mots.size() + octets.size() / 2));
        mot(r, fonction);
        for (int m : mots) mot(r, m);
        corps += r + octets;
        return *this;
    }
    // Returns the whole file: a 22-byte placeable header with its origin at 0,0, the 18-byte
    // header, the records and the end record. parPouce is the number of units to the inch, which
    // sets the physical size.
    std::string octets(int droite, int bas, int parPouce) const {
        std::string s;
        mot32(s, 0x9AC6CDD7);
        mot(s, 0);
        for (int v : {0, 0, droite, bas, parPouce}) mot(s, v);
        mot32(s, 0);
        mot(s, 0); // checksum, not read
        mot(s, 1);
        mot(s, 9);
        mot(s, 0x300);
        // Total size in words without the placeable header; the 6 is the end record built below.
        mot32(s, std::uint32_t((18 + corps.size() + 6) / 2));
        mot(s, 3); // objects
        mot32(s, 0);
        mot(s, 0);
        std::string fin;
        mot32(fin, 3);
        mot(fin, 0);
        return s + corps + fin;
    }
};

// TextOut's parameters: the count, the string padded to a word, then y and x.
std::string textOut(std::string t, int x, int y) {
    std::string s;
    Wmf::mot(s, int(t.size()));
    s += t;
    // The count written above stays the true length, 5 for "Total", so the padding byte is not
    // taken for text.
    if (t.size() % 2) s += '\0';
    Wmf::mot(s, y);
    Wmf::mot(s, x);
    return s;
}

// The result is 50 bytes: five words, eight single-byte fields and a 32-byte face name. nom must
// not exceed 32 bytes, since the padding length is an unsigned subtraction.
std::string policeIndirecte(int hauteur, int poids, std::string nom) {
    std::string s;
    Wmf::mot(s, hauteur);
    Wmf::mot(s, 0); // width
    Wmf::mot(s, 0); // escapement
    Wmf::mot(s, 0); // orientation
    Wmf::mot(s, poids);
    s += std::string("\0\0\0\0\0\0\0\0", 8); // italic, underline, strike-out, charset...
    s += nom;
    s += std::string(32 - nom.size(), '\0');
    return s;
}

} // namespace

TEST(WmfPlayer, drawsTheFormRecordsThroughThePrinterAtItsPlace) {
    Wmf w;
    // Created objects take slots in order, and 0x012D selects one by its slot. Coordinates come y
    // before x, except in the polyline (0x0325), which has a count and then x, y pairs. Colours
    // are split low word first, so {0x0000, 0x0080} is &H800000.
    w.enregistrement(0x02FA, {0, 0, 0, 0x00FF, 0}) // red pen, width 0: object 0
        .enregistrement(0x012D, {0})
        .enregistrement(0x0214, {100, 100}) // MoveTo y, x
        .enregistrement(0x0213, {100, 1000})
        .enregistrement(0x02FC, {1, 0, 0, 0}) // null brush: object 1
        .enregistrement(0x012D, {1})
        .enregistrement(0x041B, {300, 500, 20, 10}) // bottom, right, top, left
        .enregistrement(0x0325, {3, 0, 600, 100, 700, 200, 600})
        .enregistrement(0x02FB, {}, policeIndirecte(-200, 700, "Arial")) // object 2
        .enregistrement(0x012D, {2})
        .enregistrement(0x0209, {0x0000, 0x0080}) // text colour &H800000
        .enregistrement(0x0521, {}, textOut("Total", 50, 400));
    // 1440 units to the inch makes one unit one twip, so playing at 100, 200 merely shifts the
    // points: the line from 100,100 to 1000,100 is dumped as 200 300 1100 300. The font height of
    // -200 gives 10 points.
    Metafile m = readMetafile(w.octets(1440, 720, 1440));
    EXPECT_DOUBLE_EQ(m.width, 1440);
    EXPECT_DOUBLE_EQ(m.height, 720);

    RecordingPrinter imprimante;
    // Settings unlike those in the metafile, so the checks after playMetafile show that it puts
    // back the font, colour and position it found.
    imprimante.setFontName("Courier New");
    imprimante.setCurrentX(7);
    imprimante.setCurrentY(9);
    playMetafile(imprimante, m, 100, 200);
    EXPECT_EQ(imprimante.fontName(), "Courier New");
    EXPECT_FALSE(imprimante.fontBold());
    EXPECT_EQ(imprimante.foreColour(), kBlack);
    EXPECT_EQ(imprimante.currentX(), 7);
    EXPECT_EQ(imprimante.currentY(), 9);
    imprimante.endDoc();
    EXPECT_EQ(imprimante.dump(), "document \"\"\n"
                                 "page 1 portrait\n"
                                 "1 line 200 300 1100 300 colour &HFF\n"
                                 "1 box 110 220 600 500 outline &HFF\n"
                                 "1 line 100 800 200 900 colour &HFF\n"
                                 "1 line 200 900 300 800 colour &HFF\n"
                                 "1 text 150 600 \"Arial\" 10 bold colour &H800000 \"Total\"\n");
}

TEST(WmfPlayer, mapsTheWindowOntoThePlaceableBounds) {
    // Bounds of 2880 units at 2880 an inch: one inch wide, and a window of 5760 units on it.
    Wmf w;
    // The window extent is given y first: 5760 wide, 2880 high. It spans bounds of 1440 by 720
    // twips, so each coordinate is divided by 4 and the line ends at 1440, 720. The MoveTo adds no
    // shape of its own.
    w.enregistrement(0x020B, {0, 0})
        .enregistrement(0x020C, {2880, 5760})
        .enregistrement(0x0214, {0, 0})
        .enregistrement(0x0213, {2880, 5760});
    Metafile m = readMetafile(w.octets(2880, 1440, 2880));
    EXPECT_DOUBLE_EQ(m.width, 1440);
    EXPECT_DOUBLE_EQ(m.height, 720);
    ASSERT_EQ(m.shapes.size(), 1u);
    EXPECT_DOUBLE_EQ(m.shapes[0].x2, 1440);
    EXPECT_DOUBLE_EQ(m.shapes[0].y2, 720);
}

TEST(WmfPlayer, refusesWhatIsNoMetafileAsAnInvalidPicture) {
    Wmf w;
    w.enregistrement(0x0213, {100, 100});
    // 56 bytes in all: 22 + 18 of headers, 10 for the LineTo and 6 for the end. Dropping 10 leaves
    // the LineTo its size and function but no parameters; keeping 30 stops 8 bytes into the second
    // header.
    std::string entier = w.octets(100, 100, 1440);
    struct Cas {
        std::string octets;
        const char* pourquoi;
    } cas[] = {
        {"BM not a metafile at all", "another kind of file"},
        {entier.substr(0, entier.size() - 10), "a record cut short by the end of the file"},
        {entier.substr(0, 30), "a header cut short"},
    };
    for (const auto& c : cas) {
        try {
            readMetafile(c.octets, "11495.wmf");
            // ADD_FAILURE lets the loop go on to the next case, where FAIL would leave the test.
            ADD_FAILURE() << c.pourquoi;
        } catch (const FileError& e) {
            EXPECT_EQ(e.numero(), 481) << c.pourquoi;
            EXPECT_EQ(e.chemin(), "11495.wmf") << c.pourquoi;
        }
    }
}
