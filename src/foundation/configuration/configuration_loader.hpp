#pragma once

#include "foundation/configuration/configuration.hpp"
#include "platform/assets/asset_store.hpp"

namespace tilerise {

// Start-up: loads and checks every configuration class (and the colour theme the
// assets configuration names) from the asset store's _Configuration folder,
// applying `overrides` on top of the files, and caches each as its class's
// instance. A missing file leaves every field at its value on construction. The
// first problem throws rt::ConfigError; a front-end prints what() as its one
// error line and exits non-zero. Templates named by the files are looked up in
// rt::PrefabRegistry, so the content's templates must be registered first.
void LoadAllConfigurations(const Overrides& overrides = {});

// Forgets every cached configuration, so the next read loads from disk again.
// For tests that point the asset store at another folder.
void ForgetConfigurations();

}  // namespace tilerise
