// Benchmark of readMarkdown: reads each file given on the command line several times and
// prints the median wall time and throughput. Driven by bench/read/run.sh, which also times
// cat and iconv on the same files; not part of the tests.
//
//   skvo_read_bench [--runs N] [--trace PATH] FILE...
//
// One line per file:  RESULT <file> <bytes> <encoding> <median seconds> <MB/s>
// (MB = 10^6 bytes of input file.)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/read_markdown.h"

int main(int argc, char** argv) {
  int runs = 5;
  std::string trace = "/dev/null";  // not a regular file: readMarkdown leaves it alone
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--trace" && i + 1 < argc) {
      trace = argv[++i];
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: skvo_read_bench [--runs N] [--trace PATH] FILE...\n");
    return 2;
  }
  for (const std::string& file : files) {
    // One warm-up read: page cache and allocator in their steady state.
    auto warm = skvo::core::readMarkdown(file, trace);
    if (!warm.ok()) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), warm.error().c_str());
      return 1;
    }
    const std::uint64_t bytes = warm.value().size;
    const std::string encoding = warm.value().encoding;
    warm = skvo::core::Outcome<skvo::core::MarkdownFile>::failure("");  // free the text

    std::vector<double> seconds;
    std::size_t checksum = 0;
    for (int run = 0; run < runs; ++run) {
      const auto start = std::chrono::steady_clock::now();
      const auto result = skvo::core::readMarkdown(file, trace);
      const auto stop = std::chrono::steady_clock::now();
      if (!result.ok()) return 1;
      checksum += result.value().content.size();
      seconds.push_back(std::chrono::duration<double>(stop - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds.size() % 2 == 1
                              ? seconds[seconds.size() / 2]
                              : (seconds[seconds.size() / 2 - 1] + seconds[seconds.size() / 2]) / 2;
    std::printf("RESULT %s %llu %s %.6f %.1f\n", file.c_str(),
                static_cast<unsigned long long>(bytes), encoding.c_str(), median,
                median > 0 ? static_cast<double>(bytes) / 1e6 / median : 0.0);
    if (checksum == 0 && bytes != 0) std::fprintf(stderr, "unexpected empty content\n");
  }
  return 0;
}
