/*
 * Turns PNG or JPEG bytes into a size or into RGBA pixels with the bottom row first, or gives the
 * reason it cannot. ReadSize and Decode both go through Read, which picks the reader by signature,
 * so they apply the same header checks; the pixels flag decides whether work stops after the
 * header. Both readers call WithinLimits before they reserve memory for the pixels.
 */
#include "engine/render/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

namespace engine {

namespace {

enum class Format { Png, Jpeg, Other };

// Goes by the leading bytes alone, so a wrong file extension does not matter.
Format Sniff(std::string_view bytes)
{
    constexpr std::string_view PngSignature("\x89PNG\r\n\x1a\n", 8);
    constexpr std::string_view JpegSignature("\xff\xd8\xff", 3);
    if (bytes.starts_with(PngSignature))
        return Format::Png;
    if (bytes.starts_with(JpegSignature))
        return Format::Jpeg;
    return Format::Other;
}

bool WithinLimits(unsigned long width, unsigned long height, std::string& reason)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width == 0 || height == 0) {
        reason = "the picture is " + size;
        return false;
    }
    // The sides come before the byte count, which bounds the factors of the product below. A
    // picture of 1000 x 1000 counts as 4,000,000 bytes.
    if (width > unsigned(ImageDecoder::MaxSide) || height > unsigned(ImageDecoder::MaxSide)) {
        reason = "the picture is " + size + ", over " + std::to_string(ImageDecoder::MaxSide) + " pixels a side";
        return false;
    }
    if (width * height * sizeof(Rgba8) > ImageDecoder::MaxDecodedBytes) {
        reason = "the picture is " + size + ", over " + std::to_string(ImageDecoder::MaxDecodedBytes >> 20) + " MB decoded";
        return false;
    }
    return true;
}

// libpng's simplified reader keeps its own error handling; this frees what it holds on every path.
struct PngReader {
    png_image image {};
    // libpng refuses a png_image without its version, and the other fields must start at zero.
    PngReader() { image.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free(&image); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
};

std::optional<ImageDecoder::Picture> ReadPng(std::string_view bytes, bool pixels, std::string& reason)
{
    PngReader reader;
    png_image& image = reader.image;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        reason = image.message;
        return std::nullopt;
    }
    if (!WithinLimits(image.width, image.height, reason))
        return std::nullopt;
    ImageDecoder::Picture picture {{int(image.width), int(image.height)}, {}};
    if (!pixels)
        return picture;
    // Has libpng convert grey, palette and 16-bit pictures to four bytes a pixel. It must be set
    // before the stride is taken, since that macro works from the format: 100 pixels give 400,
    // passed as -400.
    image.format = PNG_FORMAT_RGBA;
    picture.pixels.resize(size_t(image.width) * image.height);
    // A negative stride has libpng store the rows bottom first, the way an Image holds them.
    const auto stride = -png_int_32(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), stride, nullptr)) {
        reason = image.message;
        return std::nullopt;
    }
    return picture;
}

// A progressive file may hold any number of scans, each a full pass over the picture.
constexpr int MaxJpegScans = 500;

struct JpegErrors {
    // Must stay the first member: libjpeg knows only this part, and the handlers cast its address
    // back to the whole struct.
    jpeg_error_mgr manager {};
    std::jmp_buf jump {};
    char message[JMSG_LENGTH_MAX] {};
};

// libjpeg does not expect an error exit to return, so control leaves by the jump. The text is
// written first, into the struct that outlives it.
[[noreturn]] void JpegFail(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings mean corrupt data; such a picture is refused rather than shown half grey.
void JpegMessage(j_common_ptr info, int level)
{
    // Levels of 0 and above are trace messages and are dropped.
    if (level < 0)
        JpegFail(info);
}

void JpegProgress(j_common_ptr info)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    // A count of 500 still passes and 501 ends the read. The text is written directly because
    // format_message knows just libjpeg's own codes.
    if (decompress->input_scan_number > MaxJpegScans) {
        std::snprintf(reinterpret_cast<JpegErrors*>(info->err)->message, JMSG_LENGTH_MAX, "more than %d scans",
            MaxJpegScans);
        std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
    }
}

// libjpeg reports errors by a long jump back here, so this frame holds nothing with a destructor
// between the jump and its target: the picture is the caller's, the reason is copied after landing.
bool ReadJpegInto(std::string_view bytes, bool pixels, ImageDecoder::Picture& picture, std::string& reason)
{
    jpeg_decompress_struct info {};
    JpegErrors errors;
    jpeg_progress_mgr progress {};
    // Fills in the default handlers, so it has to come before the two replacements.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFail;
    errors.manager.emit_message = JpegMessage;
    progress.progress_monitor = JpegProgress;
    // Set before the decompressor is created, as creation can already fail. Destroying is fine
    // even then, because info starts zeroed.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        reason = errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    // Assigned after creation, which clears the struct apart from a few fields such as err.
    info.progress = &progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const bool fits = WithinLimits(info.image_width, info.image_height, reason);
    if (!fits || !pixels) {
        picture.size = {int(info.image_width), int(info.image_height)};
        jpeg_destroy_decompress(&info);
        return fits;
    }
    // Belongs between reading the header, which picks a default colour space, and starting the
    // decompressor, which fixes the output layout. JPEG has no alpha, so the fourth byte comes out
    // opaque.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    picture.size = {int(info.output_width), int(info.output_height)};
    picture.pixels.resize(size_t(info.output_width) * info.output_height);
    while (info.output_scanline < info.output_height) {
        // Rows arrive top first and are written straight to their place: with a height of 3 the
        // first goes to row 2.
        const JDIMENSION fromBottom = info.output_height - 1 - info.output_scanline;
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&picture.pixels[size_t(fromBottom) * info.output_width]);
        jpeg_read_scanlines(&info, &row, 1);
    }
    // The jump still applies here, so an error at the end refuses the picture although all its
    // rows are in.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

std::optional<ImageDecoder::Picture> ReadJpeg(std::string_view bytes, bool pixels, std::string& reason)
{
    ImageDecoder::Picture picture;
    // A failure midway can leave the picture partly filled; it is dropped here.
    if (!ReadJpegInto(bytes, pixels, picture, reason))
        return std::nullopt;
    return picture;
}

std::optional<ImageDecoder::Picture> Read(std::string_view bytes, bool pixels, std::string& reason)
{
    switch (Sniff(bytes)) {
    case Format::Png:
        return ReadPng(bytes, pixels, reason);
    case Format::Jpeg:
        return ReadJpeg(bytes, pixels, reason);
    case Format::Other:
        break;
    }
    // Reached only for an unknown signature, as the other cases return their reader's result.
    reason = "not a PNG or JPEG picture";
    return std::nullopt;
}

} // namespace

std::optional<ImageDecoder::Size> ImageDecoder::ReadSize(std::string_view bytes, std::string& reason)
{
    const auto header = Read(bytes, false, reason);
    if (!header)
        return std::nullopt;
    return header->size;
}

std::optional<ImageDecoder::Picture> ImageDecoder::Decode(std::string_view bytes, std::string& reason)
{
    return Read(bytes, true, reason);
}

} // namespace engine
