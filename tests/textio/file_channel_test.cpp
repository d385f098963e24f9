// Record bytes handed to a file channel in one piece reach the file as the records would one by
// one: the same blocks in the same order, each at the moment the transfer buffer would send it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/scratch_directory.h"
#include "textio/channels.h"
#include "textio/io_conditions.h"

namespace ringfold {
namespace {

std::string fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes that tell every position apart, so a block out of place shows.
std::string numberedBytes(std::size_t count, char salt) {
  std::string bytes(count, ' ');
  for (std::size_t k = 0; k < count; ++k) bytes[k] = static_cast<char>('!' + (k * 7 + salt) % 90);
  return bytes;
}

TEST(FileChannel, APieceReachesTheFileBlockByBlockAsThroughTheBuffer) {
  const testsupport::ScratchDirectory scratch;
  constexpr std::size_t Block = FileChannel::TransferBlockSize;
  for (const std::size_t before : {std::size_t{0}, std::size_t{100}, Block - 1, Block}) {
    for (const std::size_t piece :
         {std::size_t{0}, std::size_t{1}, Block, 2 * Block - before, 2 * Block - before + 1,
          3 * Block, 3 * Block + 1, std::size_t{100000}}) {
      const std::string name = "piece.dec";
      {
        std::ofstream old(name, std::ios::binary);
        old << std::string(5 * Block + 500, 'o');  // an old file longer than what is written
      }
      const std::string first = numberedBytes(before, 1);
      const std::string second = numberedBytes(piece, 2);
      FileChannel channel(13, name, FileChannel::Mode::Replace);
      channel.deliverRecord(first, false);
      channel.deliverRecordBytes(second);
      // What went out: every whole block that more bytes follow, and the old file cut after
      // the first of them.
      const std::size_t total = before + piece;
      const std::size_t sent = total == 0 ? 0 : (total - 1) / Block * Block;
      const std::string expected = first + second;
      if (sent == 0) {
        EXPECT_EQ(std::filesystem::file_size(name), 5 * Block + 500) << before << " + " << piece;
      } else {
        EXPECT_EQ(fileBytes(name), expected.substr(0, sent)) << before << " + " << piece;
      }
      channel.close(IoStatement::Close);
      EXPECT_EQ(fileBytes(name), total == 0 ? std::string(5 * Block + 500, 'o') : expected)
          << before << " + " << piece;
    }
  }
}

}  // namespace
}  // namespace ringfold
