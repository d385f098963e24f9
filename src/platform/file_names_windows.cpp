#include "platform/file_names_windows.h"

#include <windows.h>

namespace ringfold::windows {

namespace {

// True when a part of the name between separators is longer than a file system's names can be
// (255 characters), which the file services would otherwise report in several ways.
bool hasOverlongPart(const std::wstring& wide) {
  std::size_t partLength = 0;
  for (const wchar_t c : wide) {
    partLength = c == L'\\' || c == L'/' ? 0 : partLength + 1;
    if (partLength > 255) return true;
  }
  return false;
}

}  // namespace

unsigned codePageOfTypedName(std::string_view bytes) {
  DWORD mode = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input != nullptr && input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode) != 0) {
    if (const UINT consoleCodePage = GetConsoleCP(); consoleCodePage != 0) return consoleCodePage;
  }
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, 0);
  return length > 0 || bytes.empty() ? CP_UTF8 : GetACP();
}

bool toWideName(const std::string& name, std::wstring& wide) {
  wide.clear();
  if (name.empty()) return true;
  const UINT codePage = codePageOfTypedName(name);
  const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
  const int length =
      MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()), nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  return MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()),
                             wide.data(), length) == length &&
         !hasOverlongPart(wide);
}

bool fromWideName(std::wstring_view wide, unsigned codePage, std::string& name) {
  name.clear();
  if (wide.empty()) return true;
  // UTF-8 has bytes for every character (a lone surrogate becomes U+FFFD); another code page
  // may lack a character, which becomes its default character rather than a best fit, since a
  // best fit might name another file.
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL lacking = FALSE;
  BOOL* const lackingOut = utf8 ? nullptr : &lacking;
  const int wideLength = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  name.resize(static_cast<std::size_t>(length));
  const int converted = WideCharToMultiByte(codePage, flags, wide.data(), wideLength, name.data(),
                                            length, nullptr, lackingOut);
  return converted == length && lacking == FALSE;
}

}  // namespace ringfold::windows
