// The threaded PNG encoder against libpng's reader: the pixels come back, and
// the bytes are the same whatever the number of threads or the way the rows
// are handed in.
#include "host/png_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Rows lie one after another without padding, so pixels holds width * height * channels bytes. The
// default is the empty picture that decode() gives back when the header cannot be read.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<std::uint8_t> pixels;
};

// Runs of colours, a repeated row, noise: every filter gets its turn.
Picture pattern(int width, int height, int channels) {
    Picture p{width, height, channels, {}};
    p.pixels.resize(static_cast<std::size_t>(width) * height * channels);
    // The seed is fixed, so equal arguments give equal pictures and encodings of them can be
    // compared byte for byte.
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // The generator steps for every sample, used or not, and wraps at 32 bits. The
                // noise takes its top byte because the low bits of such a generator repeat
                // quickly.
                noise = noise * 1103515245u + 12345u;
                const std::size_t i = (static_cast<std::size_t>(y) * width + x) * channels + c;
                // This test comes first and wins when both match: row 24 copies row 23 although 24
                // % 7 is 3. The first copying row is 4, so there is always a row above, and here
                // it repeats the noise of row 3. Elsewhere runs are nine pixels wide: x 20, y 8,
                // channel 1 gives (2 + 2) * 40 + 70 = 230.
                if (y % 5 == 4)
                    p.pixels[i] = p.pixels[i - static_cast<std::size_t>(width) * channels];
                else if (y % 7 == 3)
                    p.pixels[i] = static_cast<std::uint8_t>(noise >> 24);
                else
                    p.pixels[i] = static_cast<std::uint8_t>((x / 9 + y / 4) * 40 + c * 70);
            }
    return p;
}

// The position must be at the end of the file on entry, since it is taken as the length. A short
// read gives an empty result, which callers treat as a failure.
std::vector<std::uint8_t> contents(std::FILE* file) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::ftell(file)));
    std::rewind(file);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    return bytes;
}

// Threads of the caller's that do the encoder's work, as the poster's
// computing threads do, until the last rows are handed over.
class Helpers {
public:
    // The threads start at once and keep using the encoder, which must outlive this object.
    Helpers(host::PngEncoder& encoder, int count) : encoder_(encoder) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] {
                for (;;) {
                    // The mark is taken before looking for work. Taken after help() had found
                    // nothing, it could already cover a wake-up this thread had not acted on, and
                    // the wait might then miss it.
                    const std::uint64_t mark = encoder_.helperMark();
                    if (encoder_.help()) continue;
                    // The flag is looked at only when help() finds nothing, so a thread does not
                    // leave while it can still get work.
                    if (handedOver_.load()) return;
                    encoder_.waitForWork(mark);
                }
            });
    }
    // This also covers an early exit. After an explicit stop() the thread list is empty, so the
    // second call joins nothing.
    ~Helpers() { stop(); }
    void stop() {
        // The flag must be set before the wake-up: a thread woken first could still read false and
        // go back to waiting.
        handedOver_.store(true);
        encoder_.wakeHelpers();
        for (std::thread& thread : threads_) thread.join();
        threads_.clear();
    }

private:
    host::PngEncoder& encoder_;
    // It is never reset, so one Helpers object serves a single picture.
    std::atomic<bool> handedOver_{false};
    std::vector<std::thread> threads_;
};

// The file's bytes, the rows handed in `batch` rows at a time (the last
// call short), or nothing when the encoder refuses; with `helpers`, the
// encoder has no threads of its own and that many threads help.
std::vector<std::uint8_t> encode(const Picture& p, int threads, int batch, int pixelsPerMeter = 0, int helpers = 0) {
    std::FILE* file = std::tmpfile();
    host::PngEncoder encoder(helpers > 0 ? helpers : threads,
                             helpers > 0 ? host::PngWorkers::Helpers : host::PngWorkers::Own);
    const std::size_t rowBytes = static_cast<std::size_t>(p.width) * p.channels;
    bool ok = encoder.start(file, host::PngLayout{p.width, p.height, p.channels, pixelsPerMeter});
    // Declared after the encoder and so destroyed before it, as its threads hold a reference to
    // it. With helpers at 0 it starts no threads.
    Helpers helping(encoder, helpers);
    for (int first = 0; ok && first < p.height; first += batch) {
        const int rows = std::min(batch, p.height - first);
        // The first row of a batch chooses the overload, so odd batch sizes alternate between the
        // two: a batch of 3 starts at rows 0, 3, 6. Batches of 64 start at even rows only and
        // always pass a pointer.
        if (first % 2 == 0) {
            ok = encoder.writeRows(p.pixels.data() + first * rowBytes, rows, rowBytes);
        } else {
            // The index counts from the start of this call, hence the added first. The lambda
            // refers to locals of this loop, so it must not be called after writeRows returns.
            ok = encoder.writeRows(rows, [&](int index, std::uint8_t* out) {
                std::memcpy(out, p.pixels.data() + (first + index) * rowBytes, rowBytes);
            });
        }
    }
    // The helpers are joined even when a call failed, and before finish(), which therefore runs
    // without them.
    helping.stop();
    ok = ok && encoder.finish();
    std::vector<std::uint8_t> bytes = ok ? contents(file) : std::vector<std::uint8_t>{};
    std::fclose(file);
    return bytes;
}

// A failure shows as a zero size or as empty pixels, so the caller's comparison with the original
// fails without a separate error result.
Picture decode(const std::vector<std::uint8_t>& bytes, int channels) {
    png_image png;
    // libpng's simplified reader requires the structure to be zeroed and its version set before
    // reading begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return p;
    // The format is set between the two read calls: it decides the buffer size below and what
    // libpng converts to. The row stride of 0 further down means tightly packed rows, as Picture
    // keeps them.
    png.format = channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    p.width = static_cast<int>(png.width);
    p.height = static_cast<int>(png.height);
    p.channels = channels;
    p.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, p.pixels.data(), 0, nullptr)) p.pixels.clear();
    return p;
}

TEST(PngEncoder, PixelsComeBackAndBytesDoNotDependOnThreadsOrBatches) {
    struct Case {
        int width, height, channels;
    };
    // One pixel; a piece of many rows; wide rows, one per piece; heights
    // that end inside a piece; grey.
    for (const Case c :
         {Case{1, 1, 3}, Case{640, 480, 3}, Case{70000, 3, 3}, Case{33, 1001, 3}, Case{2550, 97, 1}, Case{5, 5, 1}}) {
        const Picture picture = pattern(c.width, c.height, c.channels);
        // One thread and a single call with all rows make the reference; every other combination
        // must match its bytes.
        const std::vector<std::uint8_t> reference = encode(picture, 1, c.height);
        ASSERT_FALSE(reference.empty()) << c.width << "x" << c.height;
        const Picture back = decode(reference, c.channels);
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        EXPECT_TRUE(back.pixels == picture.pixels) << c.width << "x" << c.height;
        // Zero threads must work too. For 1001 rows, batches of 64 end with a short call of 41.
        for (const int threads : {0, 2, 7})
            for (const int batch : {1, 3, 64, c.height})
                EXPECT_TRUE(encode(picture, threads, batch) == reference)
                    << c.width << "x" << c.height << " threads " << threads << " batch " << batch;
        for (const int helpers : {2, 5})
            EXPECT_TRUE(encode(picture, 0, 64, 0, helpers) == reference)
                << c.width << "x" << c.height << " helpers " << helpers;
    }
}

TEST(PngEncoder, OneEncoderWritesPictureAfterPictureAsFreshOnesDo) {
    // The encoder is shared by all three pictures, so anything left from one would show in the
    // next one's bytes.
    host::PngEncoder encoder(4);
    // Wide, then narrow and grey (other pieces, buffers and threads), then wide again.
    for (const Picture& picture : {pattern(3000, 40, 3), pattern(33, 1001, 1), pattern(640, 480, 3)}) {
        std::FILE* file = std::tmpfile();
        const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * picture.channels;
        ASSERT_TRUE(encoder.start(file, host::PngLayout{picture.width, picture.height, picture.channels, 0}));
        ASSERT_TRUE(encoder.writeRows(picture.pixels.data(), picture.height, rowBytes));
        ASSERT_TRUE(encoder.finish());
        // The bytes are compared with those of a new encoder using one thread, so neither reuse
        // nor the four threads may leave a mark.
        EXPECT_TRUE(contents(file) == encode(picture, 1, picture.height)) << picture.width << "x" << picture.height;
        std::fclose(file);
    }
}

TEST(PngEncoder, ARowMakerThatFailsFailsThePictureAndNothingHangs) {
    const Picture picture = pattern(3000, 100, 3);
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    for (const int threads : {1, 4})
        for (const bool outOfMemory : {true, false})
            for (const bool finished : {true, false}) {
                std::FILE* file = std::tmpfile();
                host::PngEncoder encoder(threads);
                ASSERT_TRUE(encoder.start(file, host::PngLayout{picture.width, picture.height, 3, 0}));
                // The three calls hand over 30 + 40 + 30 = 100 rows, exactly the height, so a
                // wrong row count cannot be what makes the picture fail. The row that throws is 30
                // + 25 = 55.
                ASSERT_TRUE(encoder.writeRows(picture.pixels.data(), 30, rowBytes));
                EXPECT_FALSE(encoder.writeRows(40, [&](int index, std::uint8_t* out) {
                    if (index == 25) {
                        // Both kinds of exception must end inside writeRows and come out as false;
                        // one that escaped would fail the test.
                        if (outOfMemory) throw std::bad_alloc();
                        throw std::runtime_error("no row");
                    }
                    std::memcpy(out, picture.pixels.data() + (30 + index) * rowBytes, rowBytes);
                }));
                // The failure sticks: good rows handed in later are refused as well.
                EXPECT_FALSE(encoder.writeRows(picture.pixels.data(), 30, rowBytes));
                // Given up on, or finished: either way false, and the encoder ends.
                if (finished) {
                    EXPECT_FALSE(encoder.finish());
                }
                std::fclose(file);
            }
}

TEST(PngEncoder, WritesTheResolutionWhenGiven) {
    const Picture picture = pattern(40, 30, 1);
    const std::vector<std::uint8_t> bytes = encode(picture, 3, 7, 11811);
    // IHDR is 8 + 4 + 4 + 13 + 4 bytes; pHYs follows with 11811 = 00002E23h.
    ASSERT_GT(bytes.size(), 33u + 21u);
    // Adding 4 skips the chunk's length field. The 13 bytes compared are the type, the two 4-byte
    // densities and the unit byte, where 1 means the metre.
    EXPECT_EQ(std::memcmp(bytes.data() + 33 + 4, "pHYs\0\0\x2E\x23\0\0\x2E\x23\x01", 13), 0);
    EXPECT_TRUE(decode(bytes, 1).pixels == picture.pixels);
}

TEST(PngEncoder, RefusesBadLayoutsAndMissingOrExtraRows) {
    std::FILE* file = std::tmpfile();
    const std::vector<std::uint8_t> row(30, 7);
    for (const host::PngLayout layout :
         {host::PngLayout{0, 5, 3, 0}, host::PngLayout{5, 0, 3, 0}, host::PngLayout{5, 5, 2, 0}}) {
        // After a refused start the encoder must stay unusable: rows and finish() are refused too.
        host::PngEncoder encoder(2);
        EXPECT_FALSE(encoder.start(file, layout));
        EXPECT_FALSE(encoder.writeRows(row.data(), 1, 0));
        EXPECT_FALSE(encoder.finish());
    }
    host::PngEncoder missing(2);
    ASSERT_TRUE(missing.start(file, host::PngLayout{10, 3, 3, 0}));
    // A row step of 0 hands in the same 30 bytes (10 pixels of 3 channels) for each row, so one
    // row of storage is enough. Two rows of three are accepted, and only finish() can tell that
    // one is missing.
    ASSERT_TRUE(missing.writeRows(row.data(), 2, 0));
    EXPECT_FALSE(missing.finish());

    host::PngEncoder extra(2);
    ASSERT_TRUE(extra.start(file, host::PngLayout{10, 3, 3, 0}));
    // Four rows for a height of three are refused at once, and finish() fails afterwards.
    EXPECT_FALSE(extra.writeRows(row.data(), 4, 0));
    EXPECT_FALSE(extra.finish());
    std::fclose(file);
}

}  // namespace
