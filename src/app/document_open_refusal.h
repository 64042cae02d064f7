// The alerts File > Open gives for a document file it refused, each naming the true cause: the
// bound of one read it passed (its memory, or the share of one kind of chunk, pool or part), or
// the error.  Save's read-back quotes them (document_read_back.h).  Portable.
#pragma once

#include <cstdint>
#include <string>

// The alert File > Open gives for a file (`name`) it refused with the transfer code
// (document_file.h), saying why.
std::string OpenRefusalText(std::int32_t code, const char* name);
