// delayimp.h as the Windows SDK declares it. MinGW's declares the notification hook non-const where the SDK
// declares it const, so its declaration is moved out of the way of the SDK-style definition of the hook.
#pragma once
#pragma GCC system_header

#define __pfnDliNotifyHook2 velmora_mingw_pfnDliNotifyHook2_declaration
#include_next <delayimp.h>
#undef __pfnDliNotifyHook2

ExternC const PfnDliHook __pfnDliNotifyHook2;
