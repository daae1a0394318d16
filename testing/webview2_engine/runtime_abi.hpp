/*
 * Names the engine's own copies of the WebView2 types: the interfaces it implements, the handler
 * interfaces of the host it calls, and the plain structs and 32-bit enums they pass.
 * ENGINE_INTERFACE makes each interface struct, ENGINE_SLOT fixes one slot's byte offset,
 * ENGINE_SLOTS fixes the table's total size, and a derived table holds its base table as its first
 * member, so the base's size check decides where the new slots begin. Every helper macro is
 * undefined before the end, leaving only the types and the three IUnknown helpers to code that
 * includes this header.
 */
#pragma once
// The WebView2 runtime's binary interface as the engine declares it, written from the runtime's
// published facts and never from the host's declarations: every interface is a C struct whose
// first field points to its table of function pointers, in slot order (0 QueryInterface, 1 AddRef,
// 2 Release, then the interface's own), and a derived interface's table is its base's with the
// new slots after it. Each slot's number, and the layout of the plain structs, is checked here at
// compile time: a slot, a parameter or a struct that the host has wrong meets the runtime's here.

#include <windows.h>
#include <objidl.h>
#include <unknwn.h>

#include <cstddef>
#include <cstdint>

namespace vantorin::test_engine::abi {

// ---- plain types ----

struct EventRegistrationToken {
  // The token an add_ method hands out and its remove_ partner takes back by value; the assertion
  // pins it at 8 bytes with the value at offset 0.
  std::int64_t value;
};
static_assert(sizeof(EventRegistrationToken) == 8 && offsetof(EventRegistrationToken, value) == 0);

// Alpha first; read as a little-endian 32-bit number A + (R << 8) + (G << 16) + (B << 24).
struct COREWEBVIEW2_COLOR {
  BYTE A;
  BYTE R;
  BYTE G;
  BYTE B;
};
// Opaque red, A = 255 and R = 255 with G = B = 0, reads as 255 + (255 << 8) = 0xFFFF;
// put_DefaultBackgroundColor takes this struct by value, so these four offsets decide what the
// engine receives.
static_assert(sizeof(COREWEBVIEW2_COLOR) == 4 && offsetof(COREWEBVIEW2_COLOR, A) == 0 &&
              offsetof(COREWEBVIEW2_COLOR, R) == 1 && offsetof(COREWEBVIEW2_COLOR, G) == 2 &&
              offsetof(COREWEBVIEW2_COLOR, B) == 3);

// Passed by value: on x64 as a pointer to a copy the caller makes.
static_assert(sizeof(RECT) == 16 && offsetof(RECT, left) == 0 && offsetof(RECT, top) == 4 &&
              offsetof(RECT, right) == 8 && offsetof(RECT, bottom) == 12);

// Every enumeration of the runtime is 32 bits.
enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT : std::int32_t { COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0 };
// Only the programmatic reason is named; any other reason arrives as a plain 32-bit value of this
// type.
enum COREWEBVIEW2_MOVE_FOCUS_REASON : std::int32_t { COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0 };
// Has no enumerators and is declared only so the signatures below carry a 32-bit type of this
// name; with a fixed underlying type every int32 value is still valid.
enum COREWEBVIEW2_PROCESS_FAILED_KIND : std::int32_t {};
enum COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT : std::int32_t {};
// The key event kinds as numbered by the runtime, 0 to 3.
enum COREWEBVIEW2_KEY_EVENT_KIND : std::int32_t {
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN = 0,
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP = 1,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN = 2,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP = 3,
};
// The fixed underlying type std::int32_t makes every one of these enums 4 bytes; the assertion
// checks two of them.
static_assert(sizeof(COREWEBVIEW2_WEB_RESOURCE_CONTEXT) == 4 && sizeof(COREWEBVIEW2_KEY_EVENT_KIND) == 4);

// Filled in by get_PhysicalKeyStatus through a pointer, so the six 32-bit fields must stay in this
// order; UINT32 and BOOL are both 4 bytes on Windows, which makes the struct 24 bytes.
struct COREWEBVIEW2_PHYSICAL_KEY_STATUS {
  UINT32 RepeatCount;
  UINT32 ScanCode;
  BOOL IsExtendedKey;
  BOOL IsMenuKeyDown;
  BOOL WasKeyDown;
  BOOL IsKeyReleased;
};

// ---- declaration helpers ----

#define ENGINE_INTERFACE(Name) \
  struct Name##Vtbl;           \
  struct Name {                \
    const Name##Vtbl* lpVtbl;  \
  };

// The three slots every table starts with, in IUnknown's order, each taking the interface's own
// pointer as first parameter so a table can be filled without casts.
#define ENGINE_UNKNOWN_SLOTS(Self)                                    \
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Self*, REFIID, void**); \
  ULONG(STDMETHODCALLTYPE* AddRef)(Self*);                            \
  ULONG(STDMETHODCALLTYPE* Release)(Self*);

// Slot n sits at byte offset n * sizeof(void*), so slot 3 is 24 bytes into the table on 64-bit
// Windows and 12 on 32-bit; a failure message names the table, the member and the expected slot.
#define ENGINE_SLOT(Vtbl, method, number)                             \
  static_assert(offsetof(Vtbl, method) == (number) * sizeof(void*), \
                #Vtbl "::" #method " is not slot " #number);

// The whole table: `count` slots, 0 to count - 1.
#define ENGINE_SLOTS(Vtbl, count) \
  static_assert(sizeof(Vtbl) == (count) * sizeof(void*), #Vtbl " does not have " #count " slots");

// A handler with one Invoke at slot 3.
#define ENGINE_HANDLER(Name, ...)                                    \
  ENGINE_INTERFACE(Name)                                             \
  struct Name##Vtbl {                                                \
    ENGINE_UNKNOWN_SLOTS(Name)                                       \
    HRESULT(STDMETHODCALLTYPE* Invoke)(Name*, __VA_ARGS__);          \
  };                                                                 \
  ENGINE_SLOT(Name##Vtbl, Invoke, 3)                                 \
  ENGINE_SLOTS(Name##Vtbl, 4)

// Each line gives a complete struct holding just lpVtbl and declares its table type, so pointers
// to any of these interfaces can appear in the tables below before that interface's own table is
// defined.
ENGINE_INTERFACE(ICoreWebView2)
ENGINE_INTERFACE(ICoreWebView2Controller)
ENGINE_INTERFACE(ICoreWebView2Controller2)
ENGINE_INTERFACE(ICoreWebView2Environment)
ENGINE_INTERFACE(ICoreWebView2Settings)
ENGINE_INTERFACE(ICoreWebView2Settings2)
ENGINE_INTERFACE(ICoreWebView2Settings3)
ENGINE_INTERFACE(ICoreWebView2WebResourceResponse)
ENGINE_INTERFACE(ICoreWebView2WebResourceRequest)
ENGINE_INTERFACE(ICoreWebView2HttpRequestHeaders)
ENGINE_INTERFACE(ICoreWebView2HttpResponseHeaders)
ENGINE_INTERFACE(ICoreWebView2HttpHeadersCollectionIterator)
ENGINE_INTERFACE(ICoreWebView2Deferral)
ENGINE_INTERFACE(ICoreWebView2WebMessageReceivedEventArgs)
ENGINE_INTERFACE(ICoreWebView2WebResourceRequestedEventArgs)
ENGINE_INTERFACE(ICoreWebView2NavigationStartingEventArgs)
ENGINE_INTERFACE(ICoreWebView2NewWindowRequestedEventArgs)
ENGINE_INTERFACE(ICoreWebView2ProcessFailedEventArgs)
ENGINE_INTERFACE(ICoreWebView2AcceleratorKeyPressedEventArgs)
ENGINE_INTERFACE(ICoreWebView2EnvironmentOptions)

// Interfaces the engine neither implements nor calls: only their identifiers matter, when the
// host hands one over (a handler of an event the engine never raises).
ENGINE_INTERFACE(ICoreWebView2WindowFeatures)
ENGINE_INTERFACE(ICoreWebView2DevToolsProtocolEventReceiver)
ENGINE_INTERFACE(ICoreWebView2NewBrowserVersionAvailableEventHandler)
ENGINE_INTERFACE(ICoreWebView2ZoomFactorChangedEventHandler)
ENGINE_INTERFACE(ICoreWebView2MoveFocusRequestedEventHandler)
ENGINE_INTERFACE(ICoreWebView2FocusChangedEventHandler)
ENGINE_INTERFACE(ICoreWebView2ContentLoadingEventHandler)
ENGINE_INTERFACE(ICoreWebView2SourceChangedEventHandler)
ENGINE_INTERFACE(ICoreWebView2HistoryChangedEventHandler)
ENGINE_INTERFACE(ICoreWebView2NavigationCompletedEventHandler)
ENGINE_INTERFACE(ICoreWebView2ScriptDialogOpeningEventHandler)
ENGINE_INTERFACE(ICoreWebView2PermissionRequestedEventHandler)
ENGINE_INTERFACE(ICoreWebView2CapturePreviewCompletedHandler)
ENGINE_INTERFACE(ICoreWebView2CallDevToolsProtocolMethodCompletedHandler)
ENGINE_INTERFACE(ICoreWebView2DocumentTitleChangedEventHandler)
ENGINE_INTERFACE(ICoreWebView2ContainsFullScreenElementChangedEventHandler)
ENGINE_INTERFACE(ICoreWebView2WindowCloseRequestedEventHandler)

// ---- handlers the host implements ----

ENGINE_HANDLER(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*)
ENGINE_HANDLER(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*)
ENGINE_HANDLER(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR)
ENGINE_HANDLER(ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR)
ENGINE_HANDLER(ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
               ICoreWebView2WebMessageReceivedEventArgs*)
ENGINE_HANDLER(ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
               ICoreWebView2WebResourceRequestedEventArgs*)
ENGINE_HANDLER(ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
               ICoreWebView2NavigationStartingEventArgs*)
ENGINE_HANDLER(ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
               ICoreWebView2NewWindowRequestedEventArgs*)
ENGINE_HANDLER(ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*)
ENGINE_HANDLER(ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller*,
               ICoreWebView2AcceleratorKeyPressedEventArgs*)

// The options of environment creation: the host's object, which the runtime only reads.
struct ICoreWebView2EnvironmentOptionsVtbl {
  // Eight slots, 3 to 10, each a get followed by its put; a getter hands out a string or BOOL
  // through a pointer, and a setter takes it by value.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2EnvironmentOptions)
  HRESULT(STDMETHODCALLTYPE* get_AdditionalBrowserArguments)(ICoreWebView2EnvironmentOptions*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* put_AdditionalBrowserArguments)(ICoreWebView2EnvironmentOptions*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* get_Language)(ICoreWebView2EnvironmentOptions*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* put_Language)(ICoreWebView2EnvironmentOptions*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* get_TargetCompatibleBrowserVersion)(ICoreWebView2EnvironmentOptions*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* put_TargetCompatibleBrowserVersion)(ICoreWebView2EnvironmentOptions*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* get_AllowSingleSignOnUsingOSPrimaryAccount)(ICoreWebView2EnvironmentOptions*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* put_AllowSingleSignOnUsingOSPrimaryAccount)(ICoreWebView2EnvironmentOptions*, BOOL);
};
// Only the getters are pinned, but each setter sits between two pinned slots, or between the last
// getter and the pinned end of eleven slots, so put_Language has to be slot 6 and
// put_AllowSingleSignOnUsingOSPrimaryAccount slot 10.
ENGINE_SLOT(ICoreWebView2EnvironmentOptionsVtbl, get_AdditionalBrowserArguments, 3)
ENGINE_SLOT(ICoreWebView2EnvironmentOptionsVtbl, get_Language, 5)
ENGINE_SLOT(ICoreWebView2EnvironmentOptionsVtbl, get_TargetCompatibleBrowserVersion, 7)
ENGINE_SLOT(ICoreWebView2EnvironmentOptionsVtbl, get_AllowSingleSignOnUsingOSPrimaryAccount, 9)
ENGINE_SLOTS(ICoreWebView2EnvironmentOptionsVtbl, 11)

// ---- interfaces the runtime implements ----

struct ICoreWebView2EnvironmentVtbl {
  // The environment the engine gives the host, with five slots of its own after IUnknown's.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2Environment)
  HRESULT(STDMETHODCALLTYPE* CreateCoreWebView2Controller)(
      ICoreWebView2Environment*, HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*);
  // Takes a content stream, a status code, a reason phrase and a block of header lines, and writes
  // the new response through the last argument, the same order as make_response's parameters.
  HRESULT(STDMETHODCALLTYPE* CreateWebResourceResponse)(ICoreWebView2Environment*, IStream*, int, LPCWSTR,
                                                         LPCWSTR, ICoreWebView2WebResourceResponse**);
  HRESULT(STDMETHODCALLTYPE* get_BrowserVersionString)(ICoreWebView2Environment*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* add_NewBrowserVersionAvailable)(
      ICoreWebView2Environment*, ICoreWebView2NewBrowserVersionAvailableEventHandler*, EventRegistrationToken*);
  // Takes the token by value, 8 bytes as fixed by the assertion on EventRegistrationToken.
  HRESULT(STDMETHODCALLTYPE* remove_NewBrowserVersionAvailable)(ICoreWebView2Environment*, EventRegistrationToken);
};
ENGINE_SLOT(ICoreWebView2EnvironmentVtbl, CreateCoreWebView2Controller, 3)
ENGINE_SLOT(ICoreWebView2EnvironmentVtbl, CreateWebResourceResponse, 4)
ENGINE_SLOT(ICoreWebView2EnvironmentVtbl, get_BrowserVersionString, 5)
ENGINE_SLOT(ICoreWebView2EnvironmentVtbl, add_NewBrowserVersionAvailable, 6)
ENGINE_SLOT(ICoreWebView2EnvironmentVtbl, remove_NewBrowserVersionAvailable, 7)
ENGINE_SLOTS(ICoreWebView2EnvironmentVtbl, 8)

#define ENGINE_EVENT_SLOTS(Self, Event, Handler)                                                  \
  HRESULT(STDMETHODCALLTYPE* add_##Event)(Self*, Handler*, EventRegistrationToken*);              \
  HRESULT(STDMETHODCALLTYPE* remove_##Event)(Self*, EventRegistrationToken);

struct ICoreWebView2ControllerVtbl {
  // The controller's table: visibility, bounds and zoom first, then focus and accelerator events,
  // then parent window, Close and get_CoreWebView2 at slot 25.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2Controller)
  HRESULT(STDMETHODCALLTYPE* get_IsVisible)(ICoreWebView2Controller*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* put_IsVisible)(ICoreWebView2Controller*, BOOL);
  HRESULT(STDMETHODCALLTYPE* get_Bounds)(ICoreWebView2Controller*, RECT*);
  // Takes RECT by value, as SetBoundsAndZoomFactor does, so the RECT layout asserted above is what
  // these two slots receive.
  HRESULT(STDMETHODCALLTYPE* put_Bounds)(ICoreWebView2Controller*, RECT);
  HRESULT(STDMETHODCALLTYPE* get_ZoomFactor)(ICoreWebView2Controller*, double*);
  HRESULT(STDMETHODCALLTYPE* put_ZoomFactor)(ICoreWebView2Controller*, double);
  // One event macro fills two slots, here 9 for add_ZoomFactorChanged and 10 for
  // remove_ZoomFactorChanged, which puts SetBoundsAndZoomFactor at 11.
  ENGINE_EVENT_SLOTS(ICoreWebView2Controller, ZoomFactorChanged, ICoreWebView2ZoomFactorChangedEventHandler)
  HRESULT(STDMETHODCALLTYPE* SetBoundsAndZoomFactor)(ICoreWebView2Controller*, RECT, double);
  HRESULT(STDMETHODCALLTYPE* MoveFocus)(ICoreWebView2Controller*, COREWEBVIEW2_MOVE_FOCUS_REASON);
  ENGINE_EVENT_SLOTS(ICoreWebView2Controller, MoveFocusRequested, ICoreWebView2MoveFocusRequestedEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2Controller, GotFocus, ICoreWebView2FocusChangedEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2Controller, LostFocus, ICoreWebView2FocusChangedEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2Controller, AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler)
  HRESULT(STDMETHODCALLTYPE* get_ParentWindow)(ICoreWebView2Controller*, HWND*);
  HRESULT(STDMETHODCALLTYPE* put_ParentWindow)(ICoreWebView2Controller*, HWND);
  HRESULT(STDMETHODCALLTYPE* NotifyParentWindowPositionChanged)(ICoreWebView2Controller*);
  HRESULT(STDMETHODCALLTYPE* Close)(ICoreWebView2Controller*);
  HRESULT(STDMETHODCALLTYPE* get_CoreWebView2)(ICoreWebView2Controller*, ICoreWebView2**);
};
// Every slot of this table is pinned, 3 to 25, and the table must end at 26, which fixes where
// Controller2's first slot starts.
ENGINE_SLOT(ICoreWebView2ControllerVtbl, get_IsVisible, 3)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, put_IsVisible, 4)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, get_Bounds, 5)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, put_Bounds, 6)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, get_ZoomFactor, 7)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, put_ZoomFactor, 8)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, add_ZoomFactorChanged, 9)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, remove_ZoomFactorChanged, 10)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, SetBoundsAndZoomFactor, 11)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, MoveFocus, 12)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, add_MoveFocusRequested, 13)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, remove_MoveFocusRequested, 14)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, add_GotFocus, 15)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, remove_GotFocus, 16)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, add_LostFocus, 17)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, remove_LostFocus, 18)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, add_AcceleratorKeyPressed, 19)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, remove_AcceleratorKeyPressed, 20)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, get_ParentWindow, 21)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, put_ParentWindow, 22)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, NotifyParentWindowPositionChanged, 23)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, Close, 24)
ENGINE_SLOT(ICoreWebView2ControllerVtbl, get_CoreWebView2, 25)
ENGINE_SLOTS(ICoreWebView2ControllerVtbl, 26)

struct ICoreWebView2Controller2Vtbl {
  // The base table as the first member gives slots 0 to 25 with no gap, since both tables hold
  // only pointers and the base is asserted to be exactly 26 of them.
  ICoreWebView2ControllerVtbl controller;  // slots 0-25
  HRESULT(STDMETHODCALLTYPE* get_DefaultBackgroundColor)(ICoreWebView2Controller2*, COREWEBVIEW2_COLOR*);
  HRESULT(STDMETHODCALLTYPE* put_DefaultBackgroundColor)(ICoreWebView2Controller2*, COREWEBVIEW2_COLOR);
};
// The two color slots come right after the base, at 26 and 27, for 28 in all.
ENGINE_SLOT(ICoreWebView2Controller2Vtbl, get_DefaultBackgroundColor, 26)
ENGINE_SLOT(ICoreWebView2Controller2Vtbl, put_DefaultBackgroundColor, 27)
ENGINE_SLOTS(ICoreWebView2Controller2Vtbl, 28)

#define ENGINE_SETTING_SLOTS(Self, Name)                        \
  HRESULT(STDMETHODCALLTYPE* get_##Name)(Self*, BOOL*);         \
  HRESULT(STDMETHODCALLTYPE* put_##Name)(Self*, BOOL);

struct ICoreWebView2SettingsVtbl {
  // Nine get and put pairs after IUnknown, at 3 to 20, each getter writing a BOOL through a
  // pointer and each setter taking one by value, for 21 slots.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2Settings)
  ENGINE_SETTING_SLOTS(ICoreWebView2Settings, IsScriptEnabled)
  ENGINE_SETTING_SLOTS(ICoreWebView2Settings, IsWebMessageEnabled)
  ENGINE_SETTING_SLOTS(ICoreWebView2Settings, AreDefaultScriptDialogsEnabled)
  ENGINE_SETTING_SLOTS(ICoreWebView2Settings, IsStatusBarEnabled)
  ENGINE_SETTING_SLOTS(ICoreWebView2Settings, AreDevToolsEnabled)
  ENGINE_SETTING_SLOTS(ICoreWebView2Settings, AreDefaultContextMenusEnabled)
  ENGINE_SETTING_SLOTS(ICoreWebView2Settings, AreHostObjectsAllowed)
  ENGINE_SETTING_SLOTS(ICoreWebView2Settings, IsZoomControlEnabled)
  ENGINE_SETTING_SLOTS(ICoreWebView2Settings, IsBuiltInErrorPageEnabled)
};
// IsBuiltInErrorPageEnabled is the ninth pair, so its getter is at 3 + 2 * 8 = 19 and its setter
// at 20; the unasserted getters each fall between two pinned setters.
ENGINE_SLOT(ICoreWebView2SettingsVtbl, get_IsScriptEnabled, 3)
ENGINE_SLOT(ICoreWebView2SettingsVtbl, put_IsScriptEnabled, 4)
ENGINE_SLOT(ICoreWebView2SettingsVtbl, put_IsWebMessageEnabled, 6)
ENGINE_SLOT(ICoreWebView2SettingsVtbl, put_AreDefaultScriptDialogsEnabled, 8)
ENGINE_SLOT(ICoreWebView2SettingsVtbl, put_IsStatusBarEnabled, 10)
ENGINE_SLOT(ICoreWebView2SettingsVtbl, put_AreDevToolsEnabled, 12)
ENGINE_SLOT(ICoreWebView2SettingsVtbl, put_AreDefaultContextMenusEnabled, 14)
ENGINE_SLOT(ICoreWebView2SettingsVtbl, put_AreHostObjectsAllowed, 16)
ENGINE_SLOT(ICoreWebView2SettingsVtbl, put_IsZoomControlEnabled, 18)
ENGINE_SLOT(ICoreWebView2SettingsVtbl, get_IsBuiltInErrorPageEnabled, 19)
ENGINE_SLOT(ICoreWebView2SettingsVtbl, put_IsBuiltInErrorPageEnabled, 20)
ENGINE_SLOTS(ICoreWebView2SettingsVtbl, 21)

struct ICoreWebView2Settings2Vtbl {
  // Slots 0 to 20 are Settings', so the user agent pair starts at 21.
  ICoreWebView2SettingsVtbl settings;  // slots 0-20
  HRESULT(STDMETHODCALLTYPE* get_UserAgent)(ICoreWebView2Settings2*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* put_UserAgent)(ICoreWebView2Settings2*, LPCWSTR);
};
ENGINE_SLOT(ICoreWebView2Settings2Vtbl, get_UserAgent, 21)
ENGINE_SLOT(ICoreWebView2Settings2Vtbl, put_UserAgent, 22)
ENGINE_SLOTS(ICoreWebView2Settings2Vtbl, 23)

struct ICoreWebView2Settings3Vtbl {
  // Slots 0 to 22 come from Settings2, putting the accelerator key pair at 23 and 24.
  ICoreWebView2Settings2Vtbl settings2;  // slots 0-22
  ENGINE_SETTING_SLOTS(ICoreWebView2Settings3, AreBrowserAcceleratorKeysEnabled)
};
ENGINE_SLOT(ICoreWebView2Settings3Vtbl, get_AreBrowserAcceleratorKeysEnabled, 23)
ENGINE_SLOT(ICoreWebView2Settings3Vtbl, put_AreBrowserAcceleratorKeysEnabled, 24)
ENGINE_SLOTS(ICoreWebView2Settings3Vtbl, 25)

struct ICoreWebView2Vtbl {
  // The web view's table of 61 slots: navigation and its events first, then scripts, messages,
  // history, windows, host objects and resource filters, ending with the window close event.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2)
  HRESULT(STDMETHODCALLTYPE* get_Settings)(ICoreWebView2*, ICoreWebView2Settings**);
  HRESULT(STDMETHODCALLTYPE* get_Source)(ICoreWebView2*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* Navigate)(ICoreWebView2*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* NavigateToString)(ICoreWebView2*, LPCWSTR);
  // Navigation events take slots 7 to 26 two at a time; the frame events reuse the
  // NavigationStarting and NavigationCompleted handler types in slots of their own, 17 to 20.
  ENGINE_EVENT_SLOTS(ICoreWebView2, NavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2, ContentLoading, ICoreWebView2ContentLoadingEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2, SourceChanged, ICoreWebView2SourceChangedEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2, HistoryChanged, ICoreWebView2HistoryChangedEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2, NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2, FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2, FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2, ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2, PermissionRequested, ICoreWebView2PermissionRequestedEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2, ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
  HRESULT(STDMETHODCALLTYPE* AddScriptToExecuteOnDocumentCreated)(
      ICoreWebView2*, LPCWSTR, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*);
  HRESULT(STDMETHODCALLTYPE* RemoveScriptToExecuteOnDocumentCreated)(ICoreWebView2*, LPCWSTR);
  // Takes a script string and a completed handler whose Invoke receives an HRESULT and a string.
  HRESULT(STDMETHODCALLTYPE* ExecuteScript)(ICoreWebView2*, LPCWSTR, ICoreWebView2ExecuteScriptCompletedHandler*);
  HRESULT(STDMETHODCALLTYPE* CapturePreview)(ICoreWebView2*, COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream*,
                                              ICoreWebView2CapturePreviewCompletedHandler*);
  HRESULT(STDMETHODCALLTYPE* Reload)(ICoreWebView2*);
  HRESULT(STDMETHODCALLTYPE* PostWebMessageAsJson)(ICoreWebView2*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* PostWebMessageAsString)(ICoreWebView2*, LPCWSTR);
  // WebMessageReceived takes slots 34 and 35, between PostWebMessageAsString at 33 and
  // CallDevToolsProtocolMethod at 36.
  ENGINE_EVENT_SLOTS(ICoreWebView2, WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)
  HRESULT(STDMETHODCALLTYPE* CallDevToolsProtocolMethod)(ICoreWebView2*, LPCWSTR, LPCWSTR,
                                                          ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*);
  HRESULT(STDMETHODCALLTYPE* get_BrowserProcessId)(ICoreWebView2*, UINT32*);
  HRESULT(STDMETHODCALLTYPE* get_CanGoBack)(ICoreWebView2*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* get_CanGoForward)(ICoreWebView2*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* GoBack)(ICoreWebView2*);
  HRESULT(STDMETHODCALLTYPE* GoForward)(ICoreWebView2*);
  HRESULT(STDMETHODCALLTYPE* GetDevToolsProtocolEventReceiver)(ICoreWebView2*, LPCWSTR,
                                                                ICoreWebView2DevToolsProtocolEventReceiver**);
  HRESULT(STDMETHODCALLTYPE* Stop)(ICoreWebView2*);
  ENGINE_EVENT_SLOTS(ICoreWebView2, NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
  ENGINE_EVENT_SLOTS(ICoreWebView2, DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler)
  HRESULT(STDMETHODCALLTYPE* get_DocumentTitle)(ICoreWebView2*, LPWSTR*);
  // Takes the object as a VARIANT pointer, not by value.
  HRESULT(STDMETHODCALLTYPE* AddHostObjectToScript)(ICoreWebView2*, LPCWSTR, VARIANT*);
  HRESULT(STDMETHODCALLTYPE* RemoveHostObjectFromScript)(ICoreWebView2*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* OpenDevToolsWindow)(ICoreWebView2*);
  ENGINE_EVENT_SLOTS(ICoreWebView2, ContainsFullScreenElementChanged,
                     ICoreWebView2ContainsFullScreenElementChangedEventHandler)
  HRESULT(STDMETHODCALLTYPE* get_ContainsFullScreenElement)(ICoreWebView2*, BOOL*);
  // WebResourceRequested takes slots 55 and 56; the two filter methods after it take a string and
  // a resource context, at 57 and 58.
  ENGINE_EVENT_SLOTS(ICoreWebView2, WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)
  HRESULT(STDMETHODCALLTYPE* AddWebResourceRequestedFilter)(ICoreWebView2*, LPCWSTR, COREWEBVIEW2_WEB_RESOURCE_CONTEXT);
  HRESULT(STDMETHODCALLTYPE* RemoveWebResourceRequestedFilter)(ICoreWebView2*, LPCWSTR,
                                                                COREWEBVIEW2_WEB_RESOURCE_CONTEXT);
  // The last pair, 59 and 60, which brings the table to 61 slots.
  ENGINE_EVENT_SLOTS(ICoreWebView2, WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler)
};
// Unasserted slots follow from their pinned neighbours: remove_ContentLoading must be 10 between
// add_ContentLoading at 9 and add_SourceChanged at 11, and remove_DocumentTitleChanged must be 47.
ENGINE_SLOT(ICoreWebView2Vtbl, get_Settings, 3)
ENGINE_SLOT(ICoreWebView2Vtbl, get_Source, 4)
ENGINE_SLOT(ICoreWebView2Vtbl, Navigate, 5)
ENGINE_SLOT(ICoreWebView2Vtbl, NavigateToString, 6)
ENGINE_SLOT(ICoreWebView2Vtbl, add_NavigationStarting, 7)
ENGINE_SLOT(ICoreWebView2Vtbl, remove_NavigationStarting, 8)
ENGINE_SLOT(ICoreWebView2Vtbl, add_ContentLoading, 9)
ENGINE_SLOT(ICoreWebView2Vtbl, add_SourceChanged, 11)
ENGINE_SLOT(ICoreWebView2Vtbl, add_HistoryChanged, 13)
ENGINE_SLOT(ICoreWebView2Vtbl, add_NavigationCompleted, 15)
ENGINE_SLOT(ICoreWebView2Vtbl, add_FrameNavigationStarting, 17)
ENGINE_SLOT(ICoreWebView2Vtbl, remove_FrameNavigationStarting, 18)
ENGINE_SLOT(ICoreWebView2Vtbl, add_FrameNavigationCompleted, 19)
ENGINE_SLOT(ICoreWebView2Vtbl, add_ScriptDialogOpening, 21)
ENGINE_SLOT(ICoreWebView2Vtbl, add_PermissionRequested, 23)
ENGINE_SLOT(ICoreWebView2Vtbl, add_ProcessFailed, 25)
ENGINE_SLOT(ICoreWebView2Vtbl, remove_ProcessFailed, 26)
ENGINE_SLOT(ICoreWebView2Vtbl, AddScriptToExecuteOnDocumentCreated, 27)
ENGINE_SLOT(ICoreWebView2Vtbl, RemoveScriptToExecuteOnDocumentCreated, 28)
ENGINE_SLOT(ICoreWebView2Vtbl, ExecuteScript, 29)
ENGINE_SLOT(ICoreWebView2Vtbl, CapturePreview, 30)
ENGINE_SLOT(ICoreWebView2Vtbl, Reload, 31)
ENGINE_SLOT(ICoreWebView2Vtbl, PostWebMessageAsJson, 32)
ENGINE_SLOT(ICoreWebView2Vtbl, PostWebMessageAsString, 33)
ENGINE_SLOT(ICoreWebView2Vtbl, add_WebMessageReceived, 34)
ENGINE_SLOT(ICoreWebView2Vtbl, remove_WebMessageReceived, 35)
ENGINE_SLOT(ICoreWebView2Vtbl, CallDevToolsProtocolMethod, 36)
ENGINE_SLOT(ICoreWebView2Vtbl, get_BrowserProcessId, 37)
ENGINE_SLOT(ICoreWebView2Vtbl, get_CanGoBack, 38)
ENGINE_SLOT(ICoreWebView2Vtbl, get_CanGoForward, 39)
ENGINE_SLOT(ICoreWebView2Vtbl, GoBack, 40)
ENGINE_SLOT(ICoreWebView2Vtbl, GoForward, 41)
ENGINE_SLOT(ICoreWebView2Vtbl, GetDevToolsProtocolEventReceiver, 42)
ENGINE_SLOT(ICoreWebView2Vtbl, Stop, 43)
ENGINE_SLOT(ICoreWebView2Vtbl, add_NewWindowRequested, 44)
ENGINE_SLOT(ICoreWebView2Vtbl, remove_NewWindowRequested, 45)
ENGINE_SLOT(ICoreWebView2Vtbl, add_DocumentTitleChanged, 46)
ENGINE_SLOT(ICoreWebView2Vtbl, get_DocumentTitle, 48)
ENGINE_SLOT(ICoreWebView2Vtbl, AddHostObjectToScript, 49)
ENGINE_SLOT(ICoreWebView2Vtbl, RemoveHostObjectFromScript, 50)
ENGINE_SLOT(ICoreWebView2Vtbl, OpenDevToolsWindow, 51)
ENGINE_SLOT(ICoreWebView2Vtbl, add_ContainsFullScreenElementChanged, 52)
ENGINE_SLOT(ICoreWebView2Vtbl, get_ContainsFullScreenElement, 54)
ENGINE_SLOT(ICoreWebView2Vtbl, add_WebResourceRequested, 55)
ENGINE_SLOT(ICoreWebView2Vtbl, remove_WebResourceRequested, 56)
ENGINE_SLOT(ICoreWebView2Vtbl, AddWebResourceRequestedFilter, 57)
ENGINE_SLOT(ICoreWebView2Vtbl, RemoveWebResourceRequestedFilter, 58)
ENGINE_SLOT(ICoreWebView2Vtbl, add_WindowCloseRequested, 59)
ENGINE_SLOT(ICoreWebView2Vtbl, remove_WindowCloseRequested, 60)
ENGINE_SLOTS(ICoreWebView2Vtbl, 61)

struct ICoreWebView2WebMessageReceivedEventArgsVtbl {
  // Three getters after IUnknown, each handing out a string.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2WebMessageReceivedEventArgs)
  HRESULT(STDMETHODCALLTYPE* get_Source)(ICoreWebView2WebMessageReceivedEventArgs*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* get_WebMessageAsJson)(ICoreWebView2WebMessageReceivedEventArgs*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* TryGetWebMessageAsString)(ICoreWebView2WebMessageReceivedEventArgs*, LPWSTR*);
};
ENGINE_SLOT(ICoreWebView2WebMessageReceivedEventArgsVtbl, get_Source, 3)
ENGINE_SLOT(ICoreWebView2WebMessageReceivedEventArgsVtbl, get_WebMessageAsJson, 4)
ENGINE_SLOT(ICoreWebView2WebMessageReceivedEventArgsVtbl, TryGetWebMessageAsString, 5)
ENGINE_SLOTS(ICoreWebView2WebMessageReceivedEventArgsVtbl, 6)

struct ICoreWebView2WebResourceRequestedEventArgsVtbl {
  // Slots 3 to 7 in this order; the engine's RequestedArgs table lists its methods in the same
  // order.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2WebResourceRequestedEventArgs)
  HRESULT(STDMETHODCALLTYPE* get_Request)(ICoreWebView2WebResourceRequestedEventArgs*,
                                          ICoreWebView2WebResourceRequest**);
  HRESULT(STDMETHODCALLTYPE* get_Response)(ICoreWebView2WebResourceRequestedEventArgs*,
                                           ICoreWebView2WebResourceResponse**);
  HRESULT(STDMETHODCALLTYPE* put_Response)(ICoreWebView2WebResourceRequestedEventArgs*,
                                           ICoreWebView2WebResourceResponse*);
  HRESULT(STDMETHODCALLTYPE* GetDeferral)(ICoreWebView2WebResourceRequestedEventArgs*, ICoreWebView2Deferral**);
  HRESULT(STDMETHODCALLTYPE* get_ResourceContext)(ICoreWebView2WebResourceRequestedEventArgs*,
                                                  COREWEBVIEW2_WEB_RESOURCE_CONTEXT*);
};
ENGINE_SLOT(ICoreWebView2WebResourceRequestedEventArgsVtbl, get_Request, 3)
ENGINE_SLOT(ICoreWebView2WebResourceRequestedEventArgsVtbl, get_Response, 4)
ENGINE_SLOT(ICoreWebView2WebResourceRequestedEventArgsVtbl, put_Response, 5)
ENGINE_SLOT(ICoreWebView2WebResourceRequestedEventArgsVtbl, GetDeferral, 6)
ENGINE_SLOT(ICoreWebView2WebResourceRequestedEventArgsVtbl, get_ResourceContext, 7)
ENGINE_SLOTS(ICoreWebView2WebResourceRequestedEventArgsVtbl, 8)

struct ICoreWebView2WebResourceRequestVtbl {
  // Three get and put pairs for uri, method and content, then get_Headers, which has no put.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2WebResourceRequest)
  HRESULT(STDMETHODCALLTYPE* get_Uri)(ICoreWebView2WebResourceRequest*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* put_Uri)(ICoreWebView2WebResourceRequest*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* get_Method)(ICoreWebView2WebResourceRequest*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* put_Method)(ICoreWebView2WebResourceRequest*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* get_Content)(ICoreWebView2WebResourceRequest*, IStream**);
  HRESULT(STDMETHODCALLTYPE* put_Content)(ICoreWebView2WebResourceRequest*, IStream*);
  HRESULT(STDMETHODCALLTYPE* get_Headers)(ICoreWebView2WebResourceRequest*, ICoreWebView2HttpRequestHeaders**);
};
// Each put falls between two pinned getters, so put_Uri is 4, put_Method 6 and put_Content 8.
ENGINE_SLOT(ICoreWebView2WebResourceRequestVtbl, get_Uri, 3)
ENGINE_SLOT(ICoreWebView2WebResourceRequestVtbl, get_Method, 5)
ENGINE_SLOT(ICoreWebView2WebResourceRequestVtbl, get_Content, 7)
ENGINE_SLOT(ICoreWebView2WebResourceRequestVtbl, get_Headers, 9)
ENGINE_SLOTS(ICoreWebView2WebResourceRequestVtbl, 10)

struct ICoreWebView2WebResourceResponseVtbl {
  // Content pair, header getter, status pair and reason pair, in that order.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2WebResourceResponse)
  HRESULT(STDMETHODCALLTYPE* get_Content)(ICoreWebView2WebResourceResponse*, IStream**);
  HRESULT(STDMETHODCALLTYPE* put_Content)(ICoreWebView2WebResourceResponse*, IStream*);
  HRESULT(STDMETHODCALLTYPE* get_Headers)(ICoreWebView2WebResourceResponse*, ICoreWebView2HttpResponseHeaders**);
  HRESULT(STDMETHODCALLTYPE* get_StatusCode)(ICoreWebView2WebResourceResponse*, int*);
  HRESULT(STDMETHODCALLTYPE* put_StatusCode)(ICoreWebView2WebResourceResponse*, int);
  HRESULT(STDMETHODCALLTYPE* get_ReasonPhrase)(ICoreWebView2WebResourceResponse*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* put_ReasonPhrase)(ICoreWebView2WebResourceResponse*, LPCWSTR);
};
ENGINE_SLOT(ICoreWebView2WebResourceResponseVtbl, get_Content, 3)
ENGINE_SLOT(ICoreWebView2WebResourceResponseVtbl, put_Content, 4)
ENGINE_SLOT(ICoreWebView2WebResourceResponseVtbl, get_Headers, 5)
ENGINE_SLOT(ICoreWebView2WebResourceResponseVtbl, get_StatusCode, 6)
ENGINE_SLOT(ICoreWebView2WebResourceResponseVtbl, put_StatusCode, 7)
ENGINE_SLOT(ICoreWebView2WebResourceResponseVtbl, get_ReasonPhrase, 8)
ENGINE_SLOT(ICoreWebView2WebResourceResponseVtbl, put_ReasonPhrase, 9)
ENGINE_SLOTS(ICoreWebView2WebResourceResponseVtbl, 10)

struct ICoreWebView2HttpRequestHeadersVtbl {
  // Six methods after IUnknown; SetHeader and RemoveHeader come after Contains here, while the
  // response headers' table has no removal.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2HttpRequestHeaders)
  HRESULT(STDMETHODCALLTYPE* GetHeader)(ICoreWebView2HttpRequestHeaders*, LPCWSTR, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* GetHeaders)(ICoreWebView2HttpRequestHeaders*, LPCWSTR,
                                         ICoreWebView2HttpHeadersCollectionIterator**);
  HRESULT(STDMETHODCALLTYPE* Contains)(ICoreWebView2HttpRequestHeaders*, LPCWSTR, BOOL*);
  HRESULT(STDMETHODCALLTYPE* SetHeader)(ICoreWebView2HttpRequestHeaders*, LPCWSTR, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* RemoveHeader)(ICoreWebView2HttpRequestHeaders*, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* GetIterator)(ICoreWebView2HttpRequestHeaders*,
                                          ICoreWebView2HttpHeadersCollectionIterator**);
};
// GetHeaders must be 4, between GetHeader and Contains, and RemoveHeader 7, between SetHeader and
// GetIterator.
ENGINE_SLOT(ICoreWebView2HttpRequestHeadersVtbl, GetHeader, 3)
ENGINE_SLOT(ICoreWebView2HttpRequestHeadersVtbl, Contains, 5)
ENGINE_SLOT(ICoreWebView2HttpRequestHeadersVtbl, SetHeader, 6)
ENGINE_SLOT(ICoreWebView2HttpRequestHeadersVtbl, GetIterator, 8)
ENGINE_SLOTS(ICoreWebView2HttpRequestHeadersVtbl, 9)

// The same kind of object as the request's headers, in another order.
struct ICoreWebView2HttpResponseHeadersVtbl {
  // AppendHeader leads this table and Contains follows it, the order the engine's ResponseHeaders
  // table follows.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2HttpResponseHeaders)
  HRESULT(STDMETHODCALLTYPE* AppendHeader)(ICoreWebView2HttpResponseHeaders*, LPCWSTR, LPCWSTR);
  HRESULT(STDMETHODCALLTYPE* Contains)(ICoreWebView2HttpResponseHeaders*, LPCWSTR, BOOL*);
  HRESULT(STDMETHODCALLTYPE* GetHeader)(ICoreWebView2HttpResponseHeaders*, LPCWSTR, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* GetHeaders)(ICoreWebView2HttpResponseHeaders*, LPCWSTR,
                                         ICoreWebView2HttpHeadersCollectionIterator**);
  HRESULT(STDMETHODCALLTYPE* GetIterator)(ICoreWebView2HttpResponseHeaders*,
                                          ICoreWebView2HttpHeadersCollectionIterator**);
};
// With AppendHeader at 3, GetHeader at 5 and GetIterator at 7 pinned, Contains has to be 4 and
// GetHeaders 6.
ENGINE_SLOT(ICoreWebView2HttpResponseHeadersVtbl, AppendHeader, 3)
ENGINE_SLOT(ICoreWebView2HttpResponseHeadersVtbl, GetHeader, 5)
ENGINE_SLOT(ICoreWebView2HttpResponseHeadersVtbl, GetIterator, 7)
ENGINE_SLOTS(ICoreWebView2HttpResponseHeadersVtbl, 8)

struct ICoreWebView2HttpHeadersCollectionIteratorVtbl {
  // The current header comes out as two strings at slot 3, and both later methods write a BOOL
  // through a pointer.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2HttpHeadersCollectionIterator)
  HRESULT(STDMETHODCALLTYPE* GetCurrentHeader)(ICoreWebView2HttpHeadersCollectionIterator*, LPWSTR*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* get_HasCurrentHeader)(ICoreWebView2HttpHeadersCollectionIterator*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* MoveNext)(ICoreWebView2HttpHeadersCollectionIterator*, BOOL*);
};
// With three IUnknown slots first and MoveNext at 5 in a table of six, GetCurrentHeader has to be
// 3 and get_HasCurrentHeader 4.
ENGINE_SLOT(ICoreWebView2HttpHeadersCollectionIteratorVtbl, MoveNext, 5)
ENGINE_SLOTS(ICoreWebView2HttpHeadersCollectionIteratorVtbl, 6)

struct ICoreWebView2DeferralVtbl {
  // A single Complete slot after IUnknown; handlers of the host call it to release a pending
  // event.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2Deferral)
  HRESULT(STDMETHODCALLTYPE* Complete)(ICoreWebView2Deferral*);
};
ENGINE_SLOT(ICoreWebView2DeferralVtbl, Complete, 3)
ENGINE_SLOTS(ICoreWebView2DeferralVtbl, 4)

struct ICoreWebView2NavigationStartingEventArgsVtbl {
  // Uri, user-initiated and redirect flags, request headers, the cancel pair and a 64-bit
  // navigation id, in slot order.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2NavigationStartingEventArgs)
  HRESULT(STDMETHODCALLTYPE* get_Uri)(ICoreWebView2NavigationStartingEventArgs*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* get_IsUserInitiated)(ICoreWebView2NavigationStartingEventArgs*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* get_IsRedirected)(ICoreWebView2NavigationStartingEventArgs*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* get_RequestHeaders)(ICoreWebView2NavigationStartingEventArgs*,
                                                 ICoreWebView2HttpRequestHeaders**);
  HRESULT(STDMETHODCALLTYPE* get_Cancel)(ICoreWebView2NavigationStartingEventArgs*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* put_Cancel)(ICoreWebView2NavigationStartingEventArgs*, BOOL);
  HRESULT(STDMETHODCALLTYPE* get_NavigationId)(ICoreWebView2NavigationStartingEventArgs*, UINT64*);
};
// The unpinned slots sit between pinned ones: get_IsUserInitiated at 4, get_IsRedirected at 5,
// get_RequestHeaders at 6.
ENGINE_SLOT(ICoreWebView2NavigationStartingEventArgsVtbl, get_Uri, 3)
ENGINE_SLOT(ICoreWebView2NavigationStartingEventArgsVtbl, get_Cancel, 7)
ENGINE_SLOT(ICoreWebView2NavigationStartingEventArgsVtbl, put_Cancel, 8)
ENGINE_SLOT(ICoreWebView2NavigationStartingEventArgsVtbl, get_NavigationId, 9)
ENGINE_SLOTS(ICoreWebView2NavigationStartingEventArgsVtbl, 10)

struct ICoreWebView2NewWindowRequestedEventArgsVtbl {
  // Put comes before get for NewWindow, but get comes before put for Handled; the pinned slots 4
  // and 6 fix both orders.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2NewWindowRequestedEventArgs)
  HRESULT(STDMETHODCALLTYPE* get_Uri)(ICoreWebView2NewWindowRequestedEventArgs*, LPWSTR*);
  HRESULT(STDMETHODCALLTYPE* put_NewWindow)(ICoreWebView2NewWindowRequestedEventArgs*, ICoreWebView2*);
  HRESULT(STDMETHODCALLTYPE* get_NewWindow)(ICoreWebView2NewWindowRequestedEventArgs*, ICoreWebView2**);
  HRESULT(STDMETHODCALLTYPE* put_Handled)(ICoreWebView2NewWindowRequestedEventArgs*, BOOL);
  HRESULT(STDMETHODCALLTYPE* get_Handled)(ICoreWebView2NewWindowRequestedEventArgs*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* get_IsUserInitiated)(ICoreWebView2NewWindowRequestedEventArgs*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* GetDeferral)(ICoreWebView2NewWindowRequestedEventArgs*, ICoreWebView2Deferral**);
  HRESULT(STDMETHODCALLTYPE* get_WindowFeatures)(ICoreWebView2NewWindowRequestedEventArgs*,
                                                 ICoreWebView2WindowFeatures**);
};
// get_NewWindow at 5 and the three slots from get_Handled to GetDeferral at 7 to 9 follow from the
// pinned ones.
ENGINE_SLOT(ICoreWebView2NewWindowRequestedEventArgsVtbl, get_Uri, 3)
ENGINE_SLOT(ICoreWebView2NewWindowRequestedEventArgsVtbl, put_NewWindow, 4)
ENGINE_SLOT(ICoreWebView2NewWindowRequestedEventArgsVtbl, put_Handled, 6)
ENGINE_SLOT(ICoreWebView2NewWindowRequestedEventArgsVtbl, get_WindowFeatures, 10)
ENGINE_SLOTS(ICoreWebView2NewWindowRequestedEventArgsVtbl, 11)

struct ICoreWebView2ProcessFailedEventArgsVtbl {
  // One getter, writing the failure kind as a 32-bit enum through a pointer.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2ProcessFailedEventArgs)
  HRESULT(STDMETHODCALLTYPE* get_ProcessFailedKind)(ICoreWebView2ProcessFailedEventArgs*,
                                                    COREWEBVIEW2_PROCESS_FAILED_KIND*);
};
ENGINE_SLOT(ICoreWebView2ProcessFailedEventArgsVtbl, get_ProcessFailedKind, 3)
ENGINE_SLOTS(ICoreWebView2ProcessFailedEventArgsVtbl, 4)

struct ICoreWebView2AcceleratorKeyPressedEventArgsVtbl {
  // Key kind, virtual key, lParam, physical status and the Handled pair, in that order.
  ENGINE_UNKNOWN_SLOTS(ICoreWebView2AcceleratorKeyPressedEventArgs)
  HRESULT(STDMETHODCALLTYPE* get_KeyEventKind)(ICoreWebView2AcceleratorKeyPressedEventArgs*,
                                               COREWEBVIEW2_KEY_EVENT_KIND*);
  HRESULT(STDMETHODCALLTYPE* get_VirtualKey)(ICoreWebView2AcceleratorKeyPressedEventArgs*, UINT*);
  HRESULT(STDMETHODCALLTYPE* get_KeyEventLParam)(ICoreWebView2AcceleratorKeyPressedEventArgs*, INT*);
  HRESULT(STDMETHODCALLTYPE* get_PhysicalKeyStatus)(ICoreWebView2AcceleratorKeyPressedEventArgs*,
                                                    COREWEBVIEW2_PHYSICAL_KEY_STATUS*);
  HRESULT(STDMETHODCALLTYPE* get_Handled)(ICoreWebView2AcceleratorKeyPressedEventArgs*, BOOL*);
  HRESULT(STDMETHODCALLTYPE* put_Handled)(ICoreWebView2AcceleratorKeyPressedEventArgs*, BOOL);
};
// get_KeyEventLParam must be 5 and get_PhysicalKeyStatus 6, between the pinned virtual key and
// Handled slots.
ENGINE_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgsVtbl, get_KeyEventKind, 3)
ENGINE_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgsVtbl, get_VirtualKey, 4)
ENGINE_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgsVtbl, get_Handled, 7)
ENGINE_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgsVtbl, put_Handled, 8)
ENGINE_SLOTS(ICoreWebView2AcceleratorKeyPressedEventArgsVtbl, 9)

#undef ENGINE_SETTING_SLOTS
#undef ENGINE_EVENT_SLOTS
#undef ENGINE_HANDLER
#undef ENGINE_SLOTS
#undef ENGINE_SLOT
#undef ENGINE_UNKNOWN_SLOTS
#undef ENGINE_INTERFACE

// ---- calls into objects of the host ----

// The IUnknown part of any interface's table, which every table starts with.
template <class Interface>
IUnknown* unknown(Interface* object) {
  // Works for any interface here because each struct holds only a table pointer whose first three
  // slots are IUnknown's, so AddRef and Release reach slots 1 and 2 of whatever table it is.
  return reinterpret_cast<IUnknown*>(object);
}
template <class Interface>
void add_ref(Interface* object) {
  // A null object is skipped, so a caller can pass a pointer that was never set.
  if (object) unknown(object)->AddRef();
}
template <class Interface>
void release(Interface* object) {
  // Null is skipped here too, which lets the Fetch destructor release a response slot that no
  // handler filled.
  if (object) unknown(object)->Release();
}

}  // namespace vantorin::test_engine::abi
