#pragma once

#include <string_view>

#include "platform/io_failure.h"

namespace ringfold {

// The statement whose failure a fatal I/O error report names.
enum class IoStatement { Read, Write, Open, Close };

std::string_view statementWord(IoStatement statement);

// The conditions of the I/O runtime itself; the refusals of the system come from the platform.
namespace conditions {
IoFailure illegalNumericCharacter();
IoFailure readPastEndOfFile();
IoFailure badFileSpecification();
IoFailure bufferAllocationFailed();
IoFailure writeFailed();
}  // namespace conditions

}  // namespace ringfold
