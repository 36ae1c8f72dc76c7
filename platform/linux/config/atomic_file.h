#pragma once
#include <string>
#include <sys/types.h>

namespace linux_config {

// Replaces the file at path with content so that a crash or kill at any moment leaves
// either the old file or the new one: a temporary file in the same folder is written,
// flushed to disk, renamed over the old one, and the folder flushed too. Temporaries
// that a killed process left behind are removed. Throws std::system_error naming the
// path on any failure; the old file is then untouched.
void ReplaceFileAtomically(const std::string& path, const std::string& content, mode_t mode);

// The file a symbolic link leads to (the link's own path when it leads nowhere or is
// no link): a settings file kept elsewhere and linked in stays where it is.
std::string FollowLinks(const std::string& path);

// Removes the file, and flushes the folder so the removal lasts; dead writers'
// temporaries go too. Answers false when there was no file; throws std::system_error on any other failure.
bool RemoveFileDurably(const std::string& path);

// Reads a whole file; nothing when it does not exist. Throws std::system_error on any
// other failure.
bool ReadWholeFile(const std::string& path, std::string& content);

// Creates the folder and any missing parents (mode 0700, as the base-directory rules ask
// for folders made below the configuration home). Throws std::system_error.
void MakeFolders(const std::string& path);

}  // namespace linux_config
