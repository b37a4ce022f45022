/*
 * Registers a custom URI scheme on a WebKit context whose handler answers each request with a file
 * from the embedded page assets, decompressed and sent with status 200, its media type, the stored
 * Content-Security-Policy and nosniff. registerPageScheme allocates the SchemeData holding the
 * policy and gives it to the context as the handler's user data; servePageFile reads it back on
 * every request. A URI that fails isPageUri, a path with no asset, or an asset that fails to
 * decompress finishes the request with a GError instead of a response.
 */
#include "shell/gtk/page_scheme.h"

#include <libsoup/soup.h>

#include "core/bridge_contract.h"
#include "core/embedded_assets.h"

namespace skvo::shell::gtk {

namespace {

// Handler user data; it holds its own copy of the policy, so the caller's string need not outlive
// the registration.
struct SchemeData {
  std::string policy;
};

void failNotFound(WebKitURISchemeRequest* request, const char* path) {
  g_autoptr(GError) error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", path);
  webkit_uri_scheme_request_finish_error(request, error);
}

void servePageFile(WebKitURISchemeRequest* request, gpointer userData) {
  const auto* data = static_cast<const SchemeData*>(userData);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!uri || !core::isPageUri(uri)) {
    failNotFound(request, uri);
    return;
  }
  // A request without a path looks up the root asset "/".
  const auto* asset = core::findAsset(core::pageAssets(), path ? path : "/");
  if (!asset) {
    failNotFound(request, path ? path : "");
    return;
  }
  // WebKit does not decode Content-Encoding on custom-scheme responses.
  auto bytes = core::decompressAsset(*asset);
  if (!bytes) {
    g_autoptr(GError) error =
        g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "corrupt page file: %s", path);
    webkit_uri_scheme_request_finish_error(request, error);
    return;
  }
  // The decompressed bytes move into a heap string that the GBytes deletes through its free
  // function, so the buffer stays valid for as long as the stream WebKit reads holds the GBytes,
  // well after this function returns.
  auto* owned = new std::string(std::move(*bytes));
  g_autoptr(GBytes) body = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  const std::string mediaType(asset->mediaType);
  webkit_uri_scheme_response_set_content_type(response, mediaType.c_str());
  // Besides Content-Type, which also goes through set_content_type above, these headers carry the
  // policy and nosniff on every served file.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mediaType.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", data->policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace

void registerPageScheme(WebKitWebContext* context, const std::string& contentSecurityPolicy) {
  const std::string scheme(core::kPageScheme);
  // The context owns the data and frees it with the scheme handler.
  auto* data = new SchemeData{contentSecurityPolicy};
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), servePageFile, data,
                                         [](gpointer p) { delete static_cast<SchemeData*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure and CORS-enabled, the scheme's pages count as a secure origin and may take part in
  // cross-origin requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace skvo::shell::gtk
