#pragma once

// File names between the bytes that the program is given (typed on the console or on its
// command line) and the wide characters of the Win32 file services. Windows only.

#include <string>
#include <string_view>

namespace ringfold::windows {

// The code page of typed names: the console's own input code page when the standard input is a
// console; otherwise UTF-8 (when `bytes` are valid UTF-8) or the system's code page.
unsigned codePageOfTypedName(std::string_view bytes);

// The name as the wide characters that the file services take. False for bytes that are not
// characters of the name's code page, and for a name with a part longer than file systems take.
bool toWideName(const std::string& name, std::wstring& wide);

// The wide name as bytes of `codePage`, the bytes that toWideName turns back into it. False when
// a character of the name has no bytes in that code page: `name` then holds the code page's
// default character in its place.
bool fromWideName(std::wstring_view wide, unsigned codePage, std::string& name);

}  // namespace ringfold::windows
