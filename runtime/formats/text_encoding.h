// The encodings of the files other programs hand us: Windows-1252 (the runtime's own), UTF-8 with or
// without its byte-order mark, and UTF-16 in either byte order. A file's text is taken to UTF-8 first
// and from there to Windows-1252, where a character the code page lacks becomes '?' and is counted.
#pragma once
#include <cstdint>
#include <string>

namespace rt {

enum class TextEncoding : std::uint8_t { kCp1252, kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be };

// The first bytes of a text that tell UTF-16 without a mark by its zero bytes.
inline constexpr std::size_t kEncodingHeadBytes = 4096;

// The byte-order mark first; without one, UTF-16 when the bytes show its pattern of zero bytes
// (Utf16ByZeros), UTF-8 when they are valid UTF-8 and hold a byte above 0x7F; else Windows-1252.
TextEncoding DetectEncoding(const std::string& bytes);
// UTF-16 without a byte-order mark, told by where its zero bytes stand in the first kEncodingHeadBytes
// of head: the text of the files we read is mostly Latin, whose characters have a zero high byte, while
// no text in a single-byte encoding or in UTF-8 holds zero bytes at all; its first character is one
// of them. kUtf16Le or kUtf16Be, else kCp1252 (not UTF-16).
TextEncoding Utf16ByZeros(const std::string& head);
// Whether bytes are valid UTF-8 (no overlong forms, surrogates or code points above 0x10FFFF).
bool IsValidUtf8(const std::string& bytes);
// The length of the start of bytes that ends with no UTF-8 sequence cut short: text read in pieces
// keeps a character whose last bytes lie in the next piece for that piece.
std::size_t Utf8WholeLength(const std::string& bytes);

// The text of bytes in encoding as UTF-8, its mark (when it has one) dropped; always valid UTF-8. UTF-16 with a lone
// surrogate or an odd last byte gives U+FFFD there; in UTF-8 a byte that starts no valid sequence is
// taken as Windows-1252.
std::string DecodeToUtf8(const std::string& bytes, TextEncoding encoding);

// UTF-8 text (a byte that starts no valid sequence taken as Windows-1252) in Windows-1252; every
// character without a byte of its own becomes '?' and adds one to *replaced.
std::string Utf8ToCp1252Counted(const std::string& utf8, std::uint32_t* replaced);

// bytes in the runtime's encoding: as they are for Windows-1252, else converted with the count.
std::string ToRuntimeText(const std::string& bytes, TextEncoding encoding, std::uint32_t* replaced);

}  // namespace rt
