#pragma once

#include <string>

// Writes every byte to the file descriptor, through interrupted and partial writes. False, with
// errno set, when the file takes no more.
bool writeAll(int fd, const std::string& bytes);
