/*
 * Checks com_error's text with and without error information on the thread, and checks that
 * reading that information consumes it.
 */
#include "platform/windows/com_error.hpp"

#include "platform/os_error.hpp"

#include <gtest/gtest.h>
#include <oleauto.h>

namespace vantorin::platform {
namespace {

TEST(ComError, ReadsAsTheSystemTextAndTheHresult) {
  // Clears whatever earlier code left on the thread, so the system's text is what gets used.
  SetErrorInfo(0, nullptr);  // no error information left on the thread
  EXPECT_EQ(com_error(E_ACCESSDENIED).message(), os_error_message(static_cast<int>(E_ACCESSDENIED)) + " (0x80070005)");
  EXPECT_EQ(com_error(static_cast<HRESULT>(0x8FFF1234)).message(), "0x8FFF1234");  // no text for it
}

TEST(ComError, PrefersTheDescriptionOfTheErrorInformation) {
  ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(create.out()), S_OK);
  // The description ends in CRLF. The expected text below shows it trimmed before the code is
  // appended.
  create->SetDescription(const_cast<LPOLESTR>(L"O arquivo está em uso.\r\n"));
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(info.out())), S_OK);
  // SetErrorInfo takes its own reference, so info may release its own at scope end.
  SetErrorInfo(0, info.p);
  EXPECT_EQ(com_error(E_FAIL).message(), "O arquivo está em uso. (0x80004005)");
  // Reading the information consumed it.
  EXPECT_EQ(com_error(E_FAIL).message(), os_error_message(static_cast<int>(E_FAIL)) + " (0x80004005)");
}

}  // namespace
}  // namespace vantorin::platform
