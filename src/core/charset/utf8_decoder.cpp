// UTF-8: validation and the Encoding Standard's UTF-8 decoder in replacement mode.

#include <cstdint>
#include <cstring>

#include "core/charset/charset.h"
#include "core/charset/utf8_output.h"

namespace skvo::core {

namespace {

// Accepted range of the second byte after lead byte `lead`; {0, 0} when `lead` cannot start a
// sequence. Third and fourth bytes are always 80..BF.
struct SecondByteRange {
  unsigned char lower;
  unsigned char upper;
  int length;  // length of the whole sequence
};

constexpr SecondByteRange secondByteRange(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {0x80, 0xBF, 2};
  if (lead == 0xE0) return {0xA0, 0xBF, 3};
  if (lead == 0xED) return {0x80, 0x9F, 3};
  if (lead >= 0xE1 && lead <= 0xEF) return {0x80, 0xBF, 3};
  if (lead == 0xF0) return {0x90, 0xBF, 4};
  if (lead >= 0xF1 && lead <= 0xF3) return {0x80, 0xBF, 4};
  if (lead == 0xF4) return {0x80, 0x8F, 4};
  return {0, 0, 0};
}

constexpr bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Number of bytes the standard's decoder consumes for the malformed sequence at the start of
// `p` (`size` bytes remain): the lead byte and the continuation bytes that were accepted
// before the first unacceptable byte, which is not consumed; everything when the input ends
// inside the sequence. Only called where the sequence is known to be malformed.
std::size_t malformedLength(const unsigned char* p, std::size_t size) {
  const SecondByteRange range = secondByteRange(p[0]);
  if (range.length == 0) return 1;
  if (size < 2 || p[1] < range.lower || p[1] > range.upper) return 1;
  std::size_t consumed = 2;
  while (consumed < static_cast<std::size_t>(range.length) && consumed < size &&
         isContinuation(p[consumed])) {
    ++consumed;
  }
  return consumed;
}

// Byte-at-a-time scan from `start`, which must begin a sequence; answers where the first
// malformed sequence begins (or n).
std::size_t precisePrefixLength(const unsigned char* s, std::size_t n, std::size_t i) {
  while (i < n) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    const SecondByteRange range = secondByteRange(s[i]);
    const auto length = static_cast<std::size_t>(range.length);
    if (length == 0 || n - i < length) return i;
    if (s[i + 1] < range.lower || s[i + 1] > range.upper) return i;
    if (length >= 3 && !isContinuation(s[i + 2])) return i;
    if (length == 4 && !isContinuation(s[i + 3])) return i;
    i += length;
  }
  return n;
}

// A UTF-8 validating DFA in "shift" form: each state is a bit offset (a multiple of 6) and
// rows[byte] holds, at each state's offset, the offset of the next state, so that one step is
// state = rows[byte] >> state (a one-cycle dependency chain). The states are those of the
// Encoding Standard's UTF-8 decoder: bytes still needed and the bounds of the next byte.
enum State : std::uint64_t {
  kAccept = 0,
  kReject = 6,
  kNeed1 = 12,         // one more 80..BF
  kNeed2 = 18,         // two more 80..BF
  kNeed2AfterE0 = 24,  // A0..BF, then one 80..BF
  kNeed2AfterED = 30,  // 80..9F, then one 80..BF
  kNeed3AfterF0 = 36,  // 90..BF, then two 80..BF
  kNeed3 = 42,         // three more 80..BF
  kNeed3AfterF4 = 48,  // 80..8F, then two 80..BF
};
constexpr std::uint64_t kStateMask = 63;

struct ShiftDfa {
  std::uint64_t rows[256];
};

constexpr ShiftDfa makeDfa() {
  ShiftDfa dfa{};
  const auto set = [&dfa](unsigned low, unsigned high, State from, State to) {
    for (unsigned byte = low; byte <= high; ++byte) {
      dfa.rows[byte] &= ~(kStateMask << from);
      dfa.rows[byte] |= static_cast<std::uint64_t>(to) << from;
    }
  };
  // Everything not listed leads to kReject; kReject stays kReject.
  for (auto& row : dfa.rows) {
    row = 0;
    for (State from : {kAccept, kReject, kNeed1, kNeed2, kNeed2AfterE0, kNeed2AfterED,
                       kNeed3AfterF0, kNeed3, kNeed3AfterF4}) {
      row |= static_cast<std::uint64_t>(kReject) << from;
    }
  }
  set(0x00, 0x7F, kAccept, kAccept);
  set(0xC2, 0xDF, kAccept, kNeed1);
  set(0xE0, 0xE0, kAccept, kNeed2AfterE0);
  set(0xE1, 0xEC, kAccept, kNeed2);
  set(0xED, 0xED, kAccept, kNeed2AfterED);
  set(0xEE, 0xEF, kAccept, kNeed2);
  set(0xF0, 0xF0, kAccept, kNeed3AfterF0);
  set(0xF1, 0xF3, kAccept, kNeed3);
  set(0xF4, 0xF4, kAccept, kNeed3AfterF4);
  set(0x80, 0xBF, kNeed1, kAccept);
  set(0x80, 0xBF, kNeed2, kNeed1);
  set(0xA0, 0xBF, kNeed2AfterE0, kNeed1);
  set(0x80, 0x9F, kNeed2AfterED, kNeed1);
  set(0x90, 0xBF, kNeed3AfterF0, kNeed2);
  set(0x80, 0xBF, kNeed3, kNeed2);
  set(0x80, 0x8F, kNeed3AfterF4, kNeed2);
  return dfa;
}

constexpr ShiftDfa kDfa = makeDfa();

inline bool isAsciiBlock(const unsigned char* p, std::size_t size) {
  std::uint64_t bits = 0;
  for (std::size_t k = 0; k < size; k += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p + k, 8);
    bits |= word;
  }
  return (bits & kHighBits) == 0;
}

// Where the DFA pass got to. Unless `rejected`, it covered the whole input and `state` is the
// state after it; if `rejected`, `end` is the start of the block in which the DFA failed and
// `state` the state there. Either way everything before the sequence in progress at `end` is
// valid.
struct Pass {
  std::size_t end;
  std::uint64_t state;
  bool rejected;
};

// The DFA over s[0, n), 16 bytes at a time: ASCII blocks are skipped, other blocks run through
// the DFA without branching per byte.
Pass fastPass(const unsigned char* s, std::size_t n) {
  std::size_t i = 0;
  std::uint64_t state = kAccept;
  while (n - i >= 16) {
    if (state == kAccept && isAsciiBlock(s + i, 16)) {
      i += 16;
      continue;
    }
    std::uint64_t next = state;
    for (std::size_t k = 0; k < 16; ++k) next = kDfa.rows[s[i + k]] >> (next & kStateMask);
    next &= kStateMask;
    if (next == kReject) return {i, state, true};
    state = next;
    i += 16;
  }
  std::uint64_t next = state;
  for (std::size_t k = i; k < n; ++k) next = kDfa.rows[s[k]] >> (next & kStateMask);
  next &= kStateMask;
  if (next == kReject) return {i, state, true};
  return {n, next, false};
}

// The exact valid prefix length, given a pass: the precise scan takes over from the lead byte
// of the sequence in progress at the end of the pass.
std::size_t finish(const unsigned char* s, std::size_t n, const Pass& pass) {
  if (!pass.rejected && pass.end == n && pass.state == kAccept) return n;
  std::size_t start = pass.end;
  if (pass.state != kAccept) {
    do {
      --start;
    } while (start > 0 && isContinuation(s[start]));
  }
  return precisePrefixLength(s, n, start);
}

}  // namespace

std::size_t validUtf8PrefixLength(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  return finish(s, bytes.size(), fastPass(s, bytes.size()));
}

std::size_t decodeUtf8(std::string_view bytes, std::string& out) {
  charset_detail::reserveFor(out, bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t errors = 0;
  std::size_t i = 0;
  while (i < n) {
    const std::size_t valid = validUtf8PrefixLength(bytes.substr(i));
    out.append(bytes.data() + i, valid);
    i += valid;
    if (i == n) break;
    out.append(charset_detail::kReplacementUtf8);
    ++errors;
    i += malformedLength(s + i, n - i);
  }
  return errors;
}

}  // namespace skvo::core
