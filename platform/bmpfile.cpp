/*
 * Decodes bitmap bytes into a QImage and encodes a QImage back into bitmap bytes. Decoding is a
 * fixed sequence: read the header fields, check them, prove that the pixel block lies inside the
 * data, then load the palette or channel masks and convert row by row. The order matters, because
 * the row helpers and the byte accessors check no bounds themselves and rely on the earlier steps.
 * The first failure ends decoding with a null picture and a message. Encoding writes one header
 * layout, rows bottom-up, and hands the finished bytes to the atomic file writer.
 */
#include "platform/bmpfile.h"

#include "platform/atomicfile.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace corvala {

namespace {
constexpr int kFileHeaderSize = 14;
// The 12-byte header has 16-bit sizes and 3-byte palette entries; headers from 40 bytes up have
// 32-bit sizes and 4-byte entries.
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
// A side beyond this is no picture a camera or the program makes; refusing it
// keeps a forged header from asking for gigabytes.
constexpr std::int64_t kMaxSide = 32768;

// Keeps a reference, so the byte array must outlive the reader. The accessors do not check their
// offset: call has() for the range first.
struct Reader {
    const QByteArray& bytes;

    // Takes 64-bit values so that adding two 32-bit fields from a file cannot wrap round and pass
    // the test.
    bool has(std::int64_t offset, std::int64_t count) const
    {
        return offset >= 0 && count >= 0 && offset + count <= bytes.size();
    }
    // The cast to an unsigned byte stops values from 0x80 up being sign-extended before u16 and
    // u32 combine them, lowest byte first.
    std::uint32_t u8(std::int64_t at) const { return std::uint8_t(bytes[qsizetype(at)]); }
    std::uint32_t u16(std::int64_t at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(std::int64_t at) const { return u16(at) | u16(at + 2) << 16; }
    std::int32_t i32(std::int64_t at) const { return std::int32_t(u32(at)); }
    const uchar* at(std::int64_t offset) const
    {
        return reinterpret_cast<const uchar*>(bytes.constData()) + offset;
    }
};

// Sizes are 64-bit so that unsigned 16-bit and signed 32-bit fields both fit, and negating a
// top-down height cannot overflow.
struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows top-down
    std::uint32_t planes = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t coloursUsed = 0;
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue
    // Counted from the start of the file; also the lowest offset at which pixels may begin.
    std::int64_t paletteAt = 0;
    int paletteEntrySize = 4;
};

BmpResult refused(const QString& why)
{
    return {QImage(), why};
}

// One colour channel of a bit-field picture: where it sits and how wide it is.
struct Channel {
    int shift = 0;
    int bits = 0;

    static Channel of(std::uint32_t mask)
    {
        // An absent channel must return here: counting the zeros of 0 gives 32, and shifting a
        // 32-bit value by 32 is undefined. For 0xF800 the result is shift 11, 5 bits.
        if (mask == 0)
            return {};
        const int shift = std::countr_zero(mask);
        return {shift, std::countr_one(mask >> shift)};
    }
    std::uint32_t value(std::uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        // The mask is built in 64 bits because a channel may be 32 bits wide. Wide channels then
        // keep their top 8 bits (10-bit 1023 becomes 255); a 5-bit 16 becomes 16 * 255 / 31 = 131.
        const auto raw = std::uint32_t((pixel >> shift) & ((std::uint64_t(1) << bits) - 1u));
        if (bits >= 8)
            return raw >> (bits - 8);
        // Spread a narrow channel over 0..255 as Windows does (full scale stays full).
        return raw * 255u / ((1u << bits) - 1u);
    }
};

std::optional<QString> readHeader(const Reader& r, Header& h)
{
    // Covers the 14-byte file header and the 4-byte size field behind it, so the pixel offset at
    // byte 10 can also be read later without another check.
    if (!r.has(0, kFileHeaderSize + 4) || r.u8(0) != 'B' || r.u8(1) != 'M')
        return QStringLiteral("Bitmap image is not valid");
    h.size = r.u32(kFileHeaderSize);
    // Once the whole declared header is known to be present, the fixed offsets below need no
    // checks: the last field read ends at byte 50, and a 40-byte header ends at 54.
    if (!r.has(kFileHeaderSize, h.size))
        return QStringLiteral("Bitmap image is not valid: the header is cut off");
    if (h.size == kCoreHeaderSize) {
        h.width = r.u16(18);
        h.height = r.u16(20);
        h.planes = r.u16(22);
        h.bitCount = r.u16(24);
        h.paletteEntrySize = 3;
    } else if (h.size >= kInfoHeaderSize && h.size <= 1024) {
        h.width = r.i32(18);
        h.height = r.i32(22);
        h.planes = r.u16(26);
        h.bitCount = r.u16(28);
        h.compression = r.u32(30);
        h.coloursUsed = r.u32(46);
    } else {
        return QStringLiteral("Bitmap image is not valid: unknown header size %1").arg(h.size);
    }
    h.paletteAt = kFileHeaderSize + std::int64_t(h.size);
    if (h.compression == kBiBitfields) {
        // The masks follow a plain info header and are part of the longer ones.
        const std::int64_t masksAt = kFileHeaderSize + kInfoHeaderSize;
        if (!r.has(masksAt, 12))
            return QStringLiteral("Bitmap image is not valid: the colour masks are cut off");
        for (int i = 0; i < 3; ++i)
            h.masks[i] = r.u32(masksAt + 4 * i);
        // With the 40-byte header the three masks lie between header and palette, so the palette
        // moves from 54 to 66. Longer headers already count them in their size.
        if (h.size == kInfoHeaderSize)
            h.paletteAt += 12;
    }
    return std::nullopt;
}

// Limits the values the later steps calculate with: the sides fit an int, and the bit count is one
// that the row helpers can handle.
std::optional<QString> checkHeader(const Header& h)
{
    if (h.width <= 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide || h.height < -kMaxSide)
        return QStringLiteral("Bitmap image is not valid: size %1 x %2").arg(h.width).arg(h.height);
    if (h.planes != 1)
        return QStringLiteral("Bitmap image is not valid: %1 planes").arg(h.planes);
    switch (h.bitCount) {
    case 1: case 4: case 8: case 24:
        if (h.compression != kBiRgb)
            return QStringLiteral("Unsupported bitmap compression %1").arg(h.compression);
        break;
    case 16: case 32:
        if (h.compression != kBiRgb && h.compression != kBiBitfields)
            return QStringLiteral("Unsupported bitmap compression %1").arg(h.compression);
        if (h.size == kCoreHeaderSize)
            return QStringLiteral("Bitmap image is not valid: %1 bits per pixel").arg(h.bitCount);
        break;
    default:
        return QStringLiteral("Bitmap image is not valid: %1 bits per pixel").arg(h.bitCount);
    }
    // readPalette allocates 1 << bitCount entries and fills coloursUsed of them, so a larger count
    // would write past the table. At 4 bits, 16 passes and 17 is refused.
    if (h.bitCount <= 8 && h.coloursUsed > (1u << h.bitCount))
        return QStringLiteral("Bitmap image is not valid: %1 colours").arg(h.coloursUsed);
    return std::nullopt;
}

// Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits are 120 bits: (120 + 31) / 32 =
// 4 words, so 16 bytes, of which 15 hold pixels.
std::int64_t strideOf(std::int64_t width, std::uint32_t bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

// The palette, padded with black to every index the pixels can name, so a
// stray index never reads beyond the table.
std::optional<QList<QRgb>> readPalette(const Reader& r, const Header& h, std::int64_t pixelsAt)
{
    // A count of 0 means a full palette: at 4 bits, 16 entries of 4 bytes, 64 bytes in all. They
    // must end before the pixels start.
    const int count = h.coloursUsed ? int(h.coloursUsed) : 1 << h.bitCount;
    const std::int64_t bytes = std::int64_t(count) * h.paletteEntrySize;
    if (!r.has(h.paletteAt, bytes) || h.paletteAt + bytes > pixelsAt)
        return std::nullopt;
    QList<QRgb> table(1 << h.bitCount, qRgb(0, 0, 0));
    for (int i = 0; i < count; ++i) {
        const std::int64_t at = h.paletteAt + std::int64_t(i) * h.paletteEntrySize;
        // Entries are stored blue, green, red; a fourth byte, if there is one, is skipped.
        table[i] = qRgb(int(r.u8(at + 2)), int(r.u8(at + 1)), int(r.u8(at)));
    }
    return table;
}

void readIndexedRow(const uchar* source, uchar* target, int width, std::uint32_t bitCount)
{
    const int perByte = 8 / int(bitCount);
    const uchar mask = uchar((1 << bitCount) - 1);
    for (int x = 0; x < width; ++x) {
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0; at 1 bit, x = 0 shifts by 7.
        const int shift = 8 - int(bitCount) * (x % perByte + 1);
        target[x] = uchar((source[x / perByte] >> shift) & mask);
    }
}

void readFieldRow(const uchar* source, QRgb* target, int width, std::uint32_t bitCount, const Channel (&c)[3])
{
    const int step = int(bitCount) / 8;
    for (int x = 0; x < width; ++x) {
        const uchar* p = source + std::ptrdiff_t(x) * step;
        std::uint32_t pixel = p[0] | std::uint32_t(p[1]) << 8;
        // A 16-bit pixel has only two bytes; reading four would run past the row at its end.
        if (step == 4)
            pixel |= std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        target[x] = qRgb(int(c[0].value(pixel)), int(c[1].value(pixel)), int(c[2].value(pixel)));
    }
}

QImage::Format formatOf(const Header& h, const std::uint32_t (&masks)[3])
{
    switch (h.bitCount) {
    case 24:
        return QImage::Format_BGR888;
    case 16:
        // Only these two exact layouts have a matching 16-bit QImage format. Other 16-bit masks
        // are widened to 32 bits by readFieldRow.
        if (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F)
            return QImage::Format_RGB555;
        if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F)
            return QImage::Format_RGB16;
        return QImage::Format_RGB32;
    case 32:
        return QImage::Format_RGB32;
    default:
        return QImage::Format_Indexed8;
    }
}
}  // namespace

BmpResult DecodeBmp(const QByteArray& bytes)
{
    const Reader r{bytes};
    Header h;
    if (auto error = readHeader(r, h))
        return refused(*error);
    if (auto error = checkHeader(h))
        return refused(*error);

    const std::int64_t pixelsAt = r.u32(10);
    const std::int64_t stride = strideOf(h.width, h.bitCount);
    const std::int64_t rows = h.height < 0 ? -h.height : h.height;
    // Checked before the picture is allocated, so a small file claiming huge sides is refused
    // without taking the memory. At the largest sides the product is 4 GiB, which fits in 64 bits.
    if (pixelsAt < h.paletteAt || !r.has(pixelsAt, stride * rows))
        return refused(QStringLiteral("Bitmap image is not valid: the pixels are cut off"));

    std::uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
    // Without bit fields the header carries no masks, so the standard ones are filled in: 5-5-5
    // for 16 bits, 8-8-8 for 32.
    if (h.compression == kBiRgb && h.bitCount == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (h.compression == kBiRgb && h.bitCount == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    const QImage::Format format = formatOf(h, masks);
    QImage picture(int(h.width), int(rows), format);
    if (picture.isNull())
        return refused(QStringLiteral("Out of memory for a picture of %1 x %2").arg(h.width).arg(rows));
    if (h.bitCount <= 8) {
        const std::optional<QList<QRgb>> palette = readPalette(r, h, pixelsAt);
        if (!palette)
            return refused(QStringLiteral("Bitmap image is not valid: the palette is cut off"));
        picture.setColorTable(*palette);
    }
    const Channel channels[3] = {Channel::of(masks[0]), Channel::of(masks[1]), Channel::of(masks[2])};
    // These formats hold pixels in the file's own byte order, so rows are copied unchanged, which
    // also keeps the 5- and 6-bit values unrounded.
    const bool copyRows = format == QImage::Format_BGR888 || format == QImage::Format_RGB555
                          || format == QImage::Format_RGB16;
    for (std::int64_t y = 0; y < rows; ++y) {
        // A positive height means the bottom row comes first: with 3 rows, picture row 0 is file
        // row 2.
        const std::int64_t fileRow = h.height < 0 ? y : rows - 1 - y;
        const uchar* source = r.at(pixelsAt + fileRow * stride);
        uchar* target = picture.scanLine(int(y));
        if (copyRows)
            std::memcpy(target, source, size_t(h.width * h.bitCount / 8));
        else if (h.bitCount <= 8)
            readIndexedRow(source, target, int(h.width), h.bitCount);
        else
            readFieldRow(source, reinterpret_cast<QRgb*>(target), int(h.width), h.bitCount, channels);
    }
    return {picture, QString()};
}

BmpResult ReadBmpFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    return DecodeBmp(file.readAll());
}

namespace {
// Writes the low byte first by shifting, so the result does not depend on the host's byte order.
void put16(QByteArray& out, std::uint32_t v)
{
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
}  // namespace

QByteArray EncodeBmp(const QImage& source)
{
    // Shares the caller's pixels; only the conversion to 24 bits makes new ones, and the source
    // stays unchanged.
    QImage picture = source;
    int bitCount = 24;
    if (picture.format() == QImage::Format_Indexed8) {
        bitCount = 8;
    } else if (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32) {
        bitCount = 32;
    } else if (picture.format() != QImage::Format_BGR888) {
        picture = picture.convertToFormat(QImage::Format_BGR888);
    }
    const int width = picture.width();
    const int height = picture.height();
    const std::int64_t stride = strideOf(width, std::uint32_t(bitCount));
    const QList<QRgb> palette = bitCount == 8 ? picture.colorTable() : QList<QRgb>();
    // 54 for a picture without palette, 54 + 256 * 4 = 1078 with a full one.
    const std::uint32_t pixelsAt = kFileHeaderSize + kInfoHeaderSize + std::uint32_t(palette.size()) * 4;
    const std::uint32_t imageSize = std::uint32_t(stride * height);

    QByteArray out;
    out.reserve(qsizetype(pixelsAt + imageSize));
    out.append("BM");
    // The order of these writes is the file layout. DecodeBmp finds the fields by fixed offset
    // (pixel start at 10, width at 18, colour count at 46), so none may be moved or dropped.
    put32(out, pixelsAt + imageSize);
    put32(out, 0);
    put32(out, pixelsAt);
    put32(out, kInfoHeaderSize);
    put32(out, std::uint32_t(width));
    // Written as a positive number, which declares the rows bottom-up; the loop below therefore
    // starts at the last row.
    put32(out, std::uint32_t(height));
    put16(out, 1);
    put16(out, std::uint32_t(bitCount));
    put32(out, kBiRgb);
    put32(out, imageSize);
    put32(out, 0);
    put32(out, 0);
    put32(out, std::uint32_t(palette.size()));
    put32(out, 0);
    for (QRgb colour : palette) {
        out.append(char(qBlue(colour))).append(char(qGreen(colour))).append(char(qRed(colour))).append('\0');
    }
    const int rowBytes = width * bitCount / 8;
    // Between 0 and 3 bytes, and empty for 32-bit rows.
    const QByteArray padding(qsizetype(stride - rowBytes), '\0');
    for (int y = height - 1; y >= 0; --y) {
        const char* row = reinterpret_cast<const char*>(picture.constScanLine(y));
        if (bitCount == 32) {
            // The fourth byte is reserved in a plain 32-bit bitmap.
            for (int x = 0; x < width; ++x)
                out.append(row + 4 * x, 3).append('\0');
        } else {
            out.append(row, rowBytes);
        }
        out.append(padding);
    }
    return out;
}

std::optional<QString> WriteBmpFile(const QString& path, const QImage& picture)
{
    // Refused here because EncodeBmp would still produce a 54-byte header of size 0 x 0, which
    // would replace an existing file and which DecodeBmp rejects.
    if (picture.isNull())
        return QStringLiteral("Cannot write an empty picture to \"%1\"").arg(path);
    const int error = writeFileAtomically(path, EncodeBmp(picture));
    if (error != 0)
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
    return std::nullopt;
}

}  // namespace corvala
