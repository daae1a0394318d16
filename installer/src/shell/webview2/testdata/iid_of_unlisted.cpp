// Must not compile: the identifier of an interface that the host's table does not list.
#include "shell/webview2/webview2_iids.hpp"

namespace vantorin::shell::webview2 {

struct ICoreWebView2NotInTheTable : IUnknown {};

const IID& asked = iid_of<ICoreWebView2NotInTheTable>;
const IID& listed = iid_of<ICoreWebView2Settings3>;

}  // namespace vantorin::shell::webview2
