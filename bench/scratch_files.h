// The files the benchmarks write: in $TMPDIR (else /tmp), named after the program's process, so
// that runs side by side do not meet.
#pragma once

#include <string>

std::string scratchPath(const std::string& name);
// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);
// The bytes as the file's whole content, in one fwrite.
void writeFile(const std::string& path, const std::string& bytes);
