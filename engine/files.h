// Files of the app's own data folder: its path, one crash-safe write for every file the game
// stores, and a bounded read.
//
// The crash-safe write puts the bytes into a new file beside the target ("<path>.tmp"),
// flushes it to disk, then renames it over the target and flushes the folder, so a crash or a
// kill at any moment leaves either the old file or the new one, never a part of either. A
// write that fails leaves the old file as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// The game's data folder with a separator at its end, so a file name joined directly lands
// inside it ("<dir>/" + "0b23119986"); "" when the engine has no data folder.
std::string PersistentDataPath(const Engine& e);

// Writes `bytes` to `path` crash-safely (see above). False, with `error` saying why, when the
// file could not be written; the old file is then intact.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error);

enum class ReadResult { Ok, Missing, TooLarge, Failed };
// Reads the whole file into `bytes`, refusing one larger than `maxBytes`.
ReadResult ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes,
                         std::string& error);

}  // namespace engine
