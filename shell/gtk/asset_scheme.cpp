/*
 * Answers WebKit's requests for the local scheme from the asset catalog in memory. Registration
 * hands WebKit the serve callback with the catalog as its user data. Each request is then checked
 * for its origin, mapped to a catalog path and finished exactly once, with an error or with a
 * response. Ownership of the bytes passes along the chain from string to GBytes to stream, so the
 * body can outlive the callback.
 */
#include "shell/gtk/asset_scheme.h"

#include <string>

#include "shell/gtk/gobject_ptr.h"
#include "shell/local_origin.h"

namespace kelvarn::gtk {

namespace {

// The code must be a GIOErrorEnum value, since the error is always made in the G_IO_ERROR domain.
void fail(WebKitURISchemeRequest* request, int code, const std::string& text) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, code, text.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// Runs when the last reference to the GBytes is dropped, which can be after serve has returned.
void free_string(gpointer data) {
  delete static_cast<std::string*>(data);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& catalog = *static_cast<const AssetCatalog*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // The full URI is tested, not just the path, because the scheme is registered without regard to
  // host.
  if (!uri || !is_local_page_uri(uri)) {
    fail(request, G_IO_ERROR_NOT_FOUND, "Only kelvarn://localhost/ is served");
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  Result<ServedAsset> asset = catalog.serve(request_path_from_uri_path(path ? path : "/"));
  if (!asset) {
    fail(request, G_IO_ERROR_FAILED, asset.error());
    return;
  }
  // The decompressed bytes move into the stream as they are: no copy, no header added.
  auto* bytes = new std::string(std::move(asset->bytes));
  // The string sits on the heap so that its data pointer stays valid: a short string keeps its
  // characters inside the object itself, and a local one would take them along.
  BytesPtr body(g_bytes_new_with_free_func(bytes->data(), bytes->size(), free_string, bytes));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(
      stream.get(), static_cast<gint64>(g_bytes_get_size(body.get()))));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), asset->mime_type.c_str());
  // The same type as a header, so that fetch() in the page sees it too. No other header.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", asset->mime_type.c_str());
  // The response takes over the headers, so they are not released here.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetCatalog& catalog) {
  const std::string scheme(kLocalScheme);
  // The cast only fits the catalog through the untyped user data, and serve reads it as const
  // again. No destroy callback is given because the context does not own it.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve,
                                         const_cast<AssetCatalog*>(&catalog), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace kelvarn::gtk
