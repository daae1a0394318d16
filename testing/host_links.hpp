#pragma once
// Links made the way the host system makes them, for tests that check what a removal does with a
// link. Under Wine CreateSymbolicLinkW reports success and makes nothing; what Wine does show as a
// link is a Unix symlink inside the prefix's drive (a folder link reads as a reparse point with tag
// 0, a file link as the file it points to). So these helpers run the host's own programs there.

#include <filesystem>
#include <string>
#include <vector>

namespace vantorin::testing {

// Makes `link` a symbolic link to `target` (a folder or a file; it need not exist) and answers
// whether the host now sees a symbolic link there.
bool make_host_link(const std::filesystem::path& link, const std::filesystem::path& target);

// A host link that lives as long as the value: removed as the link itself at the end, before the
// folders of the test go (a recursive removal of the C++ runtime would, under Wine, go through it and
// empty its target, then loop on what is left).
struct HostLink {
  std::filesystem::path path;
  bool made = false;
  HostLink(std::filesystem::path link, const std::filesystem::path& target);
  ~HostLink();
  HostLink(const HostLink&) = delete;
  HostLink& operator=(const HostLink&) = delete;
};

// Removes the link itself (under Wine through the host: Wine's own deletion would reach the
// target); true when nothing is left there.
bool remove_host_link(const std::filesystem::path& link);

// Whether the host sees a symbolic link at the path (under Wine: asked of the host's shell).
bool is_host_link(const std::filesystem::path& path);

// Makes a chain of `depth` nested folders named "d" inside `folder`, with a file "f" holding "deep" in
// the last one, and answers whether it was made. Made relative to each folder (under Wine by the host,
// whose opens go by handle too): paths that deep are past what any path-taking call accepts.
bool make_deep_chain(const std::filesystem::path& folder, int depth);

#ifdef _WIN32
// The host's name of a Windows path, through Wine's own conversion; empty outside Wine.
std::string host_path(const std::filesystem::path& path);

// The 8.3 form Windows gives the path (GetShortPathNameW); empty when it gives none.
std::filesystem::path short_path_name(const std::filesystem::path& path);

// Starts a host program by its host path under Wine, which gives no handle to wait on; false when
// it could not be started.
bool start_host_program(const std::filesystem::path& program, const std::vector<std::string>& args);
#endif

}  // namespace vantorin::testing
