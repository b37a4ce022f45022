// Build-time tool: compresses every file of the page's build output with
// Brotli and writes the sources that put them into the program: a blob of the
// compressed bytes (pulled in by an assembler .incbin, which keeps compile
// times flat however large the page grows) and a table of paths, media types,
// offsets and the SHA-256 hash sources of the scripts.
#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::map<std::string, std::string>& mediaTypes() {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
  };
  return types;
}

std::string mediaTypeOf(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto found = mediaTypes().find(extension);
  return found == mediaTypes().end() ? "application/octet-stream" : found->second;
}

bool isScript(const fs::path& file) {
  const auto extension = file.extension().string();
  return extension == ".js" || extension == ".mjs";
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string compress(const std::string& bytes) {
  size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  if (size == 0) size = bytes.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string sha256Source(const std::string& bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()),
                    static_cast<gssize>(bytes.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* encoded = g_base64_encode(digest, length);
  std::string source = std::string("sha256-") + encoded;
  g_free(encoded);
  return source;
}

std::string cppString(const std::string& text) {
  std::ostringstream out;
  out << '"';
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (c < 0x20 || c >= 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", c);
      out << buffer;
    } else {
      out << c;
    }
  }
  out << '"';
  return out.str();
}

bool writeIfChanged(const fs::path& file, const std::string& content) {
  if (fs::exists(file) && readAll(file) == content) return true;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: embed_assets <page build dir> <output dir>\n";
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path outDir = argv[2];
  try {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty() || !fs::exists(root / "index.html")) {
      std::cerr << "embed_assets: no index.html in " << root << "\n";
      return 1;
    }

    std::string blob;
    std::ostringstream table;
    std::set<std::string> hashes;
    for (const auto& file : files) {
      const std::string bytes = readAll(file);
      const std::string packed = compress(bytes);
      const std::string key = "/" + fs::relative(file, root).generic_string();
      table << "    {" << cppString(key) << ", " << cppString(mediaTypeOf(file))
            << ", skvo_page_assets_blob + " << blob.size() << ", " << packed.size() << ", "
            << bytes.size() << "},\n";
      blob += packed;
      if (isScript(file)) hashes.insert(sha256Source(bytes));
    }

    fs::create_directories(outDir);
    const fs::path blobFile = outDir / "page_assets.bin";
    writeIfChanged(blobFile, blob);

    std::ostringstream assembly;
    assembly << "  .section .rodata\n"
             << "  .global skvo_page_assets_blob\n"
             << "  .balign 16\n"
             << "skvo_page_assets_blob:\n"
             << "  .incbin " << cppString(fs::absolute(blobFile).string()) << "\n"
             << "  .byte 0\n"
             << "  .section .note.GNU-stack,\"\",@progbits\n";
    writeIfChanged(outDir / "page_assets.S", assembly.str());

    std::ostringstream source;
    source << "// Generated by embed_assets. Do not edit.\n"
           << "#include \"core/embedded_assets.h\"\n\n"
           << "extern \"C\" const unsigned char skvo_page_assets_blob[];\n\n"
           << "namespace skvo::core {\nnamespace {\n"
           << "const EmbeddedAsset kAssets[] = {\n"
           << table.str() << "};\n"
           << "const std::string_view kScriptHashes[] = {\n";
    for (const auto& hash : hashes) source << "    " << cppString(hash) << ",\n";
    if (hashes.empty()) source << "    \"\",\n";
    source << "};\n}  // namespace\n\n"
           << "std::span<const EmbeddedAsset> pageAssets() { return kAssets; }\n"
           << "std::span<const std::string_view> pageScriptHashes() {\n"
           << "  return std::span<const std::string_view>(kScriptHashes, " << hashes.size()
           << ");\n}\n\n}  // namespace skvo::core\n";
    writeIfChanged(outDir / "page_assets.cpp", source.str());
    std::cout << "embed_assets: " << files.size() << " files, " << hashes.size() << " scripts, "
              << blob.size() << " compressed bytes\n";
  } catch (const std::exception& error) {
    std::cerr << "embed_assets: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
