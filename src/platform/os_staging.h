#pragma once

#include <string>

namespace ringfold::os {

// The system services that writing a file beside its final name needs, and the few process
// services of the command line: one implementation per system, chosen by the build. Every file
// operation returns 0 on success or the system's failure code (errno, or the Windows error
// code); nothing here reports.

// The most staged files that may exist at once: one for each table converted at the same time.
inline constexpr int MaxStagedFiles = 64;

// True for the failure code of createStaged that says the name is taken.
bool meansAlreadyExists(int code);

// Creates the empty file `name`, failing when anything of that name exists, and makes it one
// of the files that an interruption removes (see installInterruptCleanup), both in one step
// that no interruption divides; `slot` receives its place among those files, which the calls
// below take. With MaxStagedFiles staged files in place already, nothing is made (the system's
// code for too many open files).
int createStaged(const std::string& name, int& slot);
// Writes the file's data through to the storage device.
int syncToStorage(const std::string& name);
// Gives `staged` the access rights of `finalName` when that is a file, then renames `staged`
// over `finalName` in one step (an interruption then removes nothing) and writes the
// directory's entry through to the storage device.
int replaceFile(const std::string& staged, const std::string& finalName, int slot);
// Removes the staged file; an interruption then removes nothing.
int removeStaged(const std::string& name, int slot);
// True when `name` is a regular file, one that can be read twice from its start.
bool isRegularFile(const std::string& name);
// True when `name` is an existing device, pipe or socket: something that takes bytes as they
// are written, with no contents to replace and no name that another file may take.
bool isDeviceOrPipe(const std::string& name);

// What stands at a name that new contents are to be written to.
enum class NameHolds {
  Nothing,             // no file yet (its folder may be missing too)
  RegularFile,         // a file of this one name
  FileOfSeveralNames,  // a file with other hard links besides this name
  DeviceOrPipe,        // a device, a pipe or a socket
  SomethingElse,       // a folder, a loop of links, or what the system would not tell
};
struct NamedFile {
  NameHolds holds = NameHolds::Nothing;
  // The name with every symbolic link at its end followed: where the file itself is, or where
  // it would be made. The name itself for SomethingElse.
  std::string file;
};
NamedFile namedFileAt(const std::string& name);
// Opens the existing file `name` for writing as a file is opened to be replaced, changing and
// creating nothing, and closes it again: 0, or the failure code of that open.
int tryOpeningForWriting(const std::string& name);
long processId();

// From now on an interruption of the process (an interrupt, a termination request, a closed
// console or pipe) removes every staged file of the moment, made on any thread, before the
// process ends by it. Once that has begun, the calls above that make, rename or remove a staged
// file fail (as interrupted) and leave the file to the interruption.
void installInterruptCleanup();

// Where a file name leads, for telling whether two names may reach the same file, existing or
// still to be made: `identity` is the file's own (volume and index) when it exists, `path` the
// full name with every link resolved (in one letter case where the system ignores case). Two
// names may reach the same file when their identities or their paths are equal; an empty path
// says that the system could not tell.
struct FilePlace {
  std::string identity;
  std::string path;
};
FilePlace placeOf(const std::string& name);

// True when standard error is shown on a terminal.
bool errorStreamIsTerminal();

}  // namespace ringfold::os
