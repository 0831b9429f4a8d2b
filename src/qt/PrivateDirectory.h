#pragma once

#include <sys/types.h>

#include <string>

namespace vexo {

// A directory that only `user` can enter, so nobody else can put a socket in
// it, replace one, or connect to one: a real directory (not a symbolic link),
// owned by `user`, with mode exactly 0700. Checked on a handle opened without
// following links, so what is checked is what is there.
//
// Both return an empty string when the directory is private, else why it is
// not, in Dutch, starting with the path.

// Whether `path` is such a directory now.
std::string WhyNotPrivate(const std::string& path, uid_t user);

// Makes `path` with mode 0700 when it does not exist yet, then checks it. A
// directory found there is used only when it passes the same check: it is
// never repaired, as someone else may already have put something in it.
std::string MakePrivateDirectory(const std::string& path, uid_t user);

}  // namespace vexo
