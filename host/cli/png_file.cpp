// PNG output through libpng, nearest-neighbour enlarged, into an output
// file that appears only when complete.
#include "cli/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/output_file.h"

namespace corvane::host {
namespace {

// Enlarges a panel image in memory and has libpng encode it into an OutputFile. writePng builds
// all the pixels and row pointers before it opens the output, then calls encode and commits only
// if that succeeded. libpng reports failure by a long jump, so the callbacks leave their messages
// in objects owned by writePng, which are still valid after the jump.
constexpr int kBitDepth = 8;
constexpr std::size_t kChannels = 3;  // red, green, blue
constexpr std::size_t kMessageSize = 200;

struct EncodeError {
    char message[kMessageSize];
};

// libpng does not allow an error handler to return. The message is copied first, cut to fit if
// need be, and the jump then lands at the setjmp in encode.
void onError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<EncodeError*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// Both live outside the frames that libpng may jump over.
struct Sink {
    OutputFile* output;
    std::string* writeError;
};

// The real reason goes to writeError; the text given to png_error only starts the jump, as
// writePng prefers writeError when it is set.
void onWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (!sink->output->write(data, size, *sink->writeError)) {
        png_error(png, "write failed");
    }
}

// Passed although it does nothing, because without a flush function libpng falls back to one that
// takes the io pointer for a FILE.
void onFlush(png_structp) {}

void onWarning(png_structp, png_const_charp) {}

// Only plain values live here: libpng leaves by longjmp on failure.
bool encode(Sink& sink, png_uint_32 width, png_uint_32 height, png_bytepp rows,
            EncodeError& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    if (png == nullptr) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    // An error in the calls below comes back here with a non-zero value. png and info are not
    // changed after this point, so they still hold the right pointers to free.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, onWrite, onFlush);
    png_set_IHDR(png, info, width, height, kBitDepth, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& target, const PanelImage& image, int32_t scale,
              std::string& error) {
    // This check also guards the arithmetic below: the sizes are cast to unsigned, and the scale
    // is a divisor.
    if (image.width <= 0 || image.height <= 0 || scale < 1 || scale > kMaxPngScale) {
        error = "cannot write output file '" + target + "': there is no picture to write";
        return false;
    }
    const auto width = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(scale);
    const auto height = static_cast<std::size_t>(image.height) * static_cast<std::size_t>(scale);
    std::vector<png_byte> bytes(width * height * kChannels);
    for (std::size_t row = 0; row < height; ++row) {
        png_byte* out = &bytes[row * width * kChannels];
        const auto y = static_cast<int32_t>(row / static_cast<std::size_t>(scale));
        for (std::size_t column = 0; column < width; ++column) {
            // Integer division repeats each source pixel: at scale 3, columns 0 to 2 read pixel 0
            // and column 3 reads pixel 1. Red is taken from bits 16 to 23, green from 8 to 15 and
            // blue from 0 to 7; anything above is dropped.
            const uint32_t pixel = image.at(static_cast<int32_t>(column / scale), y);
            *out++ = static_cast<png_byte>(pixel >> 16);
            *out++ = static_cast<png_byte>(pixel >> 8);
            *out++ = static_cast<png_byte>(pixel);
        }
    }
    // These point into bytes, which must not be resized until encode has returned.
    std::vector<png_bytep> rows(height);
    for (std::size_t row = 0; row < height; ++row) {
        rows[row] = &bytes[row * width * kChannels];
    }

    OutputFile output;
    if (!output.open(target, error)) {
        return false;
    }
    EncodeError failure{};
    std::string writeError;
    Sink sink{&output, &writeError};
    if (!encode(sink, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                rows.data(), failure)) {
        // An empty writeError means that the encoder failed and not the output, so libpng's
        // message is used.
        error = writeError.empty() ? output.failure(failure.message) : writeError;
        return false;
    }
    return output.commit(error);
}

}  // namespace corvane::host
