#include "png_writer.hpp"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace tilerise::desktop {
namespace {

// Compressed bytes gathered into one IDAT chunk before it is written.
constexpr size_t kChunkBytes = 64 * 1024;

std::array<unsigned char, 4> U32(uint32_t v) {
    return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

class PngFile {
  public:
    explicit PngFile(FILE* f) : f_(f) {}

    bool Put(const void* data, size_t size) {
        ok_ = ok_ && std::fwrite(data, 1, size, f_) == size;
        return ok_;
    }
    bool Chunk(const char type[4], const unsigned char* data, size_t size) {
        const auto length = U32(static_cast<uint32_t>(size));
        uLong crc = crc32(0L, Z_NULL, 0);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(type), 4);
        if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
        const auto sum = U32(static_cast<uint32_t>(crc));
        return Put(length.data(), 4) && Put(type, 4) && (size == 0 || Put(data, size)) &&
               Put(sum.data(), 4);
    }

  private:
    FILE* f_;
    bool ok_ = true;
};

}  // namespace

bool WritePng(int width, int height, const PngRowSource& rows, const std::string& path,
              std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr && error->empty()) *error = why;
        return false;
    };
    if (width <= 0 || height <= 0) return fail("no picture");
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (f == nullptr) return fail("cannot open " + path);
    PngFile png(f.get());

    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.Put(signature, sizeof signature);
    const auto w = U32(static_cast<uint32_t>(width));
    const auto h = U32(static_cast<uint32_t>(height));
    // 8 bits, RGBA, deflate, no filter, no interlace.
    const std::array<unsigned char, 13> header{w[0], w[1], w[2], w[3], h[0], h[1], h[2],
                                               h[3], 8,    6,    0,    0,    0};
    png.Chunk("IHDR", header.data(), header.size());

    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return fail("cannot compress the picture");
    struct End {
        z_stream* z;
        ~End() { deflateEnd(z); }
    } end{&z};
    // Each row: filter byte 0, then the pixels.
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4 + 1, 0);
    std::vector<unsigned char> packed(kChunkBytes);
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    auto flushChunk = [&] {
        const size_t n = packed.size() - z.avail_out;
        if (n > 0 && !png.Chunk("IDAT", packed.data(), n)) return false;
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        return true;
    };
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        if (!last) {
            if (!rows(y, row.data() + 1, error))
                return fail("cannot read row " + std::to_string(y));
            z.next_in = row.data();
            z.avail_in = static_cast<uInt>(row.size());
        }
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            const int code = deflate(&z, flush);
            if (code == Z_STREAM_ERROR) return fail("cannot compress the picture");
            if (z.avail_out == 0) {
                if (!flushChunk()) return fail("cannot write " + path);
                continue;
            }
            if (last ? code == Z_STREAM_END : z.avail_in == 0) break;
        }
    }
    if (!flushChunk() || !png.Chunk("IEND", nullptr, 0)) return fail("cannot write " + path);
    if (std::fclose(f.release()) != 0) return fail("cannot write " + path);
    return true;
}

}  // namespace tilerise::desktop
