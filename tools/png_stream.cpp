#include "tools/png_stream.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>

#include "tools/tool_output.h"

namespace {

// libpng reports errors by a long jump back into the call that failed; each
// call is wrapped in a function of its own that holds nothing to destroy.
void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

bool pngWriteHeader(png_structp png, png_infop info, std::FILE* file, int width, int height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Pictures of few colours in long runs: a fast compression keeps the
    // writer ahead of the engine and still makes small files.
    png_set_compression_level(png, 3);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    return true;
}

bool pngWriteRow(png_structp png, const std::uint8_t* rgb) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, rgb);
    return true;
}

bool pngWriteEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

}  // namespace

PngStream::~PngStream() { abandon(); }

void PngStream::abandon() {
    if (png_ != nullptr) {
        auto png = static_cast<png_structp>(png_);
        auto info = static_cast<png_infop>(info_);
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        png_ = nullptr;
        info_ = nullptr;
    }
    output_.abandon();
}

bool PngStream::open(const std::string& path, int width, int height, std::string& error) {
    abandon();
    path_ = path;
    if (!openToolOutput(output_, path, error)) return false;
    error = "cannot write " + path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    png_ = png;
    info_ = info;
    if (info == nullptr || !pngWriteHeader(png, info, output_.stream(), width, height)) {
        abandon();
        return false;
    }
    return true;
}

bool PngStream::writeRow(const std::uint8_t* rgb, std::string& error) {
    if (png_ == nullptr || !pngWriteRow(static_cast<png_structp>(png_), rgb) || std::ferror(output_.stream())) {
        error = "cannot write " + path_;
        abandon();
        return false;
    }
    return true;
}

bool PngStream::finish(std::string& error) {
    error = "cannot write " + path_;
    if (png_ == nullptr || !pngWriteEnd(static_cast<png_structp>(png_), static_cast<png_infop>(info_)) ||
        !output_.commit()) {
        abandon();
        return false;
    }
    abandon();
    return true;
}
