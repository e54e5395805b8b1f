#pragma once
// Hex digests of byte strings, named by the CryptoAPI algorithm ids the program has always
// used, computed by the system's digest provider (platform/digest.h).
#include "text/text.h"

namespace lorvane {

inline constexpr unsigned kAlgorithmMd4 = 0x8002;    // CALG_MD4
inline constexpr unsigned kAlgorithmMd5 = 0x8003;    // CALG_MD5
inline constexpr unsigned kAlgorithmSha1 = 0x8004;   // CALG_SHA1
inline constexpr unsigned kAlgorithmSha256 = 0x800C; // CALG_SHA_256
inline constexpr unsigned kAlgorithmSha384 = 0x800D; // CALG_SHA_384
inline constexpr unsigned kAlgorithmSha512 = 0x800E; // CALG_SHA_512

// The digest of `bytes` under `algorithm_id` in upper-case hex, two digits per byte, high
// nibble first. `digest_length` is the buffer the caller offers for the digest: smaller than
// the algorithm's digest, it fails; larger, only the digest's own bytes are written. Empty text
// for an unknown algorithm or any failure.
Text crypto_hash_hex(std::string_view bytes, unsigned algorithm_id, int digest_length);

// MD5 of `bytes`: 32 lower-case hex digits (upper case on request); the short form is the
// middle 16 digits (9th to 24th). Empty text when the digest cannot be computed.
Text md5_hex(std::string_view bytes, bool upper_case = false, bool short_form = false);

} // namespace lorvane
