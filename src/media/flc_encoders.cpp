// Animator chunk encoders.
#include "media/flc_encoders.h"

#include <algorithm>
#include <cmath>

// Writes the low 16 bits of value, low byte first. A negative count therefore goes out in two's
// complement, -3 as FD FF, which AddSs2Row relies on for its line skips.
void PutLittle16(FlcBytes* out, std::int32_t value) {
    out->push_back(static_cast<std::uint8_t>(value));
    out->push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLittle32(FlcBytes* out, std::int32_t value) {
    PutLittle16(out, value & 0xFFFF);
    // The shift is done on the unsigned value so that the sign bit does not spread; the upper half
    // arrives as a number from 0 to 65535.
    PutLittle16(out, static_cast<std::int32_t>(static_cast<std::uint32_t>(value) >> 16));
}

// Overwrites bytes that are already there and does not grow the vector, so at + 1 must be below
// its size. The encoders push a zero first and fill in the real count here once it is known.
void SetLittle16(FlcBytes* out, std::size_t at, std::int32_t value) {
    (*out)[at] = static_cast<std::uint8_t>(value);
    (*out)[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void SetLittle32(FlcBytes* out, std::size_t at, std::int32_t value) {
    SetLittle16(out, at, value & 0xFFFF);
    SetLittle16(out, at + 2, static_cast<std::int32_t>(static_cast<std::uint32_t>(value) >> 16));
}

namespace {

constexpr std::int32_t kMaxPacket = 127;

// Runs and copies of units (bytes or 16-bit words) as packets.
template <typename Unit>
class RunEncoder {
public:
    // Borrows both units and out, which must outlive Encode. Since packets_ starts at 0 and is not
    // reset, one object serves one Encode call, and skip goes into the first packet of that call
    // alone.
    RunEncoder(const Unit* units, std::int32_t n, bool lc, std::int32_t skip, FlcBytes* out)
        : units_(units), n_(n), lc_(lc), skip_(skip), out_(out) {}

    // Walks the units once, holding an open packet of k units that is either a copy starting at s
    // or, when run is set, a repeat of v. The bytes 5 5 5 7 become a run of three 5s and a copy of
    // one 7, which in byte-run mode is 03 05 FF 07.
    std::int32_t Encode() {
        if (n_ <= 0) return 0;
        std::int32_t s = 0, k = 1;
        Unit v = units_[0];
        bool run = false;
        for (std::int32_t i = 1; i < n_; ++i) {
            const Unit x = units_[i];
            if (!run && x != v) {
                v = x;
                if (++k == kMaxPacket) {
                    PutCopy(s, k);
                    k = StartAfresh(&i, &s, &v);
                }
            } else if (!run) {
                // Two equal units are enough to start a run. The first of them was already counted
                // in the open copy, so the copy is closed one unit short: for 1 2 2 it writes just
                // the 1, and the run begins with k = 2.
                if (k > 1) PutCopy(s, k - 1);
                s = i - 1;
                k = 2;
                run = true;
            } else if (x == v) {
                // A run is cut at 127 units so that its count, negated or not, still fits a signed
                // byte. A line of 300 equal bytes gives runs of 127, 127 and 46.
                if (++k == kMaxPacket) {
                    PutRun(v, k);
                    k = StartAfresh(&i, &s, &v);
                    run = false;
                }
            } else {
                // The unit that breaks the run is not part of it; it opens a new copy of one at i.
                PutRun(v, k);
                s = i;
                v = x;
                k = 1;
                run = false;
            }
        }
        // Writes the packet still open at the end of the line. k is 0 here when a full packet
        // ended exactly on the last unit, and then nothing is left to write.
        if (k >= 1) {
            if (run)
                PutRun(v, k);
            else
                PutCopy(s, k);
        }
        return packets_;
    }

private:
    // After a full packet the next unit opens a copy; none when the line ends.
    std::int32_t StartAfresh(std::int32_t* i, std::int32_t* s, Unit* v) {
        if (*i + 1 >= n_) return 0;
        // Moves the caller's loop index on as well, because the unit taken here is already counted
        // in the new copy; without this the loop would compare it with itself and see a run.
        ++*i;
        *s = *i;
        *v = units_[*i];
        return 1;
    }
    void PutHeader(std::int32_t count) {
        if (lc_) {
            // Tests packets_ before it is incremented, so the first packet alone carries the skip
            // and those after it follow on directly with 0.
            out_->push_back(static_cast<std::uint8_t>(packets_ == 0 ? skip_ : 0));
        }
        out_->push_back(static_cast<std::uint8_t>(count));
        ++packets_;
    }
    void PutUnit(Unit u) {
        if constexpr (sizeof(Unit) == 2) {
            // Words were read low byte first and go out the same way, so the bytes keep the order
            // they had in the row.
            PutLittle16(out_, u);
        } else {
            out_->push_back(u);
        }
    }
    void PutRun(Unit v, std::int32_t k) {
        // The sign tells a run from a copy, and the two modes use opposite signs: a run of 3 has
        // the count byte 03 in byte-run mode and FD in LC mode.
        PutHeader(lc_ ? -k : k);
        PutUnit(v);
    }
    void PutCopy(std::int32_t s, std::int32_t k) {
        PutHeader(lc_ ? k : -k);
        for (std::int32_t j = 0; j < k; ++j)
            PutUnit(units_[s + j]);
    }

    const Unit* units_;
    std::int32_t n_;
    bool lc_;
    std::int32_t skip_;
    FlcBytes* out_;
    std::int32_t packets_ = 0;
};

// Turns a blue, green, red entry into the file's red, green, blue order. Grey writes the
// whole-number mean three times: red 10, green 20 and blue 33 give 21, 21, 21.
void PutEntry(FlcBytes* out, const std::uint8_t* entry, bool grey) {
    const std::uint8_t b = entry[0], g = entry[1], r = entry[2];
    if (grey) {
        const auto v = static_cast<std::uint8_t>((r + g + b) / 3);
        out->insert(out->end(), 3, v);
        return;
    }
    out->push_back(r);
    out->push_back(g);
    out->push_back(b);
}

// Writes the chunk's size (padded to even) at its start.
FlcBytes FinishChunk(FlcBytes chunk) {
    // The pad byte is added before the size is taken, so the stored size includes it.
    if (chunk.size() % 2 != 0) chunk.push_back(0);
    SetLittle32(&chunk, 0, static_cast<std::int32_t>(chunk.size()));
    return chunk;
}

// Lays down the six bytes every chunk here begins with: a size of 0 for FinishChunk to fill in,
// then the type. The data, or its count word, thus starts at offset 6.
FlcBytes ChunkStart(std::int32_t type) {
    FlcBytes chunk;
    PutLittle32(&chunk, 0);
    PutLittle16(&chunk, type);
    return chunk;
}

}  // namespace

std::int32_t EncodeByteRunLine(const std::uint8_t* row, std::int32_t n, bool lc, std::int32_t skip,
                               FlcBytes* out) {
    return RunEncoder<std::uint8_t>(row, n, lc, skip, out).Encode();
}

FlcLineDeltaChunk::FlcLineDeltaChunk(bool flc) : flc_(flc) {}

// Rows carry no number of their own; their place follows from the counted unchanged lines. Every
// row must be fed, in order and unchanged ones too, or later lines land too high.
void FlcLineDeltaChunk::AddRow(const std::uint8_t* current, const std::uint8_t* previous,
                               std::int32_t n) {
    if (flc_)
        AddSs2Row(current, previous, n);
    else
        AddLcRow(current, previous, n);
}

void FlcLineDeltaChunk::AddLcRow(const std::uint8_t* current, const std::uint8_t* previous,
                                 std::int32_t n) {
    // Positions past the end count as unchanged, so a single unchanged byte at the end of the row
    // is enough to close a stretch.
    auto same = [&](std::int32_t j) { return j >= n || current[j] == previous[j]; };
    std::size_t countAt = 0;
    std::int32_t packets = 0;
    bool started = false;
    std::int32_t done = 0;  // the bytes before this are written or skipped
    for (std::int32_t j = 0; j < n;) {
        if (same(j)) {
            ++j;
            continue;
        }
        // A changed stretch ends at the first two unchanged bytes in a row.
        std::int32_t end = j + 1;
        // One unchanged byte between two changed ones stays in the stretch, since ending it there
        // would cost a new skip and count byte to save a single byte.
        while (end < n && !(same(end) && same(end + 1)))
            ++end;
        if (!started) {
            // Held-back unchanged lines are written, as lines of zero packets, just when a changed
            // line follows. Those at the bottom of the frame stay in pending_ and are left out of
            // the chunk.
            for (; pending_ > 0; --pending_) {
                data_.push_back(0);
                ++lines_;
            }
            countAt = data_.size();
            data_.push_back(0);
            started = true;
        }
        std::int32_t skip = j - done;
        // A skip byte holds 254 at most: the 255th byte goes as a copy of one.
        while (skip > 254) {
            data_.push_back(254);
            data_.push_back(1);
            // The byte copied here is an unchanged one, so writing it again does not alter the
            // picture. A gap of 300 bytes becomes this packet, covering 255, and a skip of 45.
            data_.push_back(current[done + 254]);
            ++packets;
            done += 255;
            skip -= 255;
        }
        packets += EncodeByteRunLine(current + j, end - j, true, skip, &data_);
        done = end;
        j = end;
    }
    if (!started) {
        // Unchanged lines at the top go into the chunk's first-line field and take no line data;
        // after the first written line they have to be held in pending_ instead.
        if (lines_ > 0)
            ++pending_;
        else
            ++firstLine_;
        return;
    }
    data_[countAt] = static_cast<std::uint8_t>(packets);
    ++lines_;
}

void FlcLineDeltaChunk::AddSs2Row(const std::uint8_t* current, const std::uint8_t* previous,
                                  std::int32_t n) {
    const std::int32_t words = n / 2;
    auto word = [](const std::uint8_t* row, std::int32_t w) {
        // Built from bytes, not read through a word pointer, so neither the row's alignment nor
        // the host's byte order matters.
        return static_cast<std::uint16_t>(row[2 * w] | row[2 * w + 1] << 8);
    };
    auto same = [&](std::int32_t w) { return word(current, w) == word(previous, w); };
    // An odd width leaves a last byte that belongs to no word; it is compared here and travels in
    // a word of its own.
    const bool lastByteChanged = n % 2 != 0 && current[n - 1] != previous[n - 1];
    std::size_t countAt = 0;
    std::int32_t packets = 0;
    bool started = false;
    auto start = [&] {
        // The order of these words is fixed: lines to skip as a negative number, the last byte
        // with the top bit set, then the packet count. A reader tells them apart by their top two
        // bits. Three unchanged lines give FFFD.
        if (pending_ > 0) PutLittle16(&data_, -pending_);
        pending_ = 0;
        if (lastByteChanged) PutLittle16(&data_, 0x8000 | current[n - 1]);
        countAt = data_.size();
        PutLittle16(&data_, 0);
        started = true;
    };
    std::int32_t done = 0;  // words written or skipped
    std::vector<std::uint16_t> stretch;
    for (std::int32_t w = 0; w < words;) {
        if (same(w)) {
            ++w;
            continue;
        }
        std::int32_t end = w + 1;
        while (end < words && !same(end))
            ++end;
        if (!started) start();
        std::int32_t skipWords = w - done;
        // 127 skipped words fill a skip byte: the 128th goes as a copy of one word.
        while (skipWords > 127) {
            // Skip bytes count bytes, not words, so 254 stands for 127 words. A gap of 200 words
            // becomes this packet, covering 128, and a skip of 72 words, written as 144.
            data_.push_back(254);
            data_.push_back(1);
            PutLittle16(&data_, word(current, done + 127));
            ++packets;
            done += 128;
            skipWords -= 128;
        }
        stretch.clear();
        for (std::int32_t k = w; k < end; ++k)
            stretch.push_back(word(current, k));
        packets += RunEncoder<std::uint16_t>(stretch.data(), end - w, true, 2 * skipWords, &data_)
                       .Encode();
        done = end;
        w = end;
    }
    // A row whose words all match can still differ in its odd last byte; it is then written with a
    // packet count of 0.
    if (!started && lastByteChanged) start();
    if (!started) {
        ++pending_;
        return;
    }
    SetLittle16(&data_, countAt, packets);
    // Counts just the lines that were written. The skipped ones are told by the negative words,
    // unlike in LC data, where an empty line is counted too.
    ++lines_;
}

FlcBytes FlcLineDeltaChunk::Finish() {
    // The empty result lets the caller leave the chunk out and not count it.
    if (lines_ == 0) return {};
    FlcBytes chunk = ChunkStart(flc_ ? kFlcChunkSs2 : kFlcChunkLc);
    if (!flc_) PutLittle16(&chunk, firstLine_);
    PutLittle16(&chunk, lines_);
    chunk.insert(chunk.end(), data_.begin(), data_.end());
    return FinishChunk(std::move(chunk));
}

FlcBytes FullPaletteChunk(const std::uint8_t* colours, bool grey) {
    FlcBytes chunk = ChunkStart(kFlcChunkPalette);
    PutLittle16(&chunk, 1);
    chunk.push_back(0);
    chunk.push_back(0);  // 256 entries
    for (std::int32_t i = 0; i < 256; ++i)
        PutEntry(&chunk, colours + 4 * i, grey);
    return FinishChunk(std::move(chunk));
}

FlcBytes PaletteChangeChunk(const std::uint8_t* current, const std::uint8_t* previous, bool grey) {
    FlcBytes chunk = ChunkStart(kFlcChunkPalette);
    PutLittle16(&chunk, 0);
    std::int32_t packets = 0;
    std::int32_t unchanged = 0;
    std::size_t countAt = 0;
    std::int32_t inPacket = 0;
    for (std::int32_t i = 0; i < 256; ++i) {
        const std::uint8_t* now = current + 4 * i;
        const std::uint8_t* before = previous + 4 * i;
        // The fourth byte of an entry is ignored. The colours are compared before any grey
        // conversion, so a change that leaves the mean as it was still writes the entry.
        if (now[0] == before[0] && now[1] == before[1] && now[2] == before[2]) {
            if (inPacket > 0) chunk[countAt] = static_cast<std::uint8_t>(inPacket);
            inPacket = 0;
            ++unchanged;
            continue;
        }
        if (inPacket == 0) {
            // A packet is the number of entries to pass over, the number that follow, and then
            // their colours. If entries 10 and 11 alone changed, it starts with 10 and 2.
            chunk.push_back(static_cast<std::uint8_t>(unchanged));
            countAt = chunk.size();
            chunk.push_back(0);
            ++packets;
            unchanged = 0;
        }
        ++inPacket;
        PutEntry(&chunk, now, grey);
    }
    // Closes a packet that reaches entry 255. If all 256 entries changed, the count narrows to 0,
    // the value that stands for 256.
    if (inPacket > 0) chunk[countAt] = static_cast<std::uint8_t>(inPacket);
    if (packets == 0) return {};
    SetLittle16(&chunk, 6, packets);
    return FinishChunk(std::move(chunk));
}

void ReducedAspect(std::int32_t w, std::int32_t h, std::int32_t* x, std::int32_t* y) {
    if (w == h || w <= 0 || h <= 0) {
        *x = *y = 1;
        return;
    }
    // Tries divisors downwards from the square root of the larger side, or the smaller side if
    // that is less. For 640 x 480 it starts at 25, divides by 20 to get 32 x 24, then by 8 to get
    // 4 x 3.
    std::int32_t e = std::min(
        static_cast<std::int32_t>(std::sqrt(static_cast<double>(std::max(w, h)))), std::min(w, h));
    while (e > 1) {
        if (w % e == 0 && h % e == 0) {
            w /= e;
            h /= e;
            e = std::min(e - 1, std::min(w, h));
        } else {
            --e;
        }
    }
    *x = w;
    *y = h;
}

FlcBytes FlcHeader(const FlcHeaderFields& f) {
    FlcBytes header;
    // Keeps the divisions below from dividing by zero.
    const std::int32_t rate = std::max(f.frameRate, 1);
    PutLittle32(&header, f.fileSize);
    PutLittle16(&header, f.flc ? 0xAF12 : 0xAF11);
    PutLittle16(&header, f.frames);
    PutLittle16(&header, f.flc ? f.width : 320);
    PutLittle16(&header, f.flc ? f.height : 200);
    PutLittle16(&header, 8);
    PutLittle16(&header, f.flc ? f.flags : 0);
    // The frame delay is in milliseconds for FLC and in 1/70 second for FLI, rounded down: 15
    // frames a second give 66 or 4.
    PutLittle32(&header, f.flc ? 1000 / rate : 70 / rate);
    PutLittle16(&header, 0);
    PutLittle32(&header, f.flc ? 1 : 0);
    if (f.flc) {
        header.insert(header.end(), {'F', 'L', 'I', 'B'});
    } else {
        PutLittle32(&header, 0);
    }
    PutLittle32(&header, 0);  // updated
    PutLittle32(&header, 0);  // updater
    std::int32_t ax = 0, ay = 0;
    if (f.flc) ReducedAspect(f.width, f.height, &ax, &ay);
    PutLittle16(&header, ax);
    PutLittle16(&header, ay);
    // The fields so far take 42 bytes; the zero fill puts the two frame offsets at byte 80, where
    // FLC readers look for them.
    header.resize(80, 0);
    PutLittle32(&header, f.flc ? f.frame1Offset : 0);
    PutLittle32(&header, f.flc ? f.frame2Offset : 0);
    header.resize(kFlcHeaderBytes, 0);
    return header;
}
