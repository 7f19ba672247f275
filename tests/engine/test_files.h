// Test helpers for files: a folder of its own for one test, removed afterwards, and the
// check that malformed data tables fail naming the file and the entry.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path = std::filesystem::temp_directory_path() / ("randef_" + std::to_string(::getpid()) + "_" +
                                                     test->test_suite_name() + "_" + test->name());
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return (path / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name, std::ios::binary) << text;
    return File(name);
  }
};

// A malformed data table and what its error must say.
struct TableCase {
  std::string text;
  std::string message;
};

// Writes each case to `name` in `dir` and expects `load` to throw an error that starts with
// the file's path and contains the case's message.
template <class Load, size_t N>
void ExpectTableErrors(const TempDir& dir, const std::string& name, const TableCase (&cases)[N],
                       Load load) {
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string file = dir.Write(name, c.text);
    try {
      load(file);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& ex) {
      std::string m = ex.what();
      EXPECT_EQ(m.rfind(file, 0), 0u) << m;
      EXPECT_NE(m.find(c.message), std::string::npos) << m;
    }
  }
}
