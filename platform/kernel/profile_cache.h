// profile_cache.h: the parsed copy of each settings file, kept between calls.
#pragma once

#include <memory>

#include "platform/kernel/profile_parse.h"

namespace profile {

// The file's parsed content, or null when it is missing or not a regular
// file. The copy is re-read only when the file's identity (device, inode,
// size, modification and change times) differs from the one it was read at,
// so a call on an unchanged file costs one stat and hash lookups. A file
// changed within the last moments (20 ms, or 3 s on file systems that keep
// whole seconds) is read again at each call, because a second change in the
// same clock tick could leave its identity as it was.
std::shared_ptr<const Document> cached_document(const char* path);

// Forgets every kept copy (a write calls it for the file it replaced).
void forget_cached(const char* path);

}  // namespace profile
