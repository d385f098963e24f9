#pragma once

#include <string>

namespace ringfold::os {

// The system services that writing a file beside its final name needs, and the few process
// services of the command line: one implementation per system, chosen by the build. Every file
// operation returns 0 on success or the system's failure code (errno, or the Windows error
// code); nothing here reports.

// True for the failure code of createStaged that says the name is taken.
bool meansAlreadyExists(int code);

// Creates the empty file `name`, failing when anything of that name exists, and
// makes it the file that an interruption removes (see installInterruptCleanup), both in one
// step that no interruption divides.
int createStaged(const std::string& name);
// Writes the file's data through to the storage device.
int syncToStorage(const std::string& name);
// Gives `staged` the access rights of `finalName` when that is a file, then renames `staged`
// over `finalName` in one step (an interruption then removes nothing) and writes the
// directory's entry through to the storage device.
int replaceFile(const std::string& staged, const std::string& finalName);
// Removes the staged file; an interruption then removes nothing.
int removeStaged(const std::string& name);
// True when `name` is a regular file, one that can be read twice from its start.
bool isRegularFile(const std::string& name);
long processId();

// From now on an interruption of the process (an interrupt, a termination request, a closed
// console or pipe) removes the staged file of the moment before the process ends by it.
void installInterruptCleanup();

// True when standard error is shown on a terminal.
bool errorStreamIsTerminal();

}  // namespace ringfold::os
