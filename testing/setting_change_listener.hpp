#pragma once
// A top-level window of the test's own that records the area text of every WM_SETTINGCHANGE it
// receives, so that a test can observe a broadcast. Windows only: where no window can be made (the
// Linux build; Wine without a display or a null-driver desktop) it is not listening and says why.

#include <memory>
#include <string>
#include <vector>

namespace vantorin::testing {

struct SettingChangeListener {
  SettingChangeListener();
  ~SettingChangeListener();
  SettingChangeListener(const SettingChangeListener&) = delete;
  SettingChangeListener& operator=(const SettingChangeListener&) = delete;

  bool listening() const;
  std::string why_not() const;
  // The texts received so far, oldest first.
  std::vector<std::string> areas() const;

  struct State;
  std::unique_ptr<State> state;
};

}  // namespace vantorin::testing
