// The BMP row encoders.  RLE8 writes runs of equal bytes as (count, value) and stretches of
// different bytes as absolute items (0, count, bytes, a pad to an even length); RLE4 does the
// same with pairs of 4-bit pixels.  A literal of one or two pixels is cheaper as short runs.
#include <vector>

#include "draw/bmp_writer.h"

namespace {

// Packs one row at a time into the caller's buffer and keeps nothing between rows. ByteOutput
// appends and counts without checking the room, so the buffer must have the matching RowCapacity.
// EncodeRle8Row grows a run or a literal byte by byte and writes it out when the next byte does
// not fit. EncodeRle4Row gives rows of four pixels or more to Rle4Encoder, which works in pairs
// and looks one pair ahead. An item ends at 255 pixels at the latest, because its count is one
// byte.
class ByteOutput {
public:
    explicit ByteOutput(std::uint8_t* out) : out_(out) {}
    void Put(std::uint8_t b) { out_[n_++] = b; }
    void Put(std::int32_t b) { Put(static_cast<std::uint8_t>(b)); }
    std::int32_t Count() const { return n_; }

private:
    std::uint8_t* out_;
    std::int32_t n_ = 0;
};

// ----- RLE8 -----

void PutRle8Literal(ByteOutput* out, const std::uint8_t* b, std::int32_t start, std::int32_t n) {
    // After a 0, the values 0, 1 and 2 mean end of line, end of bitmap and a move, so an absolute
    // item needs at least three pixels.
    if (n <= 2) {
        for (std::int32_t j = 0; j < n; ++j) {
            out->Put(1);
            out->Put(b[start + j]);
        }
        return;
    }
    out->Put(0);
    out->Put(n);
    for (std::int32_t j = 0; j < n; ++j)
        out->Put(b[start + j]);
    if (n % 2 != 0) out->Put(0);
}

}  // namespace

// Rounds the bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 4 words or 16
// bytes.
std::int32_t BmpRowBytes(std::int32_t depth, std::int32_t width) {
    return (depth * width + 31) / 32 * 4;
}

// Two bytes a pixel at worst (pixels alone between runs cost a run of one each), and an absolute
// item's pad.
std::int32_t Rle8RowCapacity(std::int32_t width) {
    return 2 * width + 4;
}

// An absolute item of three pixels takes four bytes, a lone pixel two.
std::int32_t Rle4RowCapacity(std::int32_t width) {
    return 2 * width + 8;
}

// The pending item has n pixels, the last of them v; i is the next byte to read, and s is where a
// literal began. For 5 5 5 7 8 9 9 the run 3 5 goes out at the 7, the literal 1 7 1 8 at the
// second 9, and 2 9 after the loop.
std::int32_t EncodeRle8Row(const std::uint8_t* b, std::int32_t w, std::uint8_t* outBytes) {
    if (w <= 0) return 0;
    ByteOutput out(outBytes);
    std::uint8_t v = b[0];
    std::int32_t n = 1;
    std::int32_t s = 0;
    std::int32_t i = 1;
    bool run = w > 1 && b[1] == v;
    // After a full item: the next byte opens a fresh literal.
    auto startAfresh = [&] {
        // With the row used up, n stays 0 and the final flush writes nothing.
        n = 0;
        if (i < w) {
            s = i;
            v = b[i];
            ++i;
            n = 1;
        }
        run = false;
    };
    while (i < w) {
        if (run && b[i] == v) {
            ++i;
            ++n;
            if (n == 255) {
                out.Put(255);
                out.Put(v);
                startAfresh();
            }
        } else if (run) {
            out.Put(n);
            out.Put(v);
            s = i;
            v = b[i];
            ++i;
            n = 1;
            run = false;
        } else if (b[i] != v) {
            v = b[i];
            ++i;
            ++n;
            if (n == 255) {
                PutRle8Literal(&out, b, s, 255);
                startAfresh();
            }
        } else {
            // The literal's last byte starts a run.
            if (n > 1) {
                // The last pixel leaves the literal and becomes the first of the new run, which
                // therefore starts at 2.
                PutRle8Literal(&out, b, s, n - 1);
                s = i;
                v = b[i];
                ++i;
                n = 2;
            }
            // When n is 1, i has not moved; the next pass counts b[i] as part of the run.
            run = true;
        }
    }
    if (n > 0) {
        if (run) {
            out.Put(n);
            out.Put(v);
        } else {
            PutRle8Literal(&out, b, s, n);
        }
    }
    return out.Count();
}

// ----- RLE4 -----

namespace {

// Between steps C (c0_, c1_) is the last pair of the pending item, which has k_ pixels, and D
// (d0_, d1_) is read but not yet counted. k_ is even then, so a run of alternating pixels always
// continues with c0_. literal_ holds the pixels of a pending literal.
class Rle4Encoder {
public:
    Rle4Encoder(const std::uint8_t* packed, std::int32_t width, std::uint8_t* out)
        : packed_(packed), width_(width), out_(out) {}

    std::int32_t Encode();

private:
    // The even pixel is the high nibble: byte 0x5A holds 5, then 10.
    std::int32_t Pixel(std::int32_t i) const { return packed_[i / 2] >> (i % 2 == 0 ? 4 : 0) & 15; }
    std::int32_t Next() { return Pixel(read_++); }
    std::int32_t Unread() const { return width_ - read_; }
    void ReadNextPair() {
        d0_ = Next();
        d1_ = Next();
    }
    void LiteralHoldsC() {
        literal_.clear();
        literal_.push_back(c0_);
        literal_.push_back(c1_);
    }
    void PutRun(std::int32_t k, std::int32_t a, std::int32_t b) {
        out_.Put(k);
        out_.Put(a << 4 | b);
    }
    std::int32_t LiteralByte(std::size_t j) const {
        const std::int32_t high = literal_[2 * j];
        const std::int32_t low = 2 * j + 1 < literal_.size() ? literal_[2 * j + 1] : 0;
        return high << 4 | low;
    }
    void PutAbsolute(std::int32_t k) {
        out_.Put(0);
        out_.Put(k);
        // Five pixels take three bytes and a pad to reach an even length; three pixels take two
        // bytes and no pad.
        const std::int32_t bytes = (k + 1) / 2;
        for (std::int32_t j = 0; j < bytes; ++j)
            out_.Put(LiteralByte(static_cast<std::size_t>(j)));
        if (bytes % 2 != 0) out_.Put(0);
    }
    // A literal of k pixels from the buffer: absolute from three pixels, short runs below.
    void PutLiteral(std::int32_t k) {
        if (k >= 3) {
            PutAbsolute(k);
        } else if (k == 1) {
            out_.Put(1);
            out_.Put(LiteralByte(0) & 0xF0);
        } else if (k == 2) {
            out_.Put(2);
            out_.Put(LiteralByte(0));
        }
    }
    void PutTail(std::int32_t a, std::int32_t b, std::int32_t c) {
        if (c == a) {
            PutRun(3, a, b);
            return;
        }
        out_.Put(0);
        out_.Put(3);
        out_.Put(a << 4 | b);
        out_.Put(c << 4);
    }
    // After an item that took d0: d1 begins the next one.
    void ContinueWithD1() {
        // Refilling C and D takes three more pixels. With just two left, the row's last three
        // pixels go out here, and k_ = 0 tells FinishRow that nothing is pending.
        if (Unread() == 2) {
            // Read in its own statement because C++ does not fix the order in which arguments are
            // evaluated.
            const std::int32_t next = Next();
            PutTail(d1_, next, Next());
            k_ = 0;
            return;
        }
        c0_ = d1_;
        c1_ = Next();
        ReadNextPair();
        k_ = 2;
        LiteralHoldsC();
        run_ = false;
    }
    void StepRun();
    void StepLiteral();
    void FinishRow();
    void FinishRunLike(bool hasX, std::int32_t x);

    const std::uint8_t* packed_;
    std::int32_t width_;
    ByteOutput out_;
    std::int32_t read_ = 0;
    std::int32_t c0_ = 0, c1_ = 0, d0_ = 0, d1_ = 0;
    std::int32_t k_ = 0;
    bool run_ = false;
    std::vector<std::int32_t> literal_;
};

// Needs four pixels for C and D. 1 2 1 2 1 3 4 5 gives a run of five, 05 12, and then the tail 00
// 03 34 50.
std::int32_t Rle4Encoder::Encode() {
    c0_ = Next();
    c1_ = Next();
    ReadNextPair();
    k_ = 2;
    LiteralHoldsC();
    run_ = d0_ == c0_;
    while (Unread() >= 2) {
        if (run_)
            StepRun();
        else
            StepLiteral();
    }
    FinishRow();
    return out_.Count();
}

void Rle4Encoder::StepRun() {
    if (d0_ == c0_ && k_ < 255) {
        if (d1_ == c1_ && k_ <= 252) {
            k_ += 2;
            c0_ = d0_;
            c1_ = d1_;
            ReadNextPair();
            return;
        }
        // Only d0_ is taken, either because d1_ breaks the pattern or because k_ is 254 and one
        // pixel fills the item.
        PutRun(k_ + 1, c0_, c1_);
        ContinueWithD1();
        return;
    }
    if (k_ > 0) PutRun(k_, c0_, c1_);
    c0_ = d0_;
    c1_ = d1_;
    ReadNextPair();
    k_ = 2;
    LiteralHoldsC();
    run_ = false;
}

void Rle4Encoder::StepLiteral() {
    if (d0_ == c0_ && d1_ == c1_) {
        // C moves from the literal into the new run, which starts at 4 with C and D. PutLiteral
        // writes only the first k_ pixels, and none when k_ is 0.
        k_ -= 2;
        PutLiteral(k_);
        ReadNextPair();
        LiteralHoldsC();
        k_ = 4;
        run_ = true;
        return;
    }
    literal_.push_back(d0_);
    ++k_;
    // Reached from 254 by d0_ alone, so d1_ has to open the next item.
    if (k_ == 255) {
        PutAbsolute(255);
        ContinueWithD1();
        return;
    }
    literal_.push_back(d1_);
    ++k_;
    c0_ = d0_;
    c1_ = d1_;
    ReadNextPair();
}

// C, then N (and x), as runs: the open run (k pixels of C) is extended by what matches.
void Rle4Encoder::FinishRunLike(bool hasX, std::int32_t x) {
    if (d0_ == c0_ && d1_ == c1_) {
        if (hasX && x == c0_) {
            PutRun(k_ + 3, c0_, c1_);
            return;
        }
        PutRun(k_ + 2, c0_, c1_);
        if (hasX) {
            out_.Put(1);
            out_.Put(x << 4);
        }
    } else if (d0_ == c0_) {
        PutRun(k_ + 1, c0_, c1_);
        out_.Put(hasX ? 2 : 1);
        out_.Put(hasX ? d1_ << 4 | x : d1_ << 4);
    } else {
        PutRun(k_, c0_, c1_);
        if (hasX) {
            out_.Put(0);
            out_.Put(3);
            out_.Put(d0_ << 4 | d1_);
            out_.Put(x << 4);
        } else {
            PutRun(2, d0_, d1_);
        }
    }
}

void Rle4Encoder::FinishRow() {
    const bool hasX = Unread() == 1;
    const std::int32_t x = hasX ? Next() : 0;
    // Two or three pixels are still to come, and 254 + 3 would not fit in a count byte, so the
    // item is closed and they get their own.
    if (k_ >= 252) {
        if (run_)
            PutRun(k_, c0_, c1_);
        else
            PutAbsolute(k_);
        if (hasX)
            PutTail(d0_, d1_, x);
        else
            PutRun(2, d0_, d1_);
        return;
    }
    if (k_ <= 0) return;
    if (run_ || k_ <= 2) {
        FinishRunLike(hasX, x);
        return;
    }
    // 1 2 3 4 5 6 5 6 ends here with k_ = 6: the literal 00 04 12 34 goes out, then C and D as the
    // run 04 56.
    if (d0_ == c0_) {
        k_ -= 2;
        PutLiteral(k_);
        k_ = 2;
        FinishRunLike(hasX, x);
        return;
    }
    literal_.push_back(d0_);
    literal_.push_back(d1_);
    if (hasX) literal_.push_back(x);
    // k_ is at most 250 here, so the count stays within 253.
    PutAbsolute(k_ + (hasX ? 3 : 2));
}

}  // namespace

std::int32_t EncodeRle4Row(const std::uint8_t* packed, std::int32_t w, std::uint8_t* outBytes) {
    if (w <= 0) return 0;
    // Encode reads four pixels before its first test, so shorter rows must not reach it.
    if (w >= 4) return Rle4Encoder(packed, w, outBytes).Encode();
    // Under four pixels: one short item.
    ByteOutput out(outBytes);
    const std::int32_t a = packed[0] >> 4, b = packed[0] & 15;
    if (w == 1) {
        out.Put(1);
        out.Put(a << 4);
    } else if (w == 2) {
        out.Put(2);
        out.Put(a << 4 | b);
    } else {
        const std::int32_t c = packed[1] >> 4;
        out.Put(0);
        out.Put(3);
        out.Put(a << 4 | b);
        out.Put(c << 4);
    }
    return out.Count();
}
