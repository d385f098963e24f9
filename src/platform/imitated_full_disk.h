#pragma once

#include <cstddef>

namespace ringfold::os {

// A full disk imitated for the whole-program tests, where no small file system can be mounted
// for a real one (POSIX builds). RINGFOLD_TEST_FULL_DISK, read once, sets it:
//   "write:N"  the writes into regular files fail as on a full disk once the process has written
//              N bytes into them;
//   "rename"   a staged file cannot take its final name, as on a full disk.
// Unset, or any other text: nothing is imitated.

// How many of `wanted` bytes may still be written into a regular file: `wanted` unless a full
// disk is imitated.
std::size_t imitatedRoomFor(std::size_t wanted);
// Counts `count` bytes written into regular files.
void noteBytesWritten(std::size_t count);
// True when the rename of a staged file is to fail as on a full disk.
bool imitatedDiskIsFullAtRename();

}  // namespace ringfold::os
