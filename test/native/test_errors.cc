// status_name, windows_error_text and windows_error_record: the texts every thrown error is made of. The system
// texts are the stand-in's copy of the Windows message table.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "addon/error_record.h"
#include "addon/js_errors.h"
#include "addon/windows_error_text.h"
#include "platform/standin/bstr.h"
#include "platform/standin/counters.h"

namespace velmora {
namespace {

TEST(StatusName, NamesEveryNodeApiStatus) {
  const char* const expected[] = {"Ok",
                                  "InvalidArg",
                                  "ObjectExpected",
                                  "StringExpected",
                                  "NameExpected",
                                  "FunctionExpected",
                                  "NumberExpected",
                                  "BooleanExpected",
                                  "ArrayExpected",
                                  "GenericFailure",
                                  "PendingException",
                                  "Cancelled",
                                  "EscapeCalledTwice",
                                  "HandleScopeMismatch",
                                  "CallbackScopeMismatch",
                                  "QueueFull",
                                  "Closing",
                                  "BigintExpected",
                                  "DateExpected",
                                  "ArrayBufferExpected",
                                  "DetachableArraybufferExpected",
                                  "WouldDeadlock",
                                  "NoExternalBuffersAllowed"};
  for (int value = 0; value <= 22; ++value) {
    EXPECT_EQ(status_name(static_cast<napi_status>(value)), expected[value]) << "status " << value;
  }
  // The enumeration's own constants, so a renumbering in the headers would show here.
  EXPECT_EQ(status_name(napi_generic_failure), "GenericFailure");
  EXPECT_EQ(status_name(napi_pending_exception), "PendingException");
  EXPECT_EQ(status_name(napi_no_external_buffers_allowed), "NoExternalBuffersAllowed");
}

// Statuses a newer Node.js may add. 31 is the largest value napi_status can hold while it has 23 enumerators.
TEST(StatusName, AnyOtherValueIsUnknown) {
  for (int value : {23, 24, 31}) {
    EXPECT_EQ(status_name(static_cast<napi_status>(value)), "Unknown") << "status " << value;
  }
}

// Error information as Windows leaves it for a failing call: GetErrorDetails hands out fresh BSTRs, which the
// caller frees. Lives on the stack; the count only checks that windows_error_text borrows without keeping.
class FakeRestrictedErrorInfo final : public IRestrictedErrorInfo {
 public:
  struct Details {
    HRESULT result = S_OK;  // what GetErrorDetails returns
    HRESULT code = S_OK;    // the error code it reports
    std::optional<std::u16string> description;
    std::optional<std::u16string> restricted_description;
  };

  explicit FakeRestrictedErrorInfo(Details details) : details_(std::move(details)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IUnknown::kIid || iid == IRestrictedErrorInfo::kIid) {
      *object = static_cast<IRestrictedErrorInfo*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  HRESULT STDMETHODCALLTYPE GetErrorDetails(BSTR* description, HRESULT* error, BSTR* restricted_description,
                                            BSTR* capability_sid) override {
    ++details_calls_;
    *description = allocate(details_.description);
    *error = details_.code;
    *restricted_description = allocate(details_.restricted_description);
    *capability_sid = allocate(u"S-1-15-3-1");
    return details_.result;
  }
  HRESULT STDMETHODCALLTYPE GetReference(BSTR* reference) override {
    *reference = nullptr;
    return E_NOTIMPL;
  }

  ULONG references() const { return references_; }
  int details_calls() const { return details_calls_; }

 private:
  static BSTR allocate(const std::optional<std::u16string>& text) { return text ? standin::make_bstr(*text) : nullptr; }

  Details details_;
  ULONG references_ = 1;
  int details_calls_ = 0;
};

constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT kUnspecified = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT kNoSystemText = static_cast<HRESULT>(0x80ABCDEFu);

struct ErrorTextCase {
  const char* name;
  HRESULT code;
  std::optional<FakeRestrictedErrorInfo::Details> information;  // nullopt: the thread had none
  std::string text;
};

void PrintTo(const ErrorTextCase& c, std::ostream* out) { *out << c.name; }

class WindowsErrorText : public testing::TestWithParam<ErrorTextCase> {};

TEST_P(WindowsErrorText, GivesTheExpectedText) {
  const ErrorTextCase& c = GetParam();
  // The stand-in counts the BSTRs and the FormatMessageW buffers it hands out that are not yet freed.
  const std::int64_t live_bstrs = standin::read_counter("live.bstrs");
  const std::int64_t live_messages = standin::read_counter("live.localAllocs");
  if (!c.information) {
    EXPECT_EQ(windows_error_text(c.code, nullptr), c.text);
  } else {
    FakeRestrictedErrorInfo information(*c.information);
    EXPECT_EQ(windows_error_text(c.code, &information), c.text);
    EXPECT_EQ(information.details_calls(), 1);
    EXPECT_EQ(information.references(), 1u) << "the error information is borrowed, not kept or released";
  }
  EXPECT_EQ(standin::read_counter("live.bstrs"), live_bstrs) << "every BSTR handed out is freed";
  EXPECT_EQ(standin::read_counter("live.localAllocs"), live_messages) << "the system message buffer is freed";
}

using Details = FakeRestrictedErrorInfo::Details;

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsErrorText,
    testing::Values(
        // No error information: the system's text for the code, its trailing "\r\n" stripped.
        ErrorTextCase{"AccessDenied", kAccessDenied, std::nullopt, "Access is denied. (0x80070005)"},
        ErrorTextCase{"Unspecified", kUnspecified, std::nullopt, "Unspecified error (0x80004005)"},
        ErrorTextCase{"Success", S_OK, std::nullopt, "The operation completed successfully. (0x00000000)"},
        // A small code is zero-padded to eight digits.
        ErrorTextCase{"SmallCodeIsPadded", 1, std::nullopt, "Incorrect function. (0x00000001)"},
        // No text anywhere: the code alone, eight upper-case digits, zero-padded.
        ErrorTextCase{"UnknownCodeIsPadded", 0x0000FFFE, std::nullopt, "0x0000FFFE"},
        ErrorTextCase{"UnknownCodeIsUpperCase", kNoSystemText, std::nullopt, "0x80ABCDEF"},
        // Details for this very failure: the restricted description wins, else the description.
        ErrorTextCase{"RestrictedDescriptionPreferred", kAccessDenied,
                      Details{S_OK, kAccessDenied, u"General text", u"The app lacks the capability"},
                      "The app lacks the capability (0x80070005)"},
        ErrorTextCase{"EmptyRestrictedGivesDescription", kAccessDenied,
                      Details{S_OK, kAccessDenied, u"General text", u""}, "General text (0x80070005)"},
        ErrorTextCase{"NullRestrictedGivesDescription", kAccessDenied,
                      Details{S_OK, kAccessDenied, u"General text", std::nullopt}, "General text (0x80070005)"},
        ErrorTextCase{"MatchingDetailsWithoutTextGiveTheCodeAlone", kAccessDenied,
                      Details{S_OK, kAccessDenied, std::nullopt, u""}, "0x80070005"},
        ErrorTextCase{"DetailsOfAnUnknownCodeAreUsed", kNoSystemText,
                      Details{S_OK, kNoSystemText, u"", u"Only the app knows"}, "Only the app knows (0x80ABCDEF)"},
        // Details that are not for this failure, or cannot be had: the system text.
        ErrorTextCase{"OtherCodeGivesSystemText", kAccessDenied,
                      Details{S_OK, kUnspecified, u"General text", u"Restricted text"},
                      "Access is denied. (0x80070005)"},
        ErrorTextCase{"FailingDetailsGiveSystemText", kAccessDenied,
                      Details{kUnspecified, kAccessDenied, u"General text", u"Restricted text"},
                      "Access is denied. (0x80070005)"},
        ErrorTextCase{"FailingDetailsOfAnUnknownCodeGiveTheCodeAlone", kNoSystemText,
                      Details{kUnspecified, kNoSystemText, u"General text", u"Restricted text"}, "0x80ABCDEF"},
        // Trailing white space (tab, line feed, vertical tab, form feed, carriage return, space) goes; the rest of
        // the text is kept as it is.
        ErrorTextCase{"TrailingWhiteSpaceStripped", kAccessDenied,
                      Details{S_OK, kAccessDenied, u"", u"Denied \t\n\v\f\r "}, "Denied (0x80070005)"},
        ErrorTextCase{"LeadingAndInnerWhiteSpaceKept", kAccessDenied,
                      Details{S_OK, kAccessDenied, u"", u"  two\r\nlines  \r\n"}, "  two\r\nlines (0x80070005)"},
        ErrorTextCase{"OtherSpaceCharactersKept", kAccessDenied,
                      Details{S_OK, kAccessDenied, u"", u"Denied\u00a0\u0085"}, "Denied\xC2\xA0\xC2\x85 (0x80070005)"},
        ErrorTextCase{"OnlyWhiteSpaceGivesTheCodeAlone", kAccessDenied, Details{S_OK, kAccessDenied, u"", u" \r\n"},
                      "0x80070005"},
        // The message is converted to UTF-8; an unpaired surrogate becomes U+FFFD.
        ErrorTextCase{"NonAsciiDescription", kAccessDenied,
                      Details{S_OK, kAccessDenied, u"Acc\u00e8s refus\u00e9 \U0001F512", u""},
                      "Acc\xC3\xA8s refus\xC3\xA9 \xF0\x9F\x94\x92 (0x80070005)"},
        ErrorTextCase{"UnpairedSurrogateReplaced", kAccessDenied,
                      Details{S_OK, kAccessDenied, std::u16string{u'a', char16_t(0xD800), u'b'}, u""},
                      "a\xEF\xBF\xBD"
                      "b (0x80070005)"}),
    [](const testing::TestParamInfo<ErrorTextCase>& info) { return std::string(info.param.name); });

TEST(WindowsErrorRecord, IsAGenericFailureWithTheWindowsText) {
  FakeRestrictedErrorInfo information(Details{S_OK, kAccessDenied, u"", u"Restricted text"});
  platform::WindowsFailure failure{kAccessDenied, platform::com_ptr<IRestrictedErrorInfo>::add_ref(&information)};
  const ErrorRecord record = windows_error_record(failure);
  EXPECT_EQ(record.status, napi_generic_failure);
  EXPECT_EQ(record.reason, "Restricted text (0x80070005)");
}

TEST(WindowsErrorRecord, WithoutInformationUsesTheSystemText) {
  const ErrorRecord record = windows_error_record(platform::failure_without_info(kUnspecified));
  EXPECT_EQ(record.status, napi_generic_failure);
  EXPECT_EQ(record.reason, "Unspecified error (0x80004005)");
}

}  // namespace
}  // namespace velmora
