#pragma once

// Helpers shared by the C++ unit tests: recording stand-ins for the shell's
// ports and operations and a temporary folder that cleans up after itself.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/host_ports.h"
#include "core/shell_operations.h"

namespace skvo::test {

// A fresh folder under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "skvo-test-");
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::string operator/(std::string_view name) const {
    return (path_ / name).string();
  }

 private:
  std::filesystem::path path_;
};

// Replaces the file's content with exactly `bytes`.
void writeBytes(const std::filesystem::path& path, std::string_view bytes);

// Names that are no regular file, as a hostile folder can carry them: a FIFO
// (no writer ever opens it) and a Unix socket file (no one listens on it).
void makeFifo(const std::filesystem::path& path);
void makeSocketFile(const std::filesystem::path& path);
// A file of `size` bytes that takes no room on disk (all zero).
void makeSparseFile(const std::filesystem::path& path, std::uintmax_t size);

struct RecordedEvent {
  std::string name;
  std::string payload;
};

// Records every event; safe to emit into from watcher threads.
class RecordingSink : public core::EventSink {
 public:
  void emit(const std::string& event, const std::string& jsonPayload) override;

  // Called after each recorded event, on the emitting thread.
  std::function<void()> onEmit;

  [[nodiscard]] std::vector<RecordedEvent> events() const;
  // Events equal to "name payload".
  [[nodiscard]] std::size_t count(const std::string& nameAndPayload) const;
  [[nodiscard]] std::size_t total() const;
  // Waits until `count` events equal to "name payload" were recorded.
  bool waitFor(const std::string& nameAndPayload, std::size_t count,
               std::chrono::milliseconds deadline);

 private:
  [[nodiscard]] std::size_t countLocked(const std::string& nameAndPayload) const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RecordedEvent> events_;
};

// Records every URL handed to it and answers `failure`.
class RecordingOpener : public core::UrlOpener {
 public:
  std::optional<std::string> open(const std::string& url) override {
    opened.push_back(url);
    return failure;
  }

  std::optional<std::string> failure;
  std::vector<std::string> opened;
};

// Records what the router asked of the platform; dialogs keep their answer
// callbacks so that a test can answer them later, as a user would.
class RecordingShell final : public core::ShellOperations {
 public:
  void showMessage(const std::string& message) override { calls.push_back("message " + message); }
  void askConfirmation(const std::string& message, std::function<void(bool)> answer) override {
    calls.push_back("confirm " + message);
    confirmAnswer = std::move(answer);
  }
  void chooseFileToOpen(const std::vector<core::FileFilter>& filters, PathAnswer answer) override {
    std::string text = "open";
    for (const auto& filter : filters) {
      text += " " + filter.name + ":";
      for (const auto& extension : filter.extensions) text += extension + ",";
    }
    calls.push_back(text);
    pathAnswer = std::move(answer);
  }
  void chooseFileToSave(const std::string& defaultPath, PathAnswer answer) override {
    calls.push_back("save " + defaultPath);
    pathAnswer = std::move(answer);
  }
  void setWindowTitle(const std::string& title) override { calls.push_back("title " + title); }
  bool printWindow(PrintAnswer answer) override {
    calls.push_back("print");
    if (printAnswer) return false;
    printAnswer = std::move(answer);
    return true;
  }
  void setMenuText(std::string_view item, const std::string& text) override {
    calls.push_back("menu " + std::string(item) + " " + text);
  }
  std::optional<std::string> writeFile(const std::string& path, std::string_view bytes) override {
    calls.push_back("write " + path);
    writeBytes(path, bytes);
    return writeFailure;
  }
  std::optional<std::string> open(const std::string& url) override {
    calls.push_back("url " + url);
    return std::nullopt;
  }

  std::vector<std::string> calls;
  std::function<void(bool)> confirmAnswer;
  PathAnswer pathAnswer;
  // The print under way; a test answers it and clears it.
  PrintAnswer printAnswer;
  std::optional<std::string> writeFailure;
};

}  // namespace skvo::test
