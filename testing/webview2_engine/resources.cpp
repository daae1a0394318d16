// Resource requests as the page makes them: a request that a filter catches goes to the host's
// WebResourceRequested handlers, and the response they set (status, reason, headers, body) is
// read back whole for the test.

#include "engine_state.hpp"

#include <utility>
#include <vector>

namespace vantorin::test_engine {

namespace {

using nlohmann::json;
using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// Compares names without regard to case, so "Content-Type" matches "content-type"; a null b never
// matches, so a null name finds, counts or removes nothing in the helpers below.
bool same_name(const std::wstring& a, LPCWSTR b) { return b && lstrcmpiW(a.c_str(), b) == 0; }

// Walks its own copy of the headers, which iterate fills once, so headers added or removed
// afterwards do not show in an iterator already handed out; at indexes the current entry and
// equals headers.size() once the walk has passed the end.
struct Iterator final : ComObject<Iterator, wv::ICoreWebView2HttpHeadersCollectionIterator> {
  static const wv::ICoreWebView2HttpHeadersCollectionIteratorVtbl table;
  HeaderList headers;
  std::size_t at = 0;
  // Hands out both strings of the entry at at; past the end it returns E_FAIL and writes neither,
  // and the result returned is the one for the value.
  HRESULT GetCurrentHeader(LPWSTR* name, LPWSTR* value) {
    if (at >= headers.size()) return E_FAIL;
    hand_out(headers[at].first, name);
    return hand_out(headers[at].second, value);
  }
  HRESULT get_HasCurrentHeader(BOOL* has) {
    if (!has) return E_POINTER;
    *has = at < headers.size();
    return S_OK;
  }
  // Moves at forward but never beyond headers.size(), so calling it again at the end keeps
  // reporting FALSE instead of running further; the flag it writes tells whether the new position
  // holds a header.
  HRESULT MoveNext(BOOL* has_next) {
    if (at < headers.size()) ++at;
    return get_HasCurrentHeader(has_next);
  }
};

// After the three IUnknown entries the methods go in the iterator table's slot order,
// GetCurrentHeader, get_HasCurrentHeader, MoveNext; swapping two here would route a caller's call
// to the wrong method.
const wv::ICoreWebView2HttpHeadersCollectionIteratorVtbl Iterator::table{
    ENGINE_UNKNOWN_ENTRIES(Iterator),
    slot<&Iterator::GetCurrentHeader>,
    slot<&Iterator::get_HasCurrentHeader>,
    slot<&Iterator::MoveNext>,
};

// Copies into a new iterator every header whose name matches only, or every header when only is
// null, keeping their order; two "Accept" headers both appear, which is how GetHeaders returns
// several values for one name.
HRESULT iterate(const HeaderList& all, LPCWSTR only, wv::ICoreWebView2HttpHeadersCollectionIterator** out) {
  if (!out) return E_POINTER;
  auto* it = new Iterator;
  for (const auto& header : all)
    if (!only || same_name(header.first, only)) it->headers.push_back(header);
  *out = it->pointer();
  return S_OK;
}

// Returns the value of the first header with that name, so among duplicates the earliest wins;
// with no match, or a null name, it returns ERROR_NOT_FOUND as an HRESULT and leaves value
// unwritten.
HRESULT find_header(const HeaderList& all, LPCWSTR name, LPWSTR* value) {
  for (const auto& header : all)
    if (same_name(header.first, name)) return hand_out(header.second, value);
  return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

// Writes FALSE before the scan so an empty list or an unknown name still gives a definite answer;
// the loop only ever raises the flag, so continuing after a match changes nothing.
HRESULT contains_header(const HeaderList& all, LPCWSTR name, BOOL* contains) {
  if (!contains) return E_POINTER;
  *contains = FALSE;
  for (const auto& header : all)
    if (same_name(header.first, name)) *contains = TRUE;
  return S_OK;
}

// The response's header list only grows: AppendHeader keeps duplicates in the order given and
// nothing removes or replaces an entry, unlike RequestHeaders.
struct ResponseHeaders final : ComObject<ResponseHeaders, wv::ICoreWebView2HttpResponseHeaders> {
  static const wv::ICoreWebView2HttpResponseHeadersVtbl table;
  HeaderList headers;
  // A null name or value is refused with E_INVALIDARG before anything is stored.
  HRESULT AppendHeader(LPCWSTR name, LPCWSTR value) {
    if (!name || !value) return E_INVALIDARG;
    headers.emplace_back(name, value);
    return S_OK;
  }
  HRESULT Contains(LPCWSTR name, BOOL* contains) {
    return contains_header(headers, name, contains);
  }
  HRESULT GetHeader(LPCWSTR name, LPWSTR* value) { return find_header(headers, name, value); }
  HRESULT GetHeaders(LPCWSTR name, wv::ICoreWebView2HttpHeadersCollectionIterator** it) {
    return iterate(headers, name, it);
  }
  HRESULT GetIterator(wv::ICoreWebView2HttpHeadersCollectionIterator** it) {
    return iterate(headers, nullptr, it);
  }
};

// AppendHeader comes first and Contains second here, unlike the request table, because each table
// must follow its own interface's slot order.
const wv::ICoreWebView2HttpResponseHeadersVtbl ResponseHeaders::table{
    ENGINE_UNKNOWN_ENTRIES(ResponseHeaders),
    slot<&ResponseHeaders::AppendHeader>,
    slot<&ResponseHeaders::Contains>,
    slot<&ResponseHeaders::GetHeader>,
    slot<&ResponseHeaders::GetHeaders>,
    slot<&ResponseHeaders::GetIterator>,
};

struct RequestHeaders final : ComObject<RequestHeaders, wv::ICoreWebView2HttpRequestHeaders> {
  static const wv::ICoreWebView2HttpRequestHeadersVtbl table;
  HeaderList headers;
  HRESULT GetHeader(LPCWSTR name, LPWSTR* value) { return find_header(headers, name, value); }
  HRESULT GetHeaders(LPCWSTR name, wv::ICoreWebView2HttpHeadersCollectionIterator** it) {
    return iterate(headers, name, it);
  }
  HRESULT Contains(LPCWSTR name, BOOL* contains) {
    return contains_header(headers, name, contains);
  }
  // Drops every header of this name, whatever its case, before appending, so SetHeader("Accept",
  // "x") on a list holding "accept: a" and "ACCEPT: b" leaves a single "Accept: x", now at the end
  // of the list.
  HRESULT SetHeader(LPCWSTR name, LPCWSTR value) {
    if (!name || !value) return E_INVALIDARG;
    RemoveHeader(name);
    headers.emplace_back(name, value);
    return S_OK;
  }
  // Removing an absent name, or a null one, leaves the list unchanged and still returns S_OK.
  HRESULT RemoveHeader(LPCWSTR name) {
    std::erase_if(headers, [name](const auto& header) { return same_name(header.first, name); });
    return S_OK;
  }
  HRESULT GetIterator(wv::ICoreWebView2HttpHeadersCollectionIterator** it) {
    return iterate(headers, nullptr, it);
  }
};

const wv::ICoreWebView2HttpRequestHeadersVtbl RequestHeaders::table{
    ENGINE_UNKNOWN_ENTRIES(RequestHeaders),
    slot<&RequestHeaders::GetHeader>,
    slot<&RequestHeaders::GetHeaders>,
    slot<&RequestHeaders::Contains>,
    slot<&RequestHeaders::SetHeader>,
    slot<&RequestHeaders::RemoveHeader>,
    slot<&RequestHeaders::GetIterator>,
};

// The response object a handler sets: content holds one stream reference or null, headers is
// created together with the response and lives as long as it, status starts at 200 and reason
// stays empty until put_ReasonPhrase.
struct Response final : ComObject<Response, wv::ICoreWebView2WebResourceResponse> {
  static const wv::ICoreWebView2WebResourceResponseVtbl table;
  IStream* content = nullptr;
  ResponseHeaders* headers = new ResponseHeaders;
  int status = 200;
  std::wstring reason;

  // Drops the references the response holds; headers needs no null check because it is made at
  // construction and never replaced.
  ~Response() {
    if (content) content->Release();
    headers->Release();
  }
  HRESULT get_Content(IStream** out) { return hand_out_held(content, out); }
  HRESULT put_Content(IStream* value) { return replace_held(content, value); }
  HRESULT get_Headers(wv::ICoreWebView2HttpResponseHeaders** out) {
    // Gives out the same headers object each time, so headers appended through one pointer show
    // through every other and in what answer_fetch reads.
    return hand_out_held(headers->pointer(), out);
  }
  HRESULT get_StatusCode(int* out) {
    if (!out) return E_POINTER;
    *out = status;
    return S_OK;
  }
  // Any int is stored as it comes, with no range check.
  HRESULT put_StatusCode(int value) {
    status = value;
    return S_OK;
  }
  HRESULT get_ReasonPhrase(LPWSTR* out) { return hand_out(reason, out); }
  HRESULT put_ReasonPhrase(LPCWSTR value) { return take_text(reason, value); }
};

const wv::ICoreWebView2WebResourceResponseVtbl Response::table{
    ENGINE_UNKNOWN_ENTRIES(Response),
    slot<&Response::get_Content>,
    slot<&Response::put_Content>,
    slot<&Response::get_Headers>,
    slot<&Response::get_StatusCode>,
    slot<&Response::put_StatusCode>,
    slot<&Response::get_ReasonPhrase>,
    slot<&Response::put_ReasonPhrase>,
};

// A request as the host sees it: method is "GET" until set, content starts null, and headers, like
// the response's, is made with the object and released with it.
struct Request final : ComObject<Request, wv::ICoreWebView2WebResourceRequest> {
  static const wv::ICoreWebView2WebResourceRequestVtbl table;
  std::wstring uri;
  std::wstring method = L"GET";
  IStream* content = nullptr;
  RequestHeaders* headers = new RequestHeaders;

  ~Request() {
    if (content) content->Release();
    headers->Release();
  }
  HRESULT get_Uri(LPWSTR* out) { return hand_out(uri, out); }
  HRESULT put_Uri(LPCWSTR value) { return take_text(uri, value); }
  HRESULT get_Method(LPWSTR* out) { return hand_out(method, out); }
  HRESULT put_Method(LPCWSTR value) { return take_text(method, value); }
  HRESULT get_Content(IStream** out) { return hand_out_held(content, out); }
  HRESULT put_Content(IStream* value) { return replace_held(content, value); }
  HRESULT get_Headers(wv::ICoreWebView2HttpRequestHeaders** out) {
    // Always the one headers object that fetch_resource filled from the command, so a handler's
    // SetHeader changes what later handlers read.
    return hand_out_held(headers->pointer(), out);
  }
};

const wv::ICoreWebView2WebResourceRequestVtbl Request::table{
    ENGINE_UNKNOWN_ENTRIES(Request),
    slot<&Request::get_Uri>,
    slot<&Request::put_Uri>,
    slot<&Request::get_Method>,
    slot<&Request::put_Method>,
    slot<&Request::get_Content>,
    slot<&Request::put_Content>,
    slot<&Request::get_Headers>,
};

// One fetch in flight: answered once the handlers returned and every deferral completed.
struct Fetch {
  // Sent back as "reply" in the recorded answer so the test can pair it with its command; a
  // command without "id" gives null JSON.
  json id;
  // Raised by each GetDeferral and lowered by each first Complete; the answer waits while it is
  // above zero.
  int pending_deferrals = 0;
  // Set only after the last handler has returned, so a deferral completed inside a handler cannot
  // bring the answer forward.
  bool handlers_done = false;
  // Keeps the answer to a single record even when answer_fetch is reached again later.
  bool answered = false;
  // Holds one reference, placed by put_Response and released when the Fetch is destroyed; null
  // means no handler set a response.
  wv::ICoreWebView2WebResourceResponse* response = nullptr;
  std::wstring uri;
  // How many handlers were invoked, reported as "handlers" whether or not any of them did
  // anything.
  int handlers = 0;

  ~Fetch() { abi::release(response); }
};

// Standard base64 with "=" padding: each group of three bytes gives four characters, so "Ma"
// (0x4D, 0x61) makes n = 0x4D6100 and yields "TWE=", and an empty body yields an empty string.
std::string base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // A missing second or third byte counts as zero so the group always has 24 bits; the two tests
    // below then put "=" where those made-up bits would have produced a character.
    const std::uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                            (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
  }
  return out;
}

// Records the answer only once handlers are done, no deferral is pending and none was recorded
// yet; fetch_resource calls it after the handlers and every Deferral::Complete calls it too, so
// whichever call comes last gets past this guard.
void answer_fetch(const std::shared_ptr<Fetch>& fetch) {
  if (fetch->answered || !fetch->handlers_done || fetch->pending_deferrals > 0) return;
  fetch->answered = true;
  json reply = {{"reply", fetch->id}, {"handlers", fetch->handlers}};
  // Every response the host can set is one the engine made (CreateWebResourceResponse).
  auto* response = reinterpret_cast<Response*>(fetch->response);
  if (!response) {
    reply["response"] = nullptr;
    record("fetch_answer", std::move(reply));
    return;
  }
  // Keeps the order in which the host appended headers, each as a two-element [name, value] array.
  json headers = json::array();
  for (const auto& [name, value] : response->headers->headers)
    headers.push_back({text_of(name.c_str()), text_of(value.c_str())});
  std::vector<std::uint8_t> body;
  if (response->content) {
    // The runtime reads the stream from where it stands to its end.
    std::uint8_t buffer[65536];
    for (;;) {
      ULONG got = 0;
      // Reads 64 KiB at a time; the bytes a read delivered are kept before its result is tested,
      // so a read that fails after delivering some still adds them to the body.
      const HRESULT read = response->content->Read(buffer, sizeof buffer, &got);
      body.insert(body.end(), buffer, buffer + got);
      if (FAILED(read) || got == 0) break;
    }
  }
  // has_stream is true even when the stream gave no bytes, which tells an empty stream apart from
  // no stream, and body_size is the number of bytes actually read.
  reply["response"] = {{"status", response->status},
                       {"reason", text_of(response->reason.c_str())},
                       {"headers", std::move(headers)},
                       {"body_base64", base64(body)},
                       {"body_size", body.size()},
                       {"has_stream", response->content != nullptr}};
  record("fetch_answer", std::move(reply));
}

// Holds the Fetch through a shared_ptr so it survives the event args and fetch_resource's own
// pointer when the host completes the deferral later.
struct Deferral final : ComObject<Deferral, wv::ICoreWebView2Deferral> {
  static const wv::ICoreWebView2DeferralVtbl table;
  std::shared_ptr<Fetch> fetch;
  bool completed = false;
  // A second Complete returns E_FAIL without touching the count, so one deferral can never stand
  // in for another that is still pending.
  HRESULT Complete() {
    if (completed) return E_FAIL;
    completed = true;
    --fetch->pending_deferrals;
    answer_fetch(fetch);
    return S_OK;
  }
};

const wv::ICoreWebView2DeferralVtbl Deferral::table{
    ENGINE_UNKNOWN_ENTRIES(Deferral),
    slot<&Deferral::Complete>,
};

// The event args handed to every handler of one fetch: they share the request and, through fetch,
// the response slot and the deferral count.
struct RequestedArgs final : ComObject<RequestedArgs, wv::ICoreWebView2WebResourceRequestedEventArgs> {
  static const wv::ICoreWebView2WebResourceRequestedEventArgsVtbl table;
  Request* request = nullptr;
  std::shared_ptr<Fetch> fetch;
  wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;

  // Releases the request it was given; fetch_resource sets request before the args reach any
  // handler.
  ~RequestedArgs() { request->Release(); }
  HRESULT get_Request(wv::ICoreWebView2WebResourceRequest** out) {
    return hand_out_held(request->pointer(), out);
  }
  HRESULT get_Response(wv::ICoreWebView2WebResourceResponse** out) {
    // Hands out null when no handler has put a response yet.
    return hand_out_held(fetch->response, out);
  }
  HRESULT put_Response(wv::ICoreWebView2WebResourceResponse* value) {
    // A later put replaces an earlier one, so the response of the last handler to put one is the
    // one answered.
    return replace_held(fetch->response, value);
  }
  // Each call makes a new deferral and raises the count, so a handler that takes two deferrals
  // must complete both before the answer is recorded.
  HRESULT GetDeferral(wv::ICoreWebView2Deferral** out) {
    if (!out) return E_POINTER;
    auto* deferral = new Deferral;
    deferral->fetch = fetch;
    ++fetch->pending_deferrals;
    *out = deferral->pointer();
    return S_OK;
  }
  HRESULT get_ResourceContext(wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT* out) {
    if (!out) return E_POINTER;
    *out = context;
    return S_OK;
  }
};

const wv::ICoreWebView2WebResourceRequestedEventArgsVtbl RequestedArgs::table{
    ENGINE_UNKNOWN_ENTRIES(RequestedArgs),
    slot<&RequestedArgs::get_Request>,
    slot<&RequestedArgs::get_Response>,
    slot<&RequestedArgs::put_Response>,
    slot<&RequestedArgs::GetDeferral>,
    slot<&RequestedArgs::get_ResourceContext>,
};

// "Name: value" lines, separated by line feeds (a carriage return before one is dropped).
HeaderList parse_header_block(std::wstring_view block) {
  HeaderList headers;
  while (!block.empty()) {
    const auto end = block.find(L'\n');
    std::wstring_view line = block.substr(0, end);
    // Takes the rest after the line feed, or nothing once the last line has no line feed, so "A:
    // 1\r\nB:2" gives [("A","1"), ("B","2")] and an empty block gives no headers.
    block = end == std::wstring_view::npos ? std::wstring_view() : block.substr(end + 1);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    const auto colon = line.find(L':');
    // Lines without a colon, empty ones included, are skipped.
    if (colon == std::wstring_view::npos) continue;
    // Only leading spaces are dropped, not tabs or trailing spaces, and the name is kept as it
    // stands: "X : y" gives name "X " and value "y".
    std::wstring_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == L' ') value.remove_prefix(1);
    headers.emplace_back(std::wstring(line.substr(0, colon)), std::wstring(value));
  }
  return headers;
}

}  // namespace

// Builds a response from its parts; a null header_block leaves it without headers, and otherwise
// the parsed list replaces the empty one made at construction.
wv::ICoreWebView2WebResourceResponse* make_response(IStream* content, int status, std::wstring reason,
                                                    LPCWSTR header_block) {
  auto* response = new Response;
  response->put_Content(content);
  response->status = status;
  response->reason = std::move(reason);
  if (header_block) response->headers->headers = parse_header_block(header_block);
  return response->pointer();
}

// {"op": "fetch", "id", "uri", "method"?, "headers"?: [[name, value]…], "context"?}
void fetch_resource(const json& command) {
  auto fetch = std::make_shared<Fetch>();
  // Copied before the filter test so that an answer for an uncaught request carries the id too.
  fetch->id = command.value("id", json());
  fetch->uri = platform::wide(command.value("uri", std::string()));
  // Defaults to 1 when the command gives no "context".
  const auto context = static_cast<wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(command.value("context", 1));
  EngineState& state = engine();
  bool caught = false;
  // One matching filter is enough to catch the request; a filter with context ALL matches whatever
  // context the command gives, and any other filter only its own.
  for (const auto& filter : state.filters) {
    const bool context_matches = filter.context == wv::COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter.context == context;
    if (context_matches && wildcard_matches(filter.uri_wildcard, fetch->uri)) caught = true;
  }
  if (!caught) {
    // No filter: the request would go to the network, past the host.
    record("fetch_answer", {{"reply", fetch->id}, {"caught", false}});
    return;
  }
  auto* request = new Request;
  request->uri = fetch->uri;
  request->method = platform::wide(command.value("method", std::string("GET")));
  // Command headers go in as given, in order and with duplicates, with no use of SetHeader's
  // replacement rule.
  if (command.contains("headers"))
    for (const auto& header : command["headers"])
      request->headers->headers.emplace_back(platform::wide(header[0].get<std::string>()),
                                             platform::wide(header[1].get<std::string>()));
  // The args start with the one reference that is released after the handlers ran.
  auto* args = new RequestedArgs;
  args->request = request;
  args->fetch = fetch;
  args->context = context;
  // A copy: a handler may remove itself while it runs.
  const auto handlers = state.web_resource_requested.registered;
  // Each handler gets an extra reference for the length of its call, so one that removes itself
  // inside Invoke stays alive until it returns; its HRESULT is not examined, so a failing handler
  // still counts and the next one still runs.
  for (const auto& [token, handler] : handlers) {
    abi::add_ref(handler);
    handler->lpVtbl->Invoke(handler, state.web_view, args->pointer());
    abi::release(handler);
    ++fetch->handlers;
  }
  // A handler that kept its own reference to the args keeps them, and the request, alive past this
  // point; the Fetch lives on through its shared_ptrs.
  args->Release();
  fetch->handlers_done = true;
  // With no deferral pending the answer is recorded here; otherwise the last Deferral::Complete
  // records it.
  answer_fetch(fetch);
}

}  // namespace vantorin::test_engine
