// Win32 and COM base types, result codes and the Win32 functions the system calls, for builds without the
// Windows SDK. Names and signatures follow the SDK so the code above the platform compiles unchanged on both.
// Any thread.
#pragma once

#ifdef _WIN32
// The MinGW cross build: Win32, COM and Windows Runtime strings are the system's own. Only the Windows Runtime
// result codes MinGW's winerror.h lacks are added.
#include <eventtoken.h>
#include <hstring.h>
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>
#include <winstring.h>
#ifndef E_BOUNDS
#define E_BOUNDS _HRESULT_TYPEDEF_(0x8000000BL)
#endif
#ifndef E_ILLEGAL_METHOD_CALL
#define E_ILLEGAL_METHOD_CALL _HRESULT_TYPEDEF_(0x8000000EL)
#endif
#else

#include <cstdarg>
#include <cstdint>

using HRESULT = std::int32_t;
using BOOL = int;
using BYTE = std::uint8_t;
using boolean = unsigned char;
using INT32 = std::int32_t;
using UINT32 = std::uint32_t;
using INT64 = std::int64_t;
using UINT64 = std::uint64_t;
using UINT = unsigned int;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using WCHAR = char16_t;
using PCWSTR = const WCHAR*;
using PCNZWCH = const WCHAR*;
using LPCSTR = const char*;
using HANDLE = void*;
using HLOCAL = void*;
using INT_PTR = std::intptr_t;
using BSTR = WCHAR*;

struct HSTRING__;
using HSTRING = HSTRING__*;

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using FARPROC = INT_PTR (*)();

struct CO_MTA_USAGE_COOKIE__;
using CO_MTA_USAGE_COOKIE = CO_MTA_USAGE_COOKIE__*;

struct SECURITY_ATTRIBUTES;

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using REFIID = const IID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct EventRegistrationToken {
  INT64 value;
};

#define STDMETHODCALLTYPE
#define WINAPI
#define TRUE 1
#define FALSE 0

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_BOUNDS = static_cast<HRESULT>(0x8000000Bu);
constexpr HRESULT E_ILLEGAL_METHOD_CALL = static_cast<HRESULT>(0x8000000Eu);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108u);
constexpr HRESULT RPC_S_CALLPENDING = static_cast<HRESULT>(0x80010115u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// Events, waits and the last-error value of the calling thread.
HANDLE WINAPI CreateEventW(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, PCWSTR name);
BOOL WINAPI SetEvent(HANDLE event);
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL WINAPI CloseHandle(HANDLE handle);
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);

// The system clock: 100-nanosecond intervals since 1601-01-01 UTC.
void WINAPI GetSystemTimePreciseAsFileTime(FILETIME* time);

// System message texts. With FORMAT_MESSAGE_ALLOCATE_BUFFER `buffer` really is a WCHAR** that receives a
// LocalAlloc'ed text, freed with LocalFree.
DWORD WINAPI FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, WCHAR* buffer,
                            DWORD size, va_list* arguments);
HLOCAL WINAPI LocalFree(HLOCAL memory);

// Dynamic libraries: "combase.dll" and "ole32.dll" are the ones the stand-in knows.
HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);

// Windows Runtime strings.
HRESULT WINAPI WindowsCreateString(PCNZWCH sourceString, UINT32 length, HSTRING* string);
HRESULT WINAPI WindowsDeleteString(HSTRING string);
PCWSTR WINAPI WindowsGetStringRawBuffer(HSTRING string, UINT32* length);

// BSTRs, as handed out by IRestrictedErrorInfo::GetErrorDetails.
void WINAPI SysFreeString(BSTR string);
UINT WINAPI SysStringLen(BSTR string);

#endif  // _WIN32
