#pragma once

// How a vector kernel walks a block, written once for every vector width: a word of marks
// at a time from the chunks that fill it, then chunk by chunk, then the last chunk moved
// back to end on the last place. A kernel file gives its compares as a type `Compares`:
//   chunkSize                          the places one compare covers (16, 32)
//   Bytes bytesHeld(const FourBytes&)  the four bytes, held for the compares
//   bytesBits(chunk, Bytes)            bit i: chunk[i] is one of the four bytes
//   Pair pairHeld(const BytePair&)     a pair's two bytes and distance, held
//   pairsBits(chunk, std::array<Pair, N>)
//                                      bit i: chunk[i] and chunk[i + distance] are a
//                                      pair's two bytes
// A kernel file includes this after it has set its instructions' target, so that the walks
// are compiled with its compares; all of it is that file's own (an unnamed namespace).

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "text/block_kernel.h"

namespace fchron {

namespace {

// The bits of the places [from, places) chunk by chunk; returns where it stopped, fewer
// than a chunk before `places`.
template <typename Compares, typename BitsOfChunk>
std::size_t markChunks(const char* block, std::size_t from, std::size_t places,
                       BitsOfChunk bitsOfChunk, BlockBits& bits) {
    std::size_t at = from;
    for (; at + Compares::chunkSize <= places; at += Compares::chunkSize) {
        bits.add(at, bitsOfChunk(block + at));
    }
    return at;
}

// The bits of the places [0, places) by whole chunks: a word at a time from the chunks put
// together before it is stored, then chunk by chunk. Returns where it stopped, fewer than
// a chunk before `places`.
template <typename Compares, typename BitsOfChunk>
std::size_t markWholeChunks(const char* block, std::size_t places, BitsOfChunk bitsOfChunk,
                            BlockBits& bits) {
    constexpr std::size_t chunkSize = Compares::chunkSize;
    static_assert(BlockBits::bitsPerWord % chunkSize == 0);
    std::size_t at = 0;
    for (; at + BlockBits::bitsPerWord <= places; at += BlockBits::bitsPerWord) {
        std::uint64_t word = 0;
#pragma GCC unroll 4
        for (std::size_t chunk = 0; chunk < BlockBits::bitsPerWord; chunk += chunkSize) {
            word |= bitsOfChunk(block + at + chunk) << chunk;
        }
        bits.setWord(at, word);
    }
    return markChunks<Compares>(block, at, places, bitsOfChunk, bits);
}

// The bits of the places [from, places), places at least one chunk: chunk by chunk, and
// the last chunk moved back to end on the last place (the places it repeats get the same
// bits again). A data-dependent test for each place left would be guessed wrong a few
// times a block.
template <typename Compares, typename BitsOfChunk>
void markChunksToEnd(const char* block, std::size_t from, std::size_t places,
                     BitsOfChunk bitsOfChunk, BlockBits& bits) {
    if (markChunks<Compares>(block, from, places, bitsOfChunk, bits) < places) {
        const std::size_t last = places - Compares::chunkSize;
        bits.addSpanning(last, bitsOfChunk(block + last));
    }
}

// BlockKernel::markBytes by chunks; a block shorter than a chunk by the portable loop.
template <typename Compares>
void markBytesByChunks(std::string_view block, const FourBytes& bytes, BlockBits& bits) {
    if (block.size() < Compares::chunkSize) {
        portableKernel().markBytes(block, bytes, bits);
        return;
    }
    // The whole words are written as they are marked, the rest added to.
    bits.clearFrom(block.size(), block.size());
    const auto held = Compares::bytesHeld(bytes);
    auto bitsOfChunk = [&held](const char* chunk) { return Compares::bytesBits(chunk, held); };
    const std::size_t at = markWholeChunks<Compares>(block.data(), block.size(), bitsOfChunk, bits);
    markChunksToEnd<Compares>(block.data(), at, block.size(), bitsOfChunk, bits);
}

// The pairs' places by chunks: the places that every pair's reach fits at, all pairs
// together, then each pair's last places by its own chunks, a shorter reach fitting at
// places a longer does not. The number of pairs is known here, so that the loop holds
// no loop over them.
template <typename Compares, std::size_t Count>
void markPairsOf(std::string_view block, std::span<const BytePair, Count> pairs, BlockBits& bits) {
    using Pair = decltype(Compares::pairHeld(pairs[0]));
    std::array<Pair, Count> held{};
    std::size_t longest = 0;
    for (std::size_t p = 0; p < Count; ++p) {
        held[p] = Compares::pairHeld(pairs[p]);
        longest = std::max(longest, pairs[p].reach);
    }
    const char* const bytes = block.data();
    const std::size_t allPlaces = BytePair{.reach = longest}.placesIn(block.size());
    // The whole words of the places all pairs fit at are written as they are marked, the
    // rest added to.
    bits.clearFrom(allPlaces, block.size());
    const std::size_t at = markWholeChunks<Compares>(
        bytes, allPlaces, [&held](const char* chunk) { return Compares::pairsBits(chunk, held); },
        bits);
    for (std::size_t p = 0; p < Count; ++p) {
        const std::size_t places = pairs[p].placesIn(block.size());
        if (places < Compares::chunkSize) {
            markPairsOneByOne(block, pairs.subspan(p, 1), bits);
        } else {
            const std::array<Pair, 1> one{held[p]};
            markChunksToEnd<Compares>(
                bytes, at, places,
                [&one](const char* chunk) { return Compares::pairsBits(chunk, one); }, bits);
        }
    }
}

// BlockKernel::markPairs by chunks, for one or two pairs.
template <typename Compares>
void markPairsByChunks(std::string_view block, std::span<const BytePair> pairs, BlockBits& bits) {
    if (pairs.size() == 2) {
        markPairsOf<Compares>(block, pairs.first<2>(), bits);
    } else if (pairs.size() == 1) {
        markPairsOf<Compares>(block, pairs.first<1>(), bits);
    } else {
        bits.clear(block.size());
    }
}

}  // namespace

}  // namespace fchron
