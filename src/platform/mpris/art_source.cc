/*
 * Turns an art URL into a local path or into bytes, and reads regular files through an owning
 * descriptor. URL parsing is strict: a malformed escape or an unknown base64 character yields
 * nothing rather than partial data. Size limits behave differently: they cut the result short and
 * still succeed.
 */
#include "platform/mpris/art_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace velmora::mpris {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes into bytes; nothing for a malformed escape.
std::optional<std::string> percent_decoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    // Both digits must be inside the text: in "%41" the escape starts at 0 and 0 + 2 is below 3,
    // whereas "%4" is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

// Accepts the standard and the URL-safe alphabet alike, even mixed in one text; -1 marks a
// character of neither.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

// Collects six bits per character and emits a byte once eight are there. For "TWFu", T is 19 and W
// is 22, so bits is 1238 with 12 bits held; shifting right by 4 gives 77, the letter M, and 4 bits
// wait for the next character. Bits left over at the end are dropped.
std::optional<std::vector<std::uint8_t>> base64_decoded(std::string_view text, std::size_t limit) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(std::min(limit, text.size() / 4 * 3 + 3));
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (char c : text) {
    if (c == '=') break;
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    const int value = base64_value(c);
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      // Reaching the limit ends decoding with the bytes so far, so whatever follows is not checked
      // for validity.
      if (bytes.size() == limit) break;
      bytes.push_back(static_cast<std::uint8_t>((bits >> bit_count) & 0xFF));
    }
  }
  return bytes;
}

// Folds ASCII letters of `text` only, so `prefix` must be given in lower case.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Asks about the open descriptor, not the path, so the answer holds even if the path now names
// something else.
bool is_regular(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::optional<std::string> file_url_path(std::string_view url) {
  if (!starts_with_ignoring_case(url, "file://")) return std::nullopt;
  std::string_view rest = url.substr(7);
  // file:///path, or file://localhost/path; any other host is remote.
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  std::string_view path = rest.substr(slash);
  // A query or fragment is no part of a local path.
  path = path.substr(0, path.find_first_of("?#"));
  auto decoded = percent_decoded(path);
  // The path is later passed as a C string, where an embedded NUL would silently shorten it to
  // another path.
  if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
  return decoded;
}

std::optional<std::vector<std::uint8_t>> data_url_bytes(std::string_view url, std::size_t limit) {
  if (!starts_with_ignoring_case(url, "data:")) return std::nullopt;
  const std::size_t comma = url.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view header = url.substr(5, comma - 5);
  const std::string_view payload = url.substr(comma + 1);
  // The marker must be the last part of the header: "data:image/png;base64,TWFu" has the header
  // "image/png;base64", and its payload decodes to "Man".
  const bool base64 = header.size() >= 7 && header.substr(header.size() - 7) == ";base64";
  if (base64) return base64_decoded(payload, limit);
  auto decoded = percent_decoded(payload);
  if (!decoded) return std::nullopt;
  if (decoded->size() > limit) decoded->resize(limit);
  return std::vector<std::uint8_t>(decoded->begin(), decoded->end());
}

bool is_readable_art_url(std::string_view url) {
  return file_url_path(url).has_value() || starts_with_ignoring_case(url, "data:");
}

std::optional<ArtFile> ArtFile::open(const std::string& path) {
  // Looked at before opening, so that no device or FIFO is ever opened (opening some has effects of its own);
  // looked at again after, in case the path changed in between.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return std::nullopt;
  // Takes ownership before the second check, so the early return below closes the descriptor.
  ArtFile file(descriptor);
  if (!is_regular(descriptor)) return std::nullopt;
  return file;
}

// Leaves -1 behind, so the moved-from object's destructor closes nothing.
ArtFile::ArtFile(ArtFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

ArtFile::~ArtFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

// Loops because one read may give fewer bytes than asked, and retries when a signal interrupts it.
// End of file and a read error both end the loop, so a count below `count` does not tell which it
// was.
std::size_t ArtFile::read(std::uint8_t* target, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(descriptor_, target + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace velmora::mpris
