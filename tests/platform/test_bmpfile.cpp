// Bitmap files: pictures keep their file's pixel format, 24-bit pictures go
// through a file byte for byte, and broken or forged files are refused
// before any pixel is read (a seeded mutation run stands in for a fuzzer).

#include "platform/bmpfile.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <random>

using namespace corvala;

namespace {
// Fills each row byte by byte, so x counts colour bytes rather than pixels: byte 2 of row 1 is (14
// + 13) % 251 = 27. The differing steps for x and y make swapped channels or shifted rows show up
// in a comparison. Padding bytes beyond width * 3 are left unset.
QImage patternPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < width * 3; ++x)
            row[x] = uchar((x * 7 + y * 13) % 251);
    }
    return picture;
}

// Stores the value in place, lowest byte first, as BMP headers require: 40 becomes 28 00 00 00 in
// hex. The array must already hold at + 4 bytes.
void put32(QByteArray& bytes, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// A 2 x 2 picture in a hand-made file of another depth.
QByteArray handMade(int bitCount, std::uint32_t compression, const QByteArray& extra, const QByteArray& pixels,
                    int height = 2)
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header. Fields not set below stay
    // zero, including the colour count at offset 46, where zero means the full palette for the
    // depth.
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, std::uint32_t(54 + extra.size() + pixels.size()));
    // The pixel offset skips the extra bytes, which puts a palette or the colour masks between
    // header and pixels.
    put32(bytes, 10, std::uint32_t(54 + extra.size()));
    put32(bytes, 14, 40);
    put32(bytes, 18, 2);
    // A negative height wraps to its two's complement form, so -1 is stored as 0xFFFFFFFF and
    // marks top-down rows.
    put32(bytes, 22, std::uint32_t(height));
    bytes[26] = 1;
    bytes[28] = char(bitCount);
    put32(bytes, 30, compression);
    return bytes + extra + pixels;
}
}  // namespace

TEST(BmpFile, TwentyFourBitPicturesGoThroughAFileByteForByte)
{
    // These widths cover every possible row padding: 3, 6, 9 and 12 colour bytes need 1, 2, 3 and
    // 0 bytes of filling.
    for (int width : {1, 2, 3, 4, 5, 640}) {
        const QImage picture = patternPicture(width, 3);
        const QString path = QDir::current().filePath(QStringLiteral("p%1.bmp").arg(width));
        ASSERT_FALSE(WriteBmpFile(path, picture));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // Row length is rounded up to a multiple of four: width 5 gives 15 bytes, stored as 16, so
        // three rows and the headers make 102.
        EXPECT_EQ(written.size(), 54 + (width * 3 + 3) / 4 * 4 * 3);

        const BmpResult read = ReadBmpFile(path);
        // A failed read leaves a null picture, whose format is invalid, so this check also catches
        // refusal and prints the reason.
        ASSERT_EQ(read.picture.format(), QImage::Format_BGR888) << read.error.toStdString();
        EXPECT_EQ(read.picture, picture);
        // Encoding again must give identical bytes, so the row padding in the file cannot depend
        // on leftover memory in the picture.
        EXPECT_EQ(EncodeBmp(read.picture), written);
        // Qt's own reader agrees on every pixel.
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_BGR888), picture);
    }
}

TEST(BmpFile, OtherDepthsKeepTheirPixelFormat)
{
    // Rows are bottom-up; each row is padded to four bytes.
    const QByteArray palette = QByteArray::fromHex("0000ff00" "00ff0000");  // red, green
    // The highest bit is the leftmost pixel. The first stored row, 0x40, starts with bits 01 and
    // is the bottom one: red, then green. 0x80 gives the top row, green then red.
    const QByteArray oneBit = handMade(1, 0, palette, QByteArray::fromHex("40000000" "80000000"));
    const BmpResult indexed = DecodeBmp(oneBit);
    ASSERT_EQ(indexed.picture.format(), QImage::Format_Indexed8) << indexed.error.toStdString();
    EXPECT_EQ(indexed.picture.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(indexed.picture.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(indexed.picture.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(indexed.picture.pixel(1, 1), qRgb(0, 255, 0));

    // Each pixel is stored blue, green, red, unused, so 0a141e00 reads as red 30, green 20, blue
    // 10 at the bottom left.
    const QByteArray rgb32 = handMade(32, 0, {}, QByteArray::fromHex("0a141e00" "28323c00" "01020300" "04050600"));
    const BmpResult wide = DecodeBmp(rgb32);
    ASSERT_EQ(wide.picture.format(), QImage::Format_RGB32) << wide.error.toStdString();
    EXPECT_EQ(wide.picture.pixel(0, 1), qRgb(30, 20, 10));
    EXPECT_EQ(wide.picture.pixel(1, 0), qRgb(6, 5, 4));

    // 5-6-5 bit fields; top-down rows (negative height).
    const QByteArray masks = QByteArray::fromHex("00f80000" "e0070000" "1f000000");
    // Height -1 means a single top-down row: the little-endian words 0xF800 and 0x07E0 are pure
    // red and pure green. The last four bytes lie after that row and must not cause a refusal.
    const BmpResult fields = DecodeBmp(handMade(16, 3, masks, QByteArray::fromHex("00f8e007" "1f000000"), -1));
    ASSERT_EQ(fields.picture.format(), QImage::Format_RGB16) << fields.error.toStdString();
    EXPECT_EQ(fields.picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(fields.picture.pixel(1, 0), qRgb(0, 255, 0));
}

TEST(BmpFile, BrokenAndForgedFilesAreRefusedWithAReason)
{
    // The forged headers below start from this file, and the assertion that it decodes shows that
    // a refusal comes from the change made to it.
    const QByteArray good = EncodeBmp(patternPicture(4, 4));
    ASSERT_FALSE(DecodeBmp(good).picture.isNull());
    const auto with = [&](int at, std::uint32_t value) {
        QByteArray bytes = good;
        put32(bytes, at, value);
        return bytes;
    };
    // Some cases rest on arithmetic: width 30000 would need 360000 pixel bytes from a 102-byte
    // file, 0x80000000 has no positive counterpart in 32 bits, and 0x0101 claims 257 colours where
    // 8 bits allow 256. In the last case a zero count implies 256 entries, or 1024 bytes, which
    // the file lacks.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"a PNG", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")},
        {"cut short", good.left(good.size() - 1)},
        {"header only", good.left(30)},
        {"header size beyond the file", with(14, 4000)},
        {"unknown header size", with(14, 20)},
        {"pixel offset beyond the file", with(10, 0xFFFFFFF0)},
        {"pixel offset inside the header", with(10, 20)},
        {"zero width", with(18, 0)},
        {"negative width", with(18, 0xFFFFFFFF)},
        {"huge height", with(22, 0x7FFFFFFF)},
        {"most negative height", with(22, 0x80000000)},
        {"huge size claimed by a small file", with(18, 30000)},
        {"RLE compression", with(30, 1)},
        {"bits per pixel 7", with(28, 7)},
        {"two planes", with(26, 2)},
        {"more colours than the depth has", handMade(8, 0, QByteArray(4, '\0'), QByteArray(8, '\0')).replace(46, 4, QByteArray::fromHex("01010000"))},
        {"palette beyond the pixels", handMade(8, 0, {}, QByteArray(8, '\0'))},
    };
    for (const auto& [name, bytes] : cases) {
        const BmpResult result = DecodeBmp(bytes);
        EXPECT_TRUE(result.picture.isNull()) << name;
        EXPECT_FALSE(result.error.isEmpty()) << name;
    }
    EXPECT_FALSE(ReadBmpFile(QStringLiteral("missing.bmp")).error.isEmpty());
}

// Random damage to valid files of every depth: each is either refused or read
// in full, never read beyond its bytes (the sanitizer build watches).
TEST(BmpFile, DamagedFilesNeverReadBeyondTheirBytes)
{
    const QByteArray palette(8 * 4, '\x40');
    const QByteArray seeds[] = {
        EncodeBmp(patternPicture(5, 3)),
        handMade(1, 0, palette.left(8), QByteArray(8, '\x55')),
        handMade(4, 0, palette.left(64), QByteArray(8, '\x12')),
        handMade(16, 3, QByteArray::fromHex("007c0000" "e0030000" "1f000000"), QByteArray(8, '\x33')),
        handMade(32, 0, {}, QByteArray(16, '\x77')),
    };
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 random(30);
    int read = 0;
    for (int round = 0; round < 200000; ++round) {
        // Each round damages a fresh copy, so changes do not pile up across rounds; the five seeds
        // get 40000 rounds each.
        QByteArray bytes = seeds[round % std::size(seeds)];
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const auto at = qsizetype(random() % std::uint32_t(bytes.size()));
            switch (random() % 4) {
            case 0: bytes[at] = char(random()); break;
            case 1: bytes[at] = char(bytes[at] ^ (1 << (random() % 8))); break;
            case 2: bytes.truncate(at); break;
            // These values set the top bit, which turns a signed field negative when they land on
            // its highest byte.
            default: bytes[at] = char(random() % 2 ? 0xFF : 0x80); break;
            }
            // Truncation at position 0 empties the array, and the next change would then take a
            // remainder by zero.
            if (bytes.isEmpty())
                break;
        }
        const BmpResult result = DecodeBmp(bytes);
        // Exactly one of the two must hold: a picture without an error, or an error without a
        // picture.
        EXPECT_NE(result.picture.isNull(), result.error.isEmpty());
        read += result.picture.isNull() ? 0 : 1;
    }
    // A decoder that refused everything would satisfy each round, so at least one damaged file has
    // to be read.
    EXPECT_GT(read, 0);
}
