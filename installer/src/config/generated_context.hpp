#pragma once
// This program's configuration: the values of the context that the window host is given.

#include "shell/setup_context.hpp"

namespace vantorin::config {

// The context of this program, around the asset table that `main` hands in.
shell::SetupContext generated_context(shell::EmbeddedAssets assets);

// The body of the configuration thread: the asset table moves in, the context moves out.
shell::SetupContext build_context(shell::EmbeddedAssets assets);

// The picture of the window icon, made at build time from icons/icon.png.
shell::WindowIcon window_icon();

}  // namespace vantorin::config
