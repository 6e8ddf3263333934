// Glyph shapes of the portable font, drawn as 3x6 pixel art ('#' set), and
// the text drawing that places them in their cells.
#include "platform/bitmap_font.h"

#include <array>

namespace corvane::platform {
namespace {

constexpr int32_t kGlyphColumns = 3;
constexpr int32_t kGlyphRows = 6;  // five body rows and one descender row
// Puts the descender row on cell row kFontBaseline and the lowest body row just above it; a
// baseline of 8 would give a top of 3.
constexpr int32_t kGlyphTop = kFontBaseline + 1 - kGlyphRows;  // cell row of glyph row 0
constexpr unsigned char kFirstCharacter = 32;
constexpr unsigned char kLastCharacter = 126;

// A row uses only its low three bits, so its value runs from 0 to 7: "#.." is 4, ".#." is 2 and
// "..#" is 1.
struct Glyph {
    std::array<uint8_t, kGlyphRows> rows{};  // bit 2 is the left column
};

// Turns the picture into row bits at compile time. The six literals of a call join into one array
// of 18 characters and a NUL, so a missing or extra character fails to compile. Rows of uneven
// length that still add up to 18 would pass and shift the picture. Anything but '#' counts as
// clear.
constexpr Glyph glyph(const char (&art)[kGlyphColumns * kGlyphRows + 1]) {
    Glyph result;
    for (int32_t row = 0; row < kGlyphRows; ++row) {
        for (int32_t column = 0; column < kGlyphColumns; ++column) {
            // The rows follow one another without separators: row 1, column 2 is art[5].
            if (art[row * kGlyphColumns + column] == '#') {
                // The leftmost column goes to the highest of the three bits, so "##." becomes 4 |
                // 2 = 6. glyphCovers must use the same shift when it reads the bit back.
                result.rows[row] |= static_cast<uint8_t>(1u << (kGlyphColumns - 1 - column));
            }
        }
    }
    return result;
}

// clang-format off
constexpr std::array<Glyph, kLastCharacter - kFirstCharacter + 1> kGlyphs{{
    glyph("..." "..." "..." "..." "..." "..."),  // space
    glyph(".#." ".#." ".#." "..." ".#." "..."),  // !
    glyph("#.#" "#.#" "..." "..." "..." "..."),  // "
    glyph("#.#" "###" "#.#" "###" "#.#" "..."),  // #
    glyph(".##" "##." ".#." ".##" "##." "..."),  // $
    glyph("#.." "..#" ".#." "#.." "..#" "..."),  // %
    glyph(".#." "#.#" ".#." "#.#" ".##" "..."),  // &
    glyph(".#." ".#." "..." "..." "..." "..."),  // '
    glyph("..#" ".#." ".#." ".#." "..#" "..."),  // (
    glyph("#.." ".#." ".#." ".#." "#.." "..."),  // )
    glyph("..." "#.#" ".#." "#.#" "..." "..."),  // *
    glyph("..." ".#." "###" ".#." "..." "..."),  // +
    glyph("..." "..." "..." "..." ".#." "#.."),  // ,
    glyph("..." "..." "###" "..." "..." "..."),  // -
    glyph("..." "..." "..." "..." ".#." "..."),  // .
    glyph("..#" "..#" ".#." "#.." "#.." "..."),  // /
    glyph("###" "#.#" "#.#" "#.#" "###" "..."),  // 0
    glyph(".#." "##." ".#." ".#." "###" "..."),  // 1
    glyph("##." "..#" ".#." "#.." "###" "..."),  // 2
    glyph("##." "..#" ".#." "..#" "##." "..."),  // 3
    glyph("#.#" "#.#" "###" "..#" "..#" "..."),  // 4
    glyph("###" "#.." "##." "..#" "##." "..."),  // 5
    glyph(".##" "#.." "###" "#.#" "###" "..."),  // 6
    glyph("###" "..#" ".#." ".#." ".#." "..."),  // 7
    glyph("###" "#.#" "###" "#.#" "###" "..."),  // 8
    glyph("###" "#.#" "###" "..#" "##." "..."),  // 9
    glyph("..." ".#." "..." ".#." "..." "..."),  // :
    glyph("..." ".#." "..." ".#." ".#." "#.."),  // ;
    glyph("..#" ".#." "#.." ".#." "..#" "..."),  // <
    glyph("..." "###" "..." "###" "..." "..."),  // =
    glyph("#.." ".#." "..#" ".#." "#.." "..."),  // >
    glyph("##." "..#" ".#." "..." ".#." "..."),  // ?
    glyph(".#." "#.#" "###" "#.." ".##" "..."),  // @
    glyph(".#." "#.#" "###" "#.#" "#.#" "..."),  // A
    glyph("##." "#.#" "##." "#.#" "##." "..."),  // B
    glyph(".##" "#.." "#.." "#.." ".##" "..."),  // C
    glyph("##." "#.#" "#.#" "#.#" "##." "..."),  // D
    glyph("###" "#.." "##." "#.." "###" "..."),  // E
    glyph("###" "#.." "##." "#.." "#.." "..."),  // F
    glyph(".##" "#.." "#.#" "#.#" ".##" "..."),  // G
    glyph("#.#" "#.#" "###" "#.#" "#.#" "..."),  // H
    glyph("###" ".#." ".#." ".#." "###" "..."),  // I
    glyph("..#" "..#" "..#" "#.#" ".#." "..."),  // J
    glyph("#.#" "#.#" "##." "#.#" "#.#" "..."),  // K
    glyph("#.." "#.." "#.." "#.." "###" "..."),  // L
    glyph("#.#" "###" "###" "#.#" "#.#" "..."),  // M
    glyph("##." "#.#" "#.#" "#.#" "#.#" "..."),  // N
    glyph(".#." "#.#" "#.#" "#.#" ".#." "..."),  // O
    glyph("##." "#.#" "##." "#.." "#.." "..."),  // P
    glyph(".#." "#.#" "#.#" "##." ".##" "..."),  // Q
    glyph("##." "#.#" "##." "#.#" "#.#" "..."),  // R
    glyph(".##" "#.." ".#." "..#" "##." "..."),  // S
    glyph("###" ".#." ".#." ".#." ".#." "..."),  // T
    glyph("#.#" "#.#" "#.#" "#.#" "###" "..."),  // U
    glyph("#.#" "#.#" "#.#" "#.#" ".#." "..."),  // V
    glyph("#.#" "#.#" "###" "###" "#.#" "..."),  // W
    glyph("#.#" "#.#" ".#." "#.#" "#.#" "..."),  // X
    glyph("#.#" "#.#" ".#." ".#." ".#." "..."),  // Y
    glyph("###" "..#" ".#." "#.." "###" "..."),  // Z
    glyph(".##" ".#." ".#." ".#." ".##" "..."),  // [
    glyph("#.." "#.." ".#." "..#" "..#" "..."),  // backslash
    glyph("##." ".#." ".#." ".#." "##." "..."),  // ]
    glyph(".#." "#.#" "..." "..." "..." "..."),  // ^
    glyph("..." "..." "..." "..." "###" "..."),  // _
    glyph("#.." ".#." "..." "..." "..." "..."),  // `
    glyph("..." ".##" "#.#" "#.#" ".##" "..."),  // a
    glyph("#.." "##." "#.#" "#.#" "##." "..."),  // b
    glyph("..." ".##" "#.." "#.." ".##" "..."),  // c
    glyph("..#" ".##" "#.#" "#.#" ".##" "..."),  // d
    glyph("..." ".##" "###" "#.." ".##" "..."),  // e
    glyph("..#" ".#." "###" ".#." ".#." "..."),  // f
    glyph("..." ".##" "#.#" ".##" "..#" "##."),  // g
    glyph("#.." "##." "#.#" "#.#" "#.#" "..."),  // h
    glyph(".#." "..." ".#." ".#." ".#." "..."),  // i
    glyph("..#" "..." "..#" "..#" "..#" "##."),  // j
    glyph("#.." "#.#" "##." "#.#" "#.#" "..."),  // k
    glyph("##." ".#." ".#." ".#." "###" "..."),  // l
    glyph("..." "###" "###" "#.#" "#.#" "..."),  // m
    glyph("..." "##." "#.#" "#.#" "#.#" "..."),  // n
    glyph("..." ".#." "#.#" "#.#" ".#." "..."),  // o
    glyph("..." "##." "#.#" "##." "#.." "#.."),  // p
    glyph("..." ".##" "#.#" ".##" "..#" "..#"),  // q
    glyph("..." "#.#" "##." "#.." "#.." "..."),  // r
    glyph("..." ".##" "##." "..#" "##." "..."),  // s
    glyph(".#." "###" ".#." ".#." "..#" "..."),  // t
    glyph("..." "#.#" "#.#" "#.#" ".##" "..."),  // u
    glyph("..." "#.#" "#.#" "#.#" ".#." "..."),  // v
    glyph("..." "#.#" "#.#" "###" "###" "..."),  // w
    glyph("..." "#.#" ".#." ".#." "#.#" "..."),  // x
    glyph("..." "#.#" "#.#" ".##" "..#" "##."),  // y
    glyph("..." "###" ".##" "##." "###" "..."),  // z
    glyph(".##" ".#." "#.." ".#." ".##" "..."),  // {
    glyph(".#." ".#." ".#." ".#." ".#." "..."),  // |
    glyph("##." ".#." "..#" ".#." "##." "..."),  // }
    glyph("..." "##." ".##" "..." "..." "..."),  // ~
}};
// clang-format on

}  // namespace

// Takes a column and row of the character cell, not of the glyph. Positions around the picture and
// characters outside 32 to 126 count as uncovered, so such a character leaves an empty cell.
bool glyphCovers(unsigned char character, int32_t column, int32_t row) {
    // Cell rows above the glyph give a negative value, which the next test turns away.
    const int32_t glyphRow = row - kGlyphTop;
    if (character < kFirstCharacter || character > kLastCharacter || column < 0 ||
        column >= kGlyphColumns || glyphRow < 0 || glyphRow >= kGlyphRows) {
        return false;
    }
    // The table starts at the space, so 'A' (65) is entry 33. The range checks above must come
    // first, as neither index is checked here.
    const uint8_t bits = kGlyphs[character - kFirstCharacter].rows[glyphRow];
    // The shift binds tighter than the &. For the top row of 'L', bits is 4: column 0 gives 4 >> 2
    // = 1, set, and column 1 gives 4 >> 1 = 2, whose low bit is clear.
    return (bits >> (kGlyphColumns - 1 - column) & 1u) != 0;
}

// x and y are the top left corner of the first cell, and each byte advances by one cell. There is
// no line breaking: a line feed is an empty cell like any other character without a glyph. A
// length of zero or less draws nothing. Rows are not checked against the canvas here, and cells
// across an edge are passed on whole, so clipping is left to fillSpan and plot.
void drawBitmapText(PixelCanvas& canvas, int64_t x, int64_t y, const char* text, int32_t length,
                    uint32_t pixel, std::optional<uint32_t> background) {
    if (text == nullptr) {
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        // The index is widened before the multiplication, so a long text cannot overflow 32 bits.
        const int64_t cellLeft = x + static_cast<int64_t>(i) * kFontCellWidth;
        // Cells only move to the right, so once one starts beyond the canvas no later one can
        // show.
        if (cellLeft >= canvas.width()) {
            return;
        }
        // A cell wholly left of the canvas is skipped, not the end of the text: with x at minus
        // one cell width the first cell ends at 0 and is passed over, while the second starts in
        // column 0.
        if (cellLeft + kFontCellWidth <= 0) {
            continue;
        }
        // Where char is signed, bytes above 127 would be negative; as unsigned values they lie
        // above the last glyph and draw as empty cells.
        const auto character = static_cast<unsigned char>(text[i]);
        for (int32_t row = 0; row < kFontCellHeight; ++row) {
            // Filled before this row's glyph pixels, which it would otherwise erase. The span
            // covers the full cell width, so the backgrounds of neighbouring characters join
            // without gaps. With no background given, the canvas stays as it was between the
            // strokes.
            if (background) {
                canvas.fillSpan(y + row, cellLeft, cellLeft + kFontCellWidth, *background);
            }
            // Only the glyph's three columns are tested; the remaining columns of a cell are the
            // space between letters.
            for (int32_t column = 0; column < kGlyphColumns; ++column) {
                if (glyphCovers(character, column, row)) {
                    canvas.plot(cellLeft + column, y + row, pixel);
                }
            }
        }
    }
}

}  // namespace corvane::platform
