/*
 * Encodes a picture into PNG bytes in memory and passes them on to an atomic file write. EncodePng
 * converts the pixels, collects row pointers and sets libpng up with callbacks that share one
 * EncodeState, holding the output buffer and the error text. encodeRows then drives libpng; an
 * error there jumps back to it and ends as an empty result.
 */
#include "records/pngwriter.h"

#include "platform/atomicfile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <vector>

namespace corvala {

namespace {

struct EncodeState {
    QByteArray* out = nullptr;
    char message[256] = {};
};

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* state = static_cast<EncodeState*>(png_get_io_ptr(png));
    state->out->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushNothing(png_structp) {}

// libpng requires that its error handler does not return, so this one jumps to the setjmp in
// encodeRows. The text is copied first, cut to 255 characters and terminated.
void keepError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<EncodeState*>(png_get_error_ptr(png));
    qstrncpy(state->message, message, sizeof state->message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Everything libpng may jump out of lives here, with no object that needs
// destroying between the setjmp and the jump.
bool encodeRows(png_structp png, png_infop info, const png_bytep* rows, png_uint_32 width, png_uint_32 height,
                int level)
{
    // setjmp gives 0 on the first pass and 1 when keepError jumps back, so this branch is the
    // failure exit of the libpng calls below.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The picture's bytes are blue, green, red; the file's are red, green, blue.
    png_set_bgr(png);
    png_write_image(png, const_cast<png_bytepp>(rows));
    png_write_end(png, info);
    return true;
}

}  // namespace

std::optional<QByteArray> EncodePng(const QImage& picture, int level, QString* error)
{
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("empty picture");
        return std::nullopt;
    }
    const QImage bgr = picture.format() == QImage::Format_BGR888 ? picture
                                                                  : picture.convertToFormat(QImage::Format_BGR888);
    // Row pointers step over the padding at the end of a line: 3 pixels take 9 bytes but lie 12
    // apart in an image Qt allocates. They point into bgr, which must outlive the encoding.
    std::vector<png_bytep> rows(size_t(bgr.height()));
    for (int y = 0; y < bgr.height(); ++y)
        rows[size_t(y)] = const_cast<png_bytep>(bgr.constScanLine(y));

    QByteArray out;
    out.reserve(qsizetype(bgr.sizeInBytes()) / 2);
    EncodeState state;
    state.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, keepError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info) {
        png_set_write_fn(png, &state, appendBytes, flushNothing);
        ok = encodeRows(png, info, rows.data(), png_uint_32(bgr.width()), png_uint_32(bgr.height()), level);
    } else {
        qstrncpy(state.message, "out of memory", sizeof state.message);
    }
    // Runs after success and failure alike; a png or info that could not be created is passed as
    // null, which libpng skips.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok) {
        if (error)
            *error = QString::fromLatin1(state.message);
        return std::nullopt;
    }
    return out;
}

int WritePngFile(const QString& path, const QImage& picture, int level)
{
    const std::optional<QByteArray> bytes = EncodePng(picture, level);
    if (!bytes)
        return EINVAL;
    return writeFileAtomically(path, *bytes);
}

}  // namespace corvala
