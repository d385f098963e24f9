// The floor of a conversion: the system work that a run of one thread cannot leave out, with
// nothing computed, as the dialogue runs it. It reads the table in the blocks the converter
// reads, fills a zeroed table block of the given size from the start as the rows do, and writes
// as many bytes as the decadal file has in the blocks the converter writes, into the file opened
// in place, which it then cuts at their end.
//
// Usage: ringfold_floor TABLE TABLE_BYTES OUTPUT OUTPUT_BYTES
//
// POSIX only; a tool of the benchmark, not part of the product.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t BlockBytes = 8192;
constexpr std::size_t PageBytes = 4096;
constexpr std::size_t LargePageBytes = std::size_t{2} << 20;

int fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "ringfold_floor: %s %s: %s\n", what, name.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: ringfold_floor TABLE TABLE_BYTES OUTPUT OUTPUT_BYTES\n");
    return 2;
  }
  const std::string table = argv[1];
  const std::size_t tableBytes = std::strtoull(argv[2], nullptr, 10);
  const std::string output = argv[3];
  const long long outputBytes = std::strtoll(argv[4], nullptr, 10);

  std::vector<char> block(BlockBytes, ' ');
  const int in = ::open(table.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail("cannot open", table);
  long long read = 0;
  for (;;) {
    const ssize_t count = ::read(in, block.data(), block.size());
    if (count < 0) return fail("cannot read", table);
    if (count == 0) break;
    read += count;
  }
  ::close(in);

  // Zeroed by the system and filled from the start, in large pages where offered.
  auto* cells = static_cast<char*>(std::calloc(1, tableBytes + LargePageBytes));
  if (cells == nullptr) return fail("cannot allocate", "the table block");
  const std::size_t skip =
      (LargePageBytes - reinterpret_cast<std::uintptr_t>(cells) % LargePageBytes) % LargePageBytes;
  if (tableBytes > LargePageBytes) {
    ::madvise(cells + skip, (tableBytes - LargePageBytes) / LargePageBytes * LargePageBytes,
              MADV_HUGEPAGE);
  }
  for (std::size_t at = 0; at < tableBytes; at += PageBytes) cells[at] = 1;

  const int out = ::open(output.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (out < 0) return fail("cannot create", output);
  long long written = 0;
  while (written < outputBytes) {
    const auto count = static_cast<std::size_t>(
        std::min<long long>(static_cast<long long>(block.size()), outputBytes - written));
    if (::write(out, block.data(), count) != static_cast<ssize_t>(count)) {
      return fail("cannot write", output);
    }
    written += static_cast<long long>(count);
  }
  if (::ftruncate(out, written) != 0) return fail("cannot cut", output);
  ::close(out);
  std::free(cells);
  return read > 0 ? 0 : 1;
}
