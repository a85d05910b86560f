#pragma once

// Serves the embedded interface under kelvarn://localhost/.

#include <webkit2/webkit2.h>

#include "shell/asset_catalog.h"

namespace kelvarn::gtk {

// Registers the scheme on context as secure and CORS-enabled. The catalog must outlive the
// context's use of it.
void register_asset_scheme(WebKitWebContext* context, const AssetCatalog& catalog);

}  // namespace kelvarn::gtk
