/*
 * Turns the inline scripts and styles of a page into a policy that names them by hash. Text passes
 * through sha256 and base64, hashSource puts it in the policy's quoted form, and contentPolicy
 * joins the sources into directives. inlineBlocks goes the other way and takes from a finished
 * page the texts to be hashed. The hash is of exact bytes: a text that differs from the page's by
 * a single newline gives a source that does not match, and the browser then refuses the block.
 */
#include "content_policy.h"

#include <array>
#include <bit>
#include <cstdint>

namespace html {
namespace {

// SHA-256 of FIPS 180-4: the round constants, the initial hash value and one block's
// compression over 64 rounds.
constexpr std::array<uint32_t, 64> roundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::array<uint32_t, 8> initialHash = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr std::size_t blockSize = 64;

using block = std::array<unsigned char, blockSize>;

// Folds one block into hash in place. Each call starts from what the block before left, so blocks
// must come in message order.
void compress(std::array<uint32_t, 8>& hash, const block& bytes) {
  std::array<uint32_t, 64> w{};
  for (std::size_t i = 0; i < 16; ++i) {
    // Words are read with the highest byte first, whatever the machine's own order: 0x61 0x62 0x63
    // 0x80 gives 0x61626380.
    w[i] = (uint32_t{bytes[4 * i]} << 24) | (uint32_t{bytes[4 * i + 1]} << 16) |
           (uint32_t{bytes[4 * i + 2]} << 8) | uint32_t{bytes[4 * i + 3]};
  }
  for (std::size_t i = 16; i < 64; ++i) {
    const uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    // The sums rely on unsigned 32-bit wrap-around, which is the addition modulo 2^32 that the
    // algorithm asks for.
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::array<uint32_t, 8> v = hash;
  for (std::size_t i = 0; i < 64; ++i) {
    const uint32_t s1 = std::rotr(v[4], 6) ^ std::rotr(v[4], 11) ^ std::rotr(v[4], 25);
    const uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
    const uint32_t t1 = v[7] + s1 + choice + roundConstants[i] + w[i];
    const uint32_t s0 = std::rotr(v[0], 2) ^ std::rotr(v[0], 13) ^ std::rotr(v[0], 22);
    const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    // The new array is built whole from the old values before it is assigned, so the shift by one
    // place needs no temporaries.
    v = {t1 + s0 + majority, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
  }
  for (std::size_t i = 0; i < 8; ++i) hash[i] += v[i];
}

// The message padded with 0x80, zeros and its length in bits, a multiple of 64 bytes.
std::array<unsigned char, 32> sha256(std::string_view bytes) {
  std::array<uint32_t, 8> hash = initialHash;
  block next{};
  std::size_t filled = 0;
  // A block is compressed as soon as it is full, so filled is below blockSize between calls and
  // next can be written over without being cleared.
  const auto add = [&](unsigned char byte) {
    next[filled++] = byte;
    if (filled == blockSize) {
      compress(hash, next);
      filled = 0;
    }
  };
  for (const char c : bytes) add(static_cast<unsigned char>(c));
  // The zeros stop 8 bytes before a block's end, where the length goes. "abc" takes 0x80 and 52
  // zeros in one block; a message of 60 bytes has no room left, so 3 zeros end its block and 56
  // more begin another.
  add(0x80);
  while (filled != blockSize - 8) add(0);
  const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
  // The length goes in with its highest byte first. Its eighth byte fills the block and so sets
  // off the last compression; hash is not complete before that.
  for (int shift = 56; shift >= 0; shift -= 8) add(static_cast<unsigned char>(bits >> shift));
  std::array<unsigned char, 32> digest{};
  for (std::size_t i = 0; i < 32; ++i) {
    // Takes the words apart with the highest byte first: byte 5 is hash[1] shifted right by 16.
    digest[i] = static_cast<unsigned char>(hash[i / 4] >> (24 - 8 * (i % 4)));
  }
  return digest;
}

std::string base64(const std::array<unsigned char, 32>& bytes) {
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const uint32_t group = (uint32_t{bytes[i]} << 16) |
                           (left > 1 ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (left > 2 ? uint32_t{bytes[i + 2]} : 0);
    for (std::size_t k = 0; k < 4; ++k) {
      // A group of left bytes yields left + 1 characters, then padding. The 32 bytes make ten full
      // groups and one of 2 bytes, so the text has 43 characters and one "=".
      text += k <= left ? alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return text;
}

}  // namespace

std::string sha256Base64(std::string_view bytes) { return base64(sha256(bytes)); }

std::string hashSource(std::string_view bytes) { return "'sha256-" + sha256Base64(bytes) + "'"; }

std::string contentPolicy(std::string_view script, std::string_view style) {
  return contentPolicy(std::vector<std::string>{std::string(script)},
                       std::vector<std::string>{std::string(style)});
}

std::string contentPolicy(const std::vector<std::string>& scripts,
                          const std::vector<std::string>& styles) {
  std::string policy = "default-src 'none'; script-src";
  for (const std::string& script : scripts) policy += " " + hashSource(script);
  // With no script to allow, the directive says so outright instead of ending without a source.
  if (scripts.empty()) policy += " 'none'";
  policy += "; style-src";
  for (const std::string& style : styles) policy += " " + hashSource(style);
  // base-uri and form-action do not fall back to default-src, so they have to be named to be
  // forbidden.
  return policy + "; connect-src 'none'; base-uri 'none'; form-action 'none'";
}

// Finds only tags written without attributes, as "<script>"; the texts come back unchanged, ready
// to be hashed.
std::vector<std::string> inlineBlocks(std::string_view page, std::string_view name) {
  // The pages are our own: what a student gave is escaped in them, so no "</script>" or
  // "</style>" stands inside a block.
  const std::string start = "<" + std::string(name) + ">";
  const std::string end = "</" + std::string(name) + ">";
  std::vector<std::string> blocks;
  for (std::size_t at = page.find(start); at != std::string_view::npos; at = page.find(start, at)) {
    at += start.size();
    const std::size_t stop = page.find(end, at);
    // A block without its end tag ends the search; the blocks found before it are still returned.
    if (stop == std::string_view::npos) break;
    blocks.emplace_back(page.substr(at, stop - at));
    // The search goes on behind the end tag, so a start tag quoted inside a block is not taken for
    // another block.
    at = stop + end.size();
  }
  return blocks;
}

}  // namespace html
