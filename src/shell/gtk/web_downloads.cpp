#include "shell/gtk/web_downloads.h"

#include <glib/gstdio.h>

#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/download_names.h"

namespace skvo::shell::gtk {

namespace {

constexpr int kFolderMode = 0755;

// Destinations handed out in this run whose downloads have not ended: their
// files may not exist yet, and a second download of the same name must not be
// given the same path.
struct Claims {
  std::set<std::string> paths;
};

// What one download needs from its signals.
struct DownloadRecord {
  std::shared_ptr<Claims> claims;
  std::string path;       // claimed destination, empty until decided
  bool reported = false;  // its failure is already on stderr

  void release() {
    if (!path.empty()) claims->paths.erase(path);
  }
};

std::string requestUri(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

void reportFailure(WebKitDownload* download, DownloadRecord& record, const std::string& reason) {
  // One write, so the line never reaches a reader of unbuffered stderr in pieces.
  std::cerr << ("[SKVO] download of " + requestUri(download) + " failed: " + reason + "\n");
  record.reported = true;
}

std::string downloadFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder && *folder) return folder;
  g_autofree gchar* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  return fallback;
}

// Anything at the path counts, a dangling link included: the download would
// write through it or fail on it.
bool pathTaken(const std::string& path) {
  GStatBuf info;
  return g_lstat(path.c_str(), &info) == 0;
}

std::optional<std::string> freeDestination(const std::string& folder, const char* suggested,
                                           const Claims& claims) {
  const std::string safe = core::safeDownloadName(suggested ? suggested : "");
  const auto name = core::uniqueDownloadName(safe, [&](const std::string& candidate) {
    g_autofree gchar* path = g_build_filename(folder.c_str(), candidate.c_str(), nullptr);
    return claims.paths.contains(path) || pathTaken(path);
  });
  if (!name) return std::nullopt;
  g_autofree gchar* path = g_build_filename(folder.c_str(), name->c_str(), nullptr);
  return std::string(path);
}

gboolean decideDestination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto& record = *static_cast<DownloadRecord*>(data);
  const std::string folder = downloadFolder();
  if (g_mkdir_with_parents(folder.c_str(), kFolderMode) != 0) {
    reportFailure(download, record, "the download folder " + folder + " cannot be created");
    webkit_download_cancel(download);
    return TRUE;
  }
  const auto path = freeDestination(folder, suggested, *record.claims);
  if (!path) {
    reportFailure(
        download, record,
        std::string("no free name for ") + (suggested ? suggested : "") + " in " + folder);
    webkit_download_cancel(download);
    return TRUE;
  }
  g_autoptr(GError) error = nullptr;
  g_autofree gchar* uri = g_filename_to_uri(path->c_str(), nullptr, &error);
  if (!uri) {
    reportFailure(download, record, error->message);
    webkit_download_cancel(download);
    return TRUE;
  }
  record.path = *path;
  record.claims->paths.insert(record.path);
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  return TRUE;
}

void downloadFailed(WebKitDownload* download, GError* error, gpointer data) {
  auto& record = *static_cast<DownloadRecord*>(data);
  if (!record.reported) {
    const std::string target = record.path.empty() ? "" : " to " + record.path;
    reportFailure(download, record, std::string(error ? error->message : "unknown error") + target);
  }
  record.release();
  record.path.clear();
}

// Also emitted after a failure, which has already released the claim.
void downloadFinished(WebKitDownload*, gpointer data) {
  auto& record = *static_cast<DownloadRecord*>(data);
  if (!record.path.empty()) std::cerr << ("[SKVO] download saved as " + record.path + "\n");
  record.release();
  record.path.clear();
}

void downloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  const auto& claims = *static_cast<std::shared_ptr<Claims>*>(data);
  auto* record = new DownloadRecord{claims, {}, false};
  // The record lives as long as the download object.
  g_object_set_data_full(G_OBJECT(download), "skvo-download-record", record,
                         [](gpointer owned) { delete static_cast<DownloadRecord*>(owned); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), record);
  g_signal_connect(download, "failed", G_CALLBACK(downloadFailed), record);
  g_signal_connect(download, "finished", G_CALLBACK(downloadFinished), record);
}

}  // namespace

void steerDownloads(WebKitWebContext* context) {
  auto* claims = new std::shared_ptr<Claims>(std::make_shared<Claims>());
  g_signal_connect_data(
      context, "download-started", G_CALLBACK(downloadStarted), claims,
      [](gpointer owned, GClosure*) { delete static_cast<std::shared_ptr<Claims>*>(owned); },
      GConnectFlags(0));
}

}  // namespace skvo::shell::gtk
