#pragma once

#include <string>

// Writes every byte to the file descriptor, through interrupted and partial writes. False, with
// errno set, when the file takes no more.
bool writeAll(int fd, const std::string& bytes);

// Reads a whole regular file; false (errno set) when it cannot be read, true with nothing when
// it does not exist.
bool readAll(const std::string& path, std::string* bytes);
