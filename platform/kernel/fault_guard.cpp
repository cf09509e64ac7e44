/*
 * fault_guard.cpp: the structured fault guard, made of POSIX signals.
 *
 * RunGuarded installs handlers for the fatal signals only for the length of
 * the guarded call, on an alternate stack (a stack overflow must still find
 * room to run the handler), and puts the previous handlers back afterwards.
 * A fault inside the call asks UnhandledExceptionFilter, then either jumps
 * back out with siglongjmp or lets the signal take its usual course.
 */
#include <setjmp.h>
#include <signal.h>

#include <cstring>

#include "platform/internal.h"

namespace {

constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = sizeof kGuardedSignals / sizeof kGuardedSignals[0];
constexpr size_t kAltStackSize = 64 * 1024;

// One active guard; guards nest, each remembering the one outside it.
struct Guard {
  sigjmp_buf jump;
  struct sigaction previous[kSignalCount];
  stack_t previousStack;
  Guard* outer;
};

Guard* activeGuard = nullptr;
alignas(16) char altStack[kAltStackSize];

int SlotOf(int signalNumber) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (kGuardedSignals[i] == signalNumber) return i;
  }
  return -1;
}

void RestoreHandlers(Guard& guard) {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kGuardedSignals[i], &guard.previous[i], nullptr);
  sigaltstack(&guard.previousStack, nullptr);
}

void OnFatalSignal(int signalNumber, siginfo_t* info, void*) {
  Guard* guard = activeGuard;
  EXCEPTION_POINTERS pointers{signalNumber, info ? info->si_addr : nullptr};
  if (guard && UnhandledExceptionFilter(&pointers) == EXCEPTION_EXECUTE_HANDLER) {
    siglongjmp(guard->jump, 1);
  }
  // Not ours to handle: the previous disposition takes over.  A fault raised
  // by the hardware happens again when we return; a sent one is sent again.
  int slot = SlotOf(signalNumber);
  if (guard && slot >= 0) sigaction(signalNumber, &guard->previous[slot], nullptr);
  if (!info || info->si_code <= 0) raise(signalNumber);
}

void InstallHandlers(Guard& guard) {
  stack_t stack{};
  stack.ss_sp = altStack;
  stack.ss_size = sizeof altStack;
  sigaltstack(&stack, &guard.previousStack);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kGuardedSignals[i], &action, &guard.previous[i]);
}

}  // namespace

// Every fatal signal that reaches the guard is handled by the guard.
LONG UnhandledExceptionFilter(EXCEPTION_POINTERS* info) {
  (void)info;
  return EXCEPTION_EXECUTE_HANDLER;
}

// body(context), or onFault(context) and faultResult when a fatal signal hit it.
int RunGuarded(int (*body)(void* context), void* context, void (*onFault)(void* context),
               int faultResult) {
  Guard guard;
  guard.outer = activeGuard;
  InstallHandlers(guard);
  activeGuard = &guard;
  if (sigsetjmp(guard.jump, 1) == 0) {
    int result = body(context);
    activeGuard = guard.outer;
    RestoreHandlers(guard);
    return result;
  }
  activeGuard = guard.outer;
  RestoreHandlers(guard);
  if (onFault) onFault(context);
  return faultResult;
}
