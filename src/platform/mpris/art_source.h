// Cover art from mpris:artUrl, which is outside input: only a file:// URL naming a regular local file, or a
// data: URL, gives bytes. Remote URLs are never fetched; nothing but a regular file is ever opened (a FIFO, a
// device or a directory gives no art), and it is opened non-blocking. At most `limit` bytes are read. Any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::mpris {

// The local path a file:// URL names, percent-decoded; nothing for another scheme, a remote host, a relative
// path or an encoded NUL.
std::optional<std::string> file_url_path(std::string_view url);

// The bytes of a data: URL (base64 or percent-encoded), at most `limit` of them; nothing when malformed.
std::optional<std::vector<std::uint8_t>> data_url_bytes(std::string_view url, std::size_t limit);

// True when the URL is one this reader would serve (file:// or data:); says nothing of whether bytes exist.
bool is_readable_art_url(std::string_view url);

// An open regular file, closed by the destructor.
class ArtFile {
 public:
  // Nothing when the path is not a regular file or cannot be opened.
  static std::optional<ArtFile> open(const std::string& path);
  ArtFile(ArtFile&& other) noexcept;
  ArtFile& operator=(ArtFile&&) = delete;
  ArtFile(const ArtFile&) = delete;
  ~ArtFile();

  // Reads up to `count` bytes into `target` from where the last read ended; gives how many.
  std::size_t read(std::uint8_t* target, std::size_t count);

 private:
  explicit ArtFile(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace velmora::mpris
